#pragma once
// The settings editor window of class "CounterIni", which edits section CountData of COUNTER.INI.
#include <windows.h>

inline constexpr char kSettingsEditorClassName[] = "CounterIni";
inline constexpr char kSettingsEditorMenuName[] = "count_ini";  // in wrenna.rc

ATOM RegisterCounterSettingsWindowClass(HINSTANCE instance);
// Command 305: destroys an open editor, then creates and shows a new one owned by owner.
int OpenCounterSettingsWindow(HWND owner);
LRESULT CALLBACK CounterSettingsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The editor now open and its edit control (id 2), or null.
HWND CounterSettingsWindow();
HWND CounterSettingsEdit();
