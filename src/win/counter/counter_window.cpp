#include "win/counter/counter_window.h"

#include "win/app/app.h"

ATOM RegisterCounterWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CounterWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "Sorvaline";
  return RegisterClassExA(&wc);
}

int OpenCounterWindow() { return 0; }
void DestroyCounterWindow() {}

LRESULT CALLBACK CounterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
