// The memory the undo history holds: rounds of select all + paste of a full 60000-byte
// document in the main edit control, with the process's working set and private bytes before
// and after each round of 500. Unbounded, the history grows by about 120 kB a paste; bounded,
// the figures stop growing once the history is full (TextBuffer::kHistoryBytes).
// Run: wine bench_undo_memory_bench.exe
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/text/text_buffer.h"
#include "win/app/app.h"

#include "timing.h"

namespace {

// Puts bytes on the clipboard as CF_TEXT; false when that failed.
bool PutOnClipboard(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  if (block == nullptr) return false;
  std::memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(g_main.window)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!put) GlobalFree(block);
  return put;
}

void PrintMemory(const char* when) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  std::printf("  %-18s working set %7.1f MB, private bytes %7.1f MB\n", when,
              static_cast<double>(counters.WorkingSetSize) / 1e6, static_cast<double>(counters.PagefileUsage) / 1e6);
}

}  // namespace

int main() {
  if (!StartApplication(GetModuleHandleA(nullptr))) return 1;
  Pump();
  std::printf("Select all + paste of %d bytes, 4 rounds of 500 (history bound %zu MiB, %zu steps)\n", kDocumentLimit,
              wrenna::text::TextBuffer::kHistoryBytes >> 20, wrenna::text::TextBuffer::kHistorySteps);
  PrintMemory("before");
  for (int round = 1; round <= 4; ++round) {
    for (int paste = 0; paste < 500; ++paste) {
      if (!PutOnClipboard(std::string(kDocumentLimit, static_cast<char>('a' + paste % 26)))) return 1;
      SendMessageA(g_main.edit, EM_SETSEL, 0, -1);
      SendMessageA(g_main.edit, WM_PASTE, 0, 0);
      Pump();
    }
    char when[32];
    std::snprintf(when, sizeof when, "after round %d", round);
    PrintMemory(when);
  }
  CloseBenchEditor();
  return 0;
}
