// Our text component next to the platform's EDIT control under Wine, with the same styles, size,
// font and 60000 bytes of Japanese text: setting the text (over another 60000-byte text, and into
// an empty control, where the scroll bar turns from disabled to enabled), inserting one byte at
// its start with the repaint, and painting a full screen. Prints medians in ms and the ratios.
// Each figure is timed, for both controls alike, from the call until the work it started is done:
// every message it posted delivered and every part of the window it invalidated (scroll bars and
// frame too) painted. Run: wine bench_text_bench.exe
#include <windows.h>

#include <cstdio>
#include <string>

#include "win/text/text_view.h"

#include "timing.h"

namespace {

constexpr char kHostClass[] = "TextBenchHost";
constexpr int kTextBytes = 60000;
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE;

struct Figures {
  double set, setEmpty, insert, paint;
};

Figures Measure(HWND control, const std::string& text, int runs) {
  Figures f{};
  std::string other = text;
  other[other.size() - 1] = 'b';
  bool flip = false;
  f.set = TimeUntilIdle(
      control, runs, [](int) {},
      [&](int) {
        SetWindowTextA(control, (flip = !flip) ? text.c_str() : other.c_str());
        UpdateWindow(control);
      });
  f.setEmpty = TimeUntilIdle(
      control, runs,
      [&](int) {
        SetWindowTextA(control, "");
        UpdateWindow(control);
      },
      [&](int) {
        SetWindowTextA(control, text.c_str());
        UpdateWindow(control);
      });
  f.insert = TimeUntilIdle(
      control, runs,
      [&](int) {
        SendMessageA(control, EM_SETSEL, 0, 0);
        UpdateWindow(control);
      },
      [&](int) {
        SendMessageA(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("x"));
        UpdateWindow(control);
      });
  f.paint = TimeUntilIdle(
      control, runs, [&](int) { UpdateWindow(control); },
      [&](int) {
        InvalidateRect(control, nullptr, TRUE);
        UpdateWindow(control);
      });
  return f;
}

}  // namespace

int main() {
  HWND host = CreateTextBenchHost(kHostClass, "text bench");
  if (host == nullptr) return 1;
  HFONT font = CreateBenchFont();
  HWND ours = CreateBenchControl(host, kTextViewClassName, kStyle, font, 0);
  HWND platform = CreateBenchControl(host, "EDIT", kStyle, font, 505);
  Pump();

  const std::string text = ManuscriptLines(kTextBytes);
  std::printf("Text component vs platform EDIT, %zu bytes of Japanese text, 500 x 700 pixels (median ms)\n",
              text.size());
  std::printf(
      "  each from the call until every posted message is delivered and the window, frame and scroll\n"
      "  bars included, is painted, for both controls\n");
  const Figures o = Measure(ours, text, 40);
  const Figures p = Measure(platform, text, 15);
  std::printf("  %-34s %10s %10s %8s\n", "", "WrennaText", "EDIT", "ratio");
  std::printf("  %-34s %10.3f %10.3f %7.1fx  (goal >= 50x)\n", "set 60000 bytes + repaint", o.set, p.set,
              p.set / o.set);
  std::printf("  %-34s %10.3f %10.3f %7.1fx\n", "  the same into an empty control", o.setEmpty, p.setEmpty,
              p.setEmpty / o.setEmpty);
  std::printf("  %-34s %10.3f %10.3f %7.1fx  (goal >= 20x)\n", "insert 1 byte at start + repaint", o.insert, p.insert,
              p.insert / o.insert);
  std::printf("  %-34s %10.3f %10.3f %7.1fx\n", "paint a full screen", o.paint, p.paint, p.paint / o.paint);

  DestroyWindow(host);
  DeleteObject(font);
  return 0;
}
