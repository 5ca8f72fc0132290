// Scrolling in our text component next to the platform's EDIT control under Wine, with the same
// styles, size, font and 60000 bytes of Japanese text: PageDown, a line down by the scroll bar, a
// wheel notch, and setting the text into an empty control. Each figure is timed, for both
// controls alike, from the call until the work it started is done: every posted message delivered
// and every part of the window it invalidated (scroll bars and frame too) painted. Prints medians
// in ms and the ratios. Run: wine bench_scroll_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "win/text/text_view.h"

#include "timing.h"

namespace {

constexpr char kHostClass[] = "ScrollBenchHost";
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE;

// 60000 bytes in lines of 40 bytes: 原稿用紙に向かって、今日も一行ずつ書き進める。CR LF
std::string JapaneseLines() {
  const std::string line =
      "\x8C\xB4\x8D\x65\x97\x70\x8E\x86\x82\xC9\x8C\xFC\x82\xA9\x82\xC1\x82\xC4\x81\x41\x8D\xA1\x93\xFA"
      "\x82\xE0\x88\xEA\x8D\x73\x82\xB8\x82\xC2\x8F\x91\x82\xAB\x90\x69\x82\xDF\x82\xE9\x81\x42\r\n";
  std::string text;
  while (text.size() + line.size() <= 60000) text += line;
  return text;
}

struct Figures {
  double pageDown, lineDown, wheel, setEmpty;
};

Figures Measure(HWND control, const std::string& text, int runs) {
  Figures f{};
  SetWindowTextA(control, text.c_str());
  SetFocus(control);
  // Each run starts again from the top once the view nears the end.
  const auto fromTop = [control](int i) {
    if (i % 20 == 0) SendMessageA(control, WM_VSCROLL, SB_TOP, 0);
  };
  f.pageDown = TimeUntilIdle(
      control, runs,
      [&](int i) {
        if (i % 20 == 0) SendMessageA(control, EM_SETSEL, 0, 0), SendMessageA(control, EM_SCROLLCARET, 0, 0);
      },
      [control](int) { SendMessageA(control, WM_KEYDOWN, VK_NEXT, 0); });
  f.lineDown =
      TimeUntilIdle(control, runs, fromTop, [control](int) { SendMessageA(control, WM_VSCROLL, SB_LINEDOWN, 0); });
  f.wheel = TimeUntilIdle(control, runs, fromTop,
                          [control](int) { SendMessageA(control, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0); });
  f.setEmpty = TimeUntilIdle(
      control, runs, [control](int) { SetWindowTextA(control, ""); },
      [&](int) { SetWindowTextA(control, text.c_str()); });
  return f;
}

}  // namespace

int main() {
  HWND host = CreateTextBenchHost(kHostClass, "scroll bench");
  if (host == nullptr) return 1;
  HFONT font = CreateBenchFont();
  HWND ours = CreateBenchControl(host, kTextViewClassName, kStyle, font, 0);
  HWND platform = CreateBenchControl(host, "EDIT", kStyle, font, 505);
  Pump();

  const std::string text = JapaneseLines();
  std::printf("Scrolling, text component vs platform EDIT, %zu bytes, 500 x 700 pixels (median ms, until idle)\n",
              text.size());
  const Figures o = Measure(ours, text, 41);
  const Figures p = Measure(platform, text, 15);
  std::printf("  %-34s %10s %10s %8s\n", "", "WrennaText", "EDIT", "ratio");
  std::printf("  %-34s %10.3f %10.3f %7.1fx  (goal <= 3 ms, >= 5x)\n", "PageDown", o.pageDown, p.pageDown,
              p.pageDown / o.pageDown);
  std::printf("  %-34s %10.3f %10.3f %7.1fx  (goal <= 3 ms, >= 5x)\n", "a line down (scroll bar)", o.lineDown,
              p.lineDown, p.lineDown / o.lineDown);
  std::printf("  %-34s %10.3f %10.3f %7.1fx  (goal <= 3 ms, >= 5x)\n", "a wheel notch", o.wheel, p.wheel,
              p.wheel / o.wheel);
  std::printf("  %-34s %10.3f %10.3f %7.1fx  (goal <= 4 ms)\n", "set 60000 bytes into an empty control", o.setEmpty,
              p.setEmpty, p.setEmpty / o.setEmpty);

  DestroyWindow(host);
  DeleteObject(font);
  return 0;
}
