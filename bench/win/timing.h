#pragma once
// Timing helpers of the benchmark programs that run under Wine.
#include <windows.h>

#include "win/app/app.h"
#include "win/text/text_view.h"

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

// The benchmarks' font: 16-pixel MS Gothic.
inline HFONT CreateBenchFont() {
  return CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0,
                     FIXED_PITCH | FF_MODERN, "MS Gothic");
}
