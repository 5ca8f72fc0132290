// Drawing one sheet in the manuscript preview under Wine: a full document of Japanese prose
// (60000 bytes) laid out and one full 20 x 20 sheet painted, as a repaint of the preview after a
// change of the text does (goal: under 16 ms, one frame), a repaint with nothing changed (another
// sheet, an uncovered window), and the drawing of the sheet alone. Prints medians and the
// ratio to the goal.
// Run: wine bench_preview_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/counter/layout.h"
#include "core/counter/texts.h"
#include "win/app/app.h"
#include "win/app/commands.h"
#include "win/counter/preview_window.h"
#include "win/counter/sheet_drawing.h"

#include "timing.h"

namespace {

// Prose of kana and kanji with the kinsoku marks, in lines that fill and run over manuscript lines.
std::string Manuscript() {
  const std::string line =
      "\x81@\x8C\xE1\x94y\x82\xCD\x94L\x82\xC5\x82\xA0\x82\xE9\x81\x42\x96\xBC\x91O\x82\xCD\x82\xDC\x82\xBE"
      "\x96\xB3\x82\xA2\x81\x42\x82\xC7\x82\xB1\x82\xC5\x90\xB6\x82\xEA\x82\xBD\x82\xA9\x82\xC6\x82\xF1\x82"
      "\xC6\x8C\xA9\x93\x96\x82\xAA\x82\xC2\x82\xA9\x82\xCA\x81\x42\r\n";  // 　吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。
  std::string text;
  while (text.size() + line.size() <= 60000) text += line;
  return text;
}

}  // namespace

int main() {
  if (!StartApplication(GetModuleHandleA(nullptr))) return 1;
  const std::string text = Manuscript();
  SetWindowTextA(g_main.edit, text.c_str());
  SendMessageA(g_main.window, WM_COMMAND, kCmdManuscriptPreview, 0);
  const HWND preview = ManuscriptPreview();
  SetWindowPos(preview, HWND_TOP, 0, 0, 900, 640, 0);
  Pump();

  // The same document with its first character changed: each repaint after a change lays out anew.
  std::string changed = text;
  changed.replace(0, 2, "\x82\xA0");  // あ for the first full-width space
  std::vector<double> repaint, unchanged, draw;
  const wrenna::counter::ManuscriptLayout layout =
      wrenna::counter::LayOutManuscript(text.data(), text.size(), 20, 20, wrenna::counter::texts::kKinsokuDefault);
  RECT client;
  GetClientRect(preview, &client);
  HDC dc = GetDC(preview);
  const std::string face = ManuscriptFaceName();
  for (int round = 0; round < 21; ++round) {
    SetWindowTextA(g_main.edit, (round % 2 == 0 ? changed : text).c_str());
    double start = NowMs();
    RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    repaint.push_back(NowMs() - start);
    start = NowMs();
    RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    unchanged.push_back(NowMs() - start);
    start = NowMs();
    DrawManuscriptSheet(dc, client, layout, text, round % 4, face, 1);
    GdiFlush();
    draw.push_back(NowMs() - start);
  }
  ReleaseDC(preview, dc);
  std::printf("Manuscript preview, %zu-byte document, %lld sheets, %ldx%ld client (goal: under 16 ms)\n", text.size(),
              static_cast<long long>(layout.SheetCount()), client.right, client.bottom);
  std::printf("  %-40s %8.2f ms  %5.1fx under the goal\n", "repaint: layout and one sheet", Median(repaint),
              16.0 / Median(repaint));
  std::printf("  %-40s %8.2f ms  %5.1fx under the goal\n", "repaint, nothing changed: one sheet", Median(unchanged),
              16.0 / Median(unchanged));
  std::printf("  %-40s %8.2f ms  %5.1fx under the goal\n", "drawing one full sheet alone", Median(draw),
              16.0 / Median(draw));
  CloseBenchEditor();
  return 0;
}
