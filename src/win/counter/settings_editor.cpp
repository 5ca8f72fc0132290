#include "win/counter/settings_editor.h"

#include "win/app/app.h"

ATOM RegisterCounterSettingsWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = CounterSettingsWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszMenuName = "count_ini";
  wc.lpszClassName = "CounterIni";
  return RegisterClassExA(&wc);
}

int OpenCounterSettingsWindow(HWND) { return 0; }

LRESULT CALLBACK CounterSettingsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
