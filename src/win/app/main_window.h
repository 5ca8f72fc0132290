#pragma once
#include <windows.h>

#include "core/app/texts.h"

// The main window's class, and the names of its menu, keys and icon in wrenna.rc: all "Wrenna".
inline constexpr const char* kMainWindowClassName = wrenna::texts::kProgramName;

// Registers class "Wrenna" (icon and menu "Wrenna"); the result's low word is 0 on failure.
ATOM RegisterMainWindowClass(HINSTANCE instance);

// The main window's procedure: creation, size, focus, commands, the find/replace message, close.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs one menu command by its number; numbers that are not in the table do nothing.
void RunCommand(int command);
