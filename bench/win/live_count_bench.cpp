// Keystroke to painted screen in the editor with 60000 bytes of Japanese text, with the counter
// window open (it is invalidated by the change and recounts at its paint) and without it, at the
// end and at the start of the text. A keystroke types one character and the next takes it back
// (Backspace), so the text stays at its size; each is timed from the WM_CHAR to the end of the
// paints the loop then makes. Prints medians in ms and what the counter adds.
// Run: wine bench_live_count_bench.exe (in a folder without COUNTER.INI, or with one)
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "win/app/app.h"
#include "win/app/commands.h"
#include "win/app/main_window.h"
#include "win/counter/counter_window.h"

#include "timing.h"

namespace {

// Paints everything the keystroke invalidated, as the loop does once its queue is empty.
void PaintPending() {
  Pump();
  UpdateWindow(g_main.edit);
  if (CounterWindow() != nullptr) UpdateWindow(CounterWindow());
  GdiFlush();
}

double KeystrokeMs(size_t caret, int runs) {
  SendMessageA(g_main.edit, EM_SETSEL, caret, caret);
  SendMessageA(g_main.edit, EM_SCROLLCARET, 0, 0);
  PaintPending();
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    const double start = NowMs();
    SendMessageA(g_main.edit, WM_CHAR, i % 2 == 0 ? 'x' : '\b', 1);
    PaintPending();
    samples.push_back(NowMs() - start);
  }
  return Median(samples);
}

}  // namespace

int main() {
  if (!StartApplication(GetModuleHandleA(nullptr))) return 1;
  const std::string text = ManuscriptLines(59999);  // one more byte fits
  SetWindowTextA(g_main.edit, text.c_str());
  SetFocus(g_main.edit);
  constexpr int kRuns = 200;
  struct Row {
    const char* where;
    size_t caret;
    double without, with;
  } rows[] = {{"end", text.size(), 0, 0}, {"start", 0, 0, 0}};
  for (Row& row : rows) row.without = KeystrokeMs(row.caret, kRuns);
  RunCommand(kCmdCount);
  for (Row& row : rows) row.with = KeystrokeMs(row.caret, kRuns);
  std::printf("keystroke to painted screen, %zu bytes, median of %d (ms)\n", text.size(), kRuns);
  std::printf("%-6s %16s %16s %10s\n", "caret", "without counter", "counter open", "added");
  for (const Row& row : rows) {
    std::printf("%-6s %16.2f %16.2f %10.2f\n", row.where, row.without, row.with, row.with - row.without);
  }
  CloseBenchEditor();
  return 0;
}
