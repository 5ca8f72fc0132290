// Puts the running program into each state the README shows, one after the other, for
// scripts/screenshots.sh: for each scene it writes DIR\NAME.ready, keeps the program's windows
// running until the script has taken the picture and made DIR\NAME.done, then goes on.
//   wrenna_screenshots.exe DIR SAMPLES
// SAMPLES holds manuscript.txt (Shift_JIS text) for the editor and the Open dialog's preview.
#include <windows.h>

#include <functional>
#include <string>

#include "support/file_dialogs.h"
#include "support/modal.h"
#include "win/app/app.h"
#include "win/app/commands.h"
#include "win/counter/counter_window.h"
#include "win/counter/preview_window.h"

namespace {

std::string g_signalDir;

void Signal(const std::string& scene) { WriteFileBytes(g_signalDir + "\\" + scene + ".ready", scene); }
bool Done(const std::string& scene) { return FileExists(g_signalDir + "\\" + scene + ".done"); }

// Signals the scene and runs the program's windows until the picture is taken (60 s at most).
void Show(const std::string& scene) {
  PumpMessages();
  Signal(scene);
  PumpUntil([&] { return Done(scene); }, 60000);
}

// Inside a modal loop: signals the scene, then runs then() once the picture is taken.
std::string g_modalScene;
std::function<void()> g_afterModalScene;

void PollModalScene() {
  if (!Done(g_modalScene)) return AfterDelay(100, PollModalScene);
  std::function<void()> then = std::move(g_afterModalScene);
  then();
}

void ShowInsideModalLoop(const std::string& scene, std::function<void()> then) {
  g_modalScene = scene;
  g_afterModalScene = std::move(then);
  Signal(scene);
  AfterDelay(100, PollModalScene);
}

void SendMenuCommand(int command) { SendMessageA(g_main.window, WM_COMMAND, command, 0); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  g_signalDir = argv[1];
  const std::string samples = argv[2];
  SetCurrentDirectoryA(samples.c_str());
  if (!StartApplication(GetModuleHandleA(nullptr))) return 1;
  ModalCatcher modal;

  const std::string manuscript = ReadFileBytes(samples + "\\manuscript.txt");
  SendMessageA(g_main.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(manuscript.c_str()));
  SendMessageA(g_main.edit, EM_SETSEL, 0, 0);
  SetForegroundWindow(g_main.window);
  Show("editor");

  SendMenuCommand(kCmdCount);
  RECT main;
  GetWindowRect(g_main.window, &main);
  SetWindowPos(CounterWindow(), HWND_TOP, main.right - 120, main.top + 60, 0, 0, SWP_NOSIZE);
  Show("counter");
  DestroyCounterWindow();

  // The manuscript preview on its first sheet, where a full stop hangs below a full column.
  SendMenuCommand(kCmdManuscriptPreview);
  SetWindowPos(ManuscriptPreview(), HWND_TOP, 40, 40, 900, 640, 0);
  Show("preview");

  SendMenuCommand(kCmdCounterSettings);
  Show("settings");
  SendMenuCommand(kCmdCounterSettings);  // a fresh editor replaces the first; closed with the main window

  modal.Then([&](HWND dialog) {
    WhenListed(dialog, "manuscript.txt", [dialog] {
      SelectListedFile(dialog, "manuscript.txt");
      AfterDelay(
          500, [dialog] { ShowInsideModalLoop("open", [dialog] { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }); });
    });
  });
  SendMenuCommand(kCmdLoad);

  // Printing: the Print dialog is answered with its OK button, the print-cancel dialog is left
  // alone; the pages land in the PDF queue.
  modal.Then(ModalCatcher::Press(IDOK));
  modal.Then(ModalCatcher::Keep());
  SendMenuCommand(kCmdPrint);
  PumpMessages();
  Show("printed");  // the script takes the document's PDF away

  // The sheets, printed from the preview the same way.
  modal.Then(ModalCatcher::Press(IDOK));
  modal.Then(ModalCatcher::Keep());
  SendMessageA(ManuscriptPreview(), WM_COMMAND, kCmdPreviewPrint, 0);
  PumpMessages();

  SendMessageA(g_main.window, WM_CLOSE, 0, 0);
  PumpMessages();
  return 0;
}
