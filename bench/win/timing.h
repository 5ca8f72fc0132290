#pragma once
// Timing helpers of the benchmark programs that run under Wine, and what they time on.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "win/app/app.h"
#include "win/text/text_view.h"

// The middle of the samples (the upper one of the two middle ones for an even count; 0 for none).
inline double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0 : samples[samples.size() / 2];
}

// The performance counter, in milliseconds.
inline double NowMs() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Delivers every waiting message of this thread as the program's loop does.
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DeliverLoopMessage(&msg);
}

// Closes the editor that StartApplication opened, leaving no recovery copy of the bench's text.
inline void CloseBenchEditor() {
  SendMessageA(g_main.edit, EM_SETMODIFY, FALSE, 0);
  SendMessageA(g_main.window, WM_CLOSE, 0, 0);
  Pump();
}

// A visible popup of 1010 x 710 pixels that holds two text controls side by side, for the
// benchmarks of the text component; null when the text class or the window cannot be had.
inline HWND CreateTextBenchHost(const char* className, const char* title) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!RegisterTextViewClass(instance)) return nullptr;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, title, WS_POPUP | WS_VISIBLE, 0, 0, 1010, 710, nullptr, nullptr, instance,
                         nullptr);
}

// A text control of 500 x 700 pixels at x in the host, with the font and no byte limit.
inline HWND CreateBenchControl(HWND host, const char* className, DWORD style, HFONT font, int x) {
  HWND control = CreateWindowExA(WS_EX_CLIENTEDGE, className, nullptr, style, x, 0, 500, 700, host, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(control, EM_LIMITTEXT, 0, 0);
  return control;
}

// bytes of manuscript lines (two-byte characters, a few ASCII ones, CR LF), filled up with 'a'.
inline std::string ManuscriptLines(size_t bytes) {
  // 原稿用紙に向かって、今日も一行ずつ書き進める。Wrenna 2026
  const std::string line =
      "\x8C\xB4\x8D\x65\x97\x70\x8E\x86\x82\xC9\x8C\xFC\x82\xA9\x82\xC1\x82\xC4\x81\x41\x8D\xA1\x93\xFA"
      "\x82\xE0\x88\xEA\x8D\x73\x82\xB8\x82\xC2\x8F\x91\x82\xAB\x90\x69\x82\xDF\x82\xE9\x81\x42"
      " Wrenna 2026\r\n";
  std::string text;
  while (text.size() + line.size() <= bytes) text += line;
  text.append(bytes - text.size(), 'a');
  return text;
}

// The benchmarks' font: 16-pixel MS Gothic.
inline HFONT CreateBenchFont() {
  return CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN,
                     "MS Gothic");
}

// Finishes what a step started: delivers the posted messages and paints what is invalid (the
// frame and scroll bars too), until the queue is empty.
inline void Settle(HWND window) {
  do {
    Pump();
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
  } while (GetQueueStatus(QS_ALLINPUT) != 0);
  GdiFlush();
}

// The median time of runs of measured(i), each from the call until window is settled again;
// before(i) runs first, untimed, and its work is settled too.
inline double TimeUntilIdle(HWND window, int runs, const std::function<void(int)>& before,
                            const std::function<void(int)>& measured) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    before(i);
    Settle(window);
    const double start = NowMs();
    measured(i);
    Settle(window);
    samples.push_back(NowMs() - start);
  }
  return Median(samples);
}
