#pragma once
// What a window shows on the screen, pixel by pixel, for the window tests' picture compares.
#include <windows.h>

#include <vector>

// The pixels as the screen shows them, row by row: of the client area, or of the whole window
// with its frame.
std::vector<COLORREF> Pixels(HWND window, bool frame = false);
