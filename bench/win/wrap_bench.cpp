// The text component's soft wrap under Wine, 60000 bytes of Japanese prose in long paragraphs:
// a keystroke to the painted screen in the wrapped control against the same control unwrapped
// (ES_AUTOHSCROLL), a keystroke into an input method's composition (which lays out the rest of
// its paragraph with it) against the same character typed, and a resize that re-wraps all 60000
// bytes. Each figure is timed from the
// call until every posted message is delivered and the window is painted. Prints medians in ms
// and ratios.
// Run: wine bench_wrap_bench.exe
#include <windows.h>

#include <imm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "win/text/ime_source.h"
#include "win/text/text_view.h"

#include "timing.h"

namespace {

constexpr char kHostClass[] = "WrapBenchHost";
constexpr int kTextBytes = 60000;
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE;

// Sentences of a story, in code page 932.
const char* const kSentences[] = {
    "\x89J\x82\xCC\x89\xB9\x82\xC5\x96\xDA\x82\xAA\x8Ao\x82\xDF\x82\xBD\x81\x42",  // 雨の音で目が覚めた。
    "\x91\x8B\x82\xCC\x8AO\x82\xCD\x82\xDC\x82\xBE\x88\xC3\x82\xAD\x81\x41\x8AX\x93\x94\x82\xCC\x8C\xF5\x82\xAA\x93"
    "\xB9\x82\xF0\x8F\xC6\x82\xE7\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x81\x42",  // 窓の外はまだ暗く、街灯の光が道を照らしている。
    "\x81u\x82\xDC\x82\xBD\x96\xBE\x93\xFA\x82\xCB\x81v\x82\xC6\x94\xDE\x8F\x97\x82\xCD\x8C\xBE\x82\xC1\x82\xBD\x81"
    "B",  // 「また明日ね」と彼女は言った。
    "\x89w\x82\xDC\x82\xC5\x82\xCC\x93\xB9\x82\xCD\x90\xC3\x82\xA9\x82\xC5\x81\x41\x92N\x82\xE0\x82\xA2\x82\xC8\x82"
    "\xA9\x82\xC1\x82\xBD\x81\x42",  // 駅までの道は静かで、誰もいなかった。
};

// 60000 bytes of paragraphs of about paragraphBytes bytes each, CR LF between them.
std::string Prose(size_t paragraphBytes) {
  std::string text, paragraph;
  for (size_t i = 0; text.size() < kTextBytes; ++i) {
    paragraph += kSentences[i % 4];
    if (paragraph.size() >= paragraphBytes) {
      text += paragraph + "\r\n";
      paragraph.clear();
    }
  }
  text.resize(kTextBytes);
  if (static_cast<unsigned char>(text.back()) >= 0x81) text.back() = 'x';  // no lone lead byte at the end
  return text;
}

HWND CreateControl(HWND host, DWORD style, HFONT font, int x) {
  HWND control = CreateBenchControl(host, kTextViewClassName, style, font, x);
  SendMessageA(control, kSetKinsokuSet, 0,
               reinterpret_cast<LPARAM>("\x81\x41\x81\x42\x81u\x81v\x81w\x81x\x81i\x81j"));  // 、。「」『』（）
  return control;
}

// A typed two-byte character (あ, two WM_CHAR) at offset, then the repaint; Backspace takes it
// back before the next run.
double Keystroke(HWND control, const std::string& text, size_t offset) {
  SetWindowTextA(control, text.c_str());
  SendMessageA(control, EM_SETSEL, offset, offset);
  SendMessageA(control, EM_SCROLLCARET, 0, 0);
  UpdateWindow(control);
  return TimeUntilIdle(
      control, 41,
      [&](int i) {
        if (i > 0) SendMessageA(control, WM_CHAR, '\b', 0);
        UpdateWindow(control);
      },
      [&](int) {
        SendMessageA(control, WM_CHAR, 0x82, 0);
        SendMessageA(control, WM_CHAR, 0xA0, 0);
        UpdateWindow(control);
      });
}

// An input method that reports a composition of reading, all of it typed, the cursor at its end.
class BenchInputMethod : public CompositionSource {
 public:
  std::string Read(HWND, DWORD part) override {
    if (part == GCS_COMPSTR) return reading;
    if (part == GCS_COMPATTR) return std::string(reading.size(), '\0');
    if (part == GCS_COMPCLAUSE) {
      const uint32_t clauses[2] = {0, static_cast<uint32_t>(reading.size())};
      return std::string(reinterpret_cast<const char*>(clauses), sizeof clauses);
    }
    return {};
  }
  long CursorPosition(HWND) override { return static_cast<long>(reading.size()); }
  void Finish(HWND, bool) override {}
  void Place(HWND, POINT, POINT, int, HFONT) override {}
  std::string reading;
};

// A keystroke into a composition of 20 characters at offset (one more character of reading
// reported, the composition shown anew), then the repaint; the next run takes it back.
double CompositionKeystroke(HWND control, const std::string& text, size_t offset, BenchInputMethod& ime) {
  SetWindowTextA(control, text.c_str());
  SendMessageA(control, EM_SETSEL, offset, offset);
  SendMessageA(control, EM_SCROLLCARET, 0, 0);
  std::string reading;
  for (int i = 0; i < 20; ++i) reading += "\x82\xA0";  // あ
  SendMessageA(control, WM_IME_STARTCOMPOSITION, 0, 0);
  const auto show = [&](size_t bytes) {
    ime.reading = reading.substr(0, bytes);
    SendMessageA(control, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS);
    UpdateWindow(control);
  };
  const double ms = TimeUntilIdle(
      control, 41, [&](int) { show(reading.size() - 2); }, [&](int) { show(reading.size()); });
  ime.reading.clear();
  SendMessageA(control, WM_IME_COMPOSITION, 0, 0);
  SendMessageA(control, WM_IME_ENDCOMPOSITION, 0, 0);
  return ms;
}

}  // namespace

int main() {
  HWND host = CreateTextBenchHost(kHostClass, "wrap bench");
  if (host == nullptr) return 1;
  HFONT font = CreateBenchFont();
  HWND wrapped = CreateControl(host, kStyle, font, 0);
  HWND unwrapped = CreateControl(host, kStyle | ES_AUTOHSCROLL, font, 505);
  Pump();

  std::printf("Soft wrap, %d bytes of Japanese prose, 500 x 700 pixels (median ms)\n", kTextBytes);
  std::printf("  %-46s %10s %10s %8s\n", "", "wrapped", "unwrapped", "ratio");
  struct Case {
    const char* what;
    size_t paragraphBytes;
    size_t offset;
  };
  const Case cases[] = {
      {"keystroke + repaint, 600-byte paragraphs", 600, 640},
      {"keystroke + repaint, 2000-byte paragraphs", 2000, 2040},
      {"keystroke + repaint, one 60000-byte paragraph", kTextBytes, 40},
  };
  for (const Case& c : cases) {
    const std::string text = Prose(c.paragraphBytes);
    const double w = Keystroke(wrapped, text, c.offset), u = Keystroke(unwrapped, text, c.offset);
    std::printf("  %-46s %10.3f %10.3f %7.2fx  (goal <= 1.5x)\n", c.what, w, u, w / u);
  }

  BenchInputMethod ime;
  SetCompositionSource(&ime);
  const Case compositionCases[] = {
      {"composition keystroke, 600-byte paragraphs", 600, 640},
      {"composition keystroke, one 60000-byte paragraph", kTextBytes, 40},
  };
  std::printf("  %-46s %10s %10s %8s\n", "", "composing", "typing", "ratio");
  for (const Case& c : compositionCases) {
    const std::string text = Prose(c.paragraphBytes);
    const double composing = CompositionKeystroke(wrapped, text, c.offset, ime);
    const double typing = Keystroke(wrapped, text, c.offset);
    std::printf("  %-46s %10.3f %10.3f %7.2fx\n", c.what, composing, typing, composing / typing);
  }
  SetCompositionSource(nullptr);

  // A resize re-wraps every row: the window's width alternates between two sizes. The re-wrap
  // alone is the window's own handling of the new size, before anything is painted.
  SetWindowTextA(wrapped, Prose(600).c_str());
  const auto resize = [&](int i) { MoveWindow(wrapped, 0, 0, i % 2 == 0 ? 480 : 500, 700, TRUE); };
  std::vector<double> samples;
  for (int i = 0; i < 41; ++i) {
    Settle(host);
    const double start = NowMs();
    resize(i);
    samples.push_back(NowMs() - start);
  }
  const double rewrap = Median(samples);
  const double painted = TimeUntilIdle(
      host, 41, [](int) {}, resize);
  std::printf("  %-46s %10.3f  (goal < 16 ms)\n", "resize: re-wrap of 60000 bytes", rewrap);
  std::printf("  %-46s %10.3f\n", "resize: until painted, scroll bars too", painted);

  DestroyWindow(host);
  DeleteObject(font);
  return 0;
}
