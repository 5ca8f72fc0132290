#pragma once
// Timing helpers of the benchmark programs that run under Wine.
#include <windows.h>

#include "win/app/app.h"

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
