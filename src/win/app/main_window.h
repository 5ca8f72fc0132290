#pragma once
#include <windows.h>

// Registers class "Wrenna" (icon and menu "Wrenna"); the result's low word is 0 on failure.
ATOM RegisterMainWindowClass(HINSTANCE instance);

// The main window's procedure: creation, size, focus, commands, the find/replace message, close.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs one menu command by its number; numbers that are not in the table do nothing.
void RunCommand(int command);
