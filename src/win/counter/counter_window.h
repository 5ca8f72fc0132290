#pragma once
// The counter window of class "Sorvaline", which shows the manuscript report.
#include <windows.h>

ATOM RegisterCounterWindowClass(HINSTANCE instance);
// Command 310: destroys an open counter window, then creates and shows a new one.
int OpenCounterWindow();
// Destroys the counter window, if one is open (the main window's close).
void DestroyCounterWindow();
LRESULT CALLBACK CounterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
