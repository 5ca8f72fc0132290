// Replace All at its worst under Wine: 59999 one-byte hits in a 59999-byte document, through the
// main window's find/replace branch, next to the replace loop run hit by hit on the platform's
// EDIT control for its first 1000 hits. Run: wine bench_replace_bench.exe
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win/app/app.h"
#include "win/edit/find.h"

#include "timing.h"

namespace {

constexpr int kTextLength = kDocumentLimit - 1;
constexpr int kLoopHits = 1000;

std::string TextOf(HWND edit) {
  std::string text(GetWindowTextLengthA(edit) + 1, '\0');
  text.resize(GetWindowTextA(edit, text.data(), static_cast<int>(text.size())));
  return text;
}

// Replace All of every 'a' by replacement in the main edit control, as the Replace button sends it.
double TimeReplaceAll(const char* replacement) {
  const std::string document(kTextLength, 'a');
  SetWindowTextA(g_main.edit, document.c_str());
  SendMessageA(g_main.edit, EM_SETSEL, 0, 0);
  Pump();
  std::strcpy(g_find.text, "a");
  std::strcpy(g_find.replaceText, replacement);
  g_find.searchOffset = 0;
  FINDREPLACEA record = {};
  record.lStructSize = sizeof record;
  record.Flags = FR_REPLACEALL;
  record.lpstrFindWhat = g_find.text;
  record.lpstrReplaceWith = g_find.replaceText;

  const double start = NowMs();
  SendMessageA(g_main.window, g_main.findReplaceMessage, 0, reinterpret_cast<LPARAM>(&record));
  Pump();  // the repaint belongs to the cost
  const double elapsed = NowMs() - start;

  const std::string expected(kTextLength * std::strlen(replacement), replacement[0]);
  if (TextOf(g_main.edit) != expected) std::printf("  WRONG RESULT for replace text \"%s\"\n", replacement);
  return elapsed;
}

// The replace loop hit by hit (one snapshot and one EM_REPLACESEL per hit) on a platform EDIT.
double TimePlatformLoop() {
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", nullptr,
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE, 0, 0, 400,
                              300, g_main.window, nullptr, g_main.instance, nullptr);
  SendMessageA(edit, EM_LIMITTEXT, kDocumentLimit, 0);
  const std::string document(kTextLength, 'a');
  SetWindowTextA(edit, document.c_str());
  Pump();
  char find[] = "a", replace[] = "b";
  FINDREPLACEA record = {};
  record.lpstrFindWhat = find;
  record.lpstrReplaceWith = replace;
  int offset = 0;

  const double start = NowMs();
  for (int hit = 0; hit < kLoopHits; ++hit) ReplaceNext(edit, &offset, &record);
  Pump();
  const double elapsed = NowMs() - start;
  DestroyWindow(edit);
  return elapsed;
}

}  // namespace

int main() {
  if (!StartApplication(GetModuleHandleA(nullptr))) return 1;
  Pump();
  std::printf("Replace All, %d one-byte hits in a %d-byte document (goal: under 500 ms)\n", kTextLength, kTextLength);
  for (int round = 1; round <= 3; ++round) {
    std::printf("  'a' -> 'b'  round %d: %8.1f ms\n", round, TimeReplaceAll("b"));
    std::printf("  'a' -> ''   round %d: %8.1f ms\n", round, TimeReplaceAll(""));
  }
  const double loop = TimePlatformLoop();
  std::printf(
      "Replace loop hit by hit on the platform EDIT, first %d hits: %.1f ms (%.2f ms a hit;\n"
      "  all %d would take about %.0f s)\n",
      kLoopHits, loop, loop / kLoopHits, kTextLength, loop / kLoopHits * kTextLength / 1000.0);
  CloseBenchEditor();
  return 0;
}
