// Moving the selection in the Open dialog, Wrenna's (with its preview) side by side with Wine's
// notepad's, in one run: both programs start in a folder of 40 small text files, open their Open
// dialog, and get the same arrow-key moves in their file list, each move timed from the key to the
// dialog drawn again. Prints the median per move of each and their ratio.
// Run: wine bench_open_dialog_bench.exe (wrenna.exe beside it, built by the same tree).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "timing.h"

namespace {

constexpr int kFiles = 40;
constexpr int kMoves = 36;
constexpr int kRounds = 3;            // runs down the list
constexpr UINT kWrennaLoad = 150;     // the editor's load command
constexpr UINT kNotepadOpen = 0x101;  // Wine's notepad: File, Open

struct Program {
  const char* name;
  std::string commandLine;
  UINT openCommand;
  PROCESS_INFORMATION process = {};
  HWND dialog = nullptr;
  HWND list = nullptr;
};

struct Search {
  DWORD processId;
  const char* className;  // nullptr: any visible top-level window of the process with a menu
  HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (search.className != nullptr ? lstrcmpA(className, search.className) != 0 : lstrcmpA(className, "#32770") == 0)
    return TRUE;
  search.found = window;
  return FALSE;
}

// Waits up to 20 s for a visible top-level window of the process (a dialog, or not a dialog).
HWND WaitForWindow(DWORD processId, const char* className) {
  for (int tries = 0; tries < 400; ++tries) {
    Search search{processId, className, nullptr};
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(50);
  }
  return nullptr;
}

std::string ThisFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// A folder of kFiles text files of 400 bytes (Japanese and ASCII lines).
std::string MakeFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "wrenna-bench-open";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string text;
  while (text.size() < 400) text += "\x8C\xB4\x8D\x65\x97\x70\x8E\x86 manuscript line\r\n";  // 原稿用紙
  text.resize(400);
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%02d.txt", i);
    const std::string content = name + text;  // each file shows other text
    HANDLE file = CreateFileA((folder + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
  }
  return folder;
}

// Starts the program in the folder and opens its Open dialog; false when either did not appear.
bool OpenDialogOf(Program& program, const std::string& folder) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string commandLine = program.commandLine;
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &program.process))
    return false;
  WaitForInputIdle(program.process.hProcess, 20000);
  HWND main = WaitForWindow(program.process.dwProcessId, nullptr);
  if (main == nullptr) return false;
  PostMessageA(main, WM_COMMAND, program.openCommand, 0);
  program.dialog = WaitForWindow(program.process.dwProcessId, "#32770");
  if (program.dialog == nullptr) return false;
  HWND view = FindWindowExA(program.dialog, nullptr, "SHELLDLL_DefView", nullptr);
  program.list = view != nullptr ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
  for (int tries = 0; program.list != nullptr && tries < 200; ++tries) {
    if (SendMessageA(program.list, LVM_GETITEMCOUNT, 0, 0) >= kFiles) return true;
    Sleep(50);
  }
  return false;
}

// One arrow key in the file list, until the dialog has handled it and drawn itself again.
double TimedMove(const Program& program, WPARAM key) {
  const double start = NowMs();
  SendMessageA(program.list, WM_KEYDOWN, key, 1);
  SendMessageA(program.list, WM_KEYUP, key, 0xC0000001);
  RedrawWindow(program.dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  SendMessageA(program.dialog, WM_NULL, 0, 0);
  return NowMs() - start;
}

// Puts the selection on the list's first file, untimed.
void MoveHome(const Program& program) {
  SendMessageA(program.list, WM_KEYDOWN, VK_HOME, 1);
  SendMessageA(program.list, WM_KEYUP, VK_HOME, 0xC0000001);
  RedrawWindow(program.dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Close(Program& program) {
  if (program.process.hProcess == nullptr) return;
  TerminateProcess(program.process.hProcess, 0);
  WaitForSingleObject(program.process.hProcess, 5000);
  CloseHandle(program.process.hProcess);
  CloseHandle(program.process.hThread);
}

}  // namespace

int main() {
  const std::string folder = MakeFolder();
  Program programs[] = {
      {"notepad", "notepad.exe", kNotepadOpen},
      {"wrenna", "\"" + ThisFolder() + "wrenna.exe\"", kWrennaLoad},
  };
  for (Program& program : programs) {
    if (!OpenDialogOf(program, folder)) {
      std::printf("%s: its Open dialog did not come up\n", program.name);
      for (Program& started : programs) Close(started);
      return 1;
    }
  }
  // The two dialogs move in turn, one key each, so that the load of the machine meets both alike.
  std::vector<double> all[2];
  for (int round = 0; round < kRounds; ++round) {
    for (const Program& program : programs) MoveHome(program);
    for (int i = 0; i < kMoves; ++i)
      for (int p = 0; p < 2; ++p) all[p].push_back(TimedMove(programs[p], VK_DOWN));
  }
  for (Program& program : programs) Close(program);

  const double notepad = Median(all[0]), wrenna = Median(all[1]);
  std::printf("Open dialog, one arrow-key move in a list of %d files (median of %d moves; goal: within 2 ms)\n", kFiles,
              kMoves * kRounds);
  std::printf("  notepad's dialog        %6.2f ms\n", notepad);
  std::printf("  Wrenna's, with preview  %6.2f ms\n", wrenna);
  std::printf("  difference %+.2f ms, ratio %.2f\n", wrenna - notepad, notepad > 0 ? wrenna / notepad : 0.0);
  return 0;
}
