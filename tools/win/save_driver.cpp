// One round of scripts/kill-loop-save.sh: the program's own start-up and main window, a load of
// FILE, the document set to the bytes of TEXT, and command 100 (上書き保存) from the menu.
// Prints "saving" just before the command, so that the script can kill the process during it,
// and "saved" when the command showed its box.
//   wrenna_save_driver.exe FILE TEXT
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/app/texts.h"
#include "support/modal.h"
#include "win/app/app.h"
#include "win/app/commands.h"
#include "win/app/files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: wrenna_save_driver.exe FILE TEXT\n", stderr);
    return 2;
  }
  if (StartApplication(GetModuleHandleA(nullptr)) != 1) return 1;
  PumpMessages();
  ModalCatcher modal;  // answers the boxes
  const std::string text = ReadFileBytes(argv[2]);
  if (LoadDocumentFile(g_main.edit, argv[1]) != 1) return 1;
  lstrcpynA(g_files.currentPath, argv[1], kPathSize);  // as command 150 does after a load
  SetWindowTextA(g_main.edit, text.c_str());
  std::puts("saving");
  std::fflush(stdout);
  SendMessageA(g_main.window, WM_COMMAND, kCmdSave, 0);
  const auto boxes = modal.MessageBoxes();
  const bool saved = boxes.size() == 1 && boxes[0].caption == wrenna::texts::kSaveDone;
  std::puts(saved ? "saved" : "failed");
  std::fflush(stdout);
  return saved ? 0 : 1;
}
