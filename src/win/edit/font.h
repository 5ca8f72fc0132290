#pragma once
// The edit font: a copy of the system font at start, then the one chosen in the Font dialog.
#include <windows.h>

void CreateInitialFont(HWND edit);
BOOL ChooseEditFont(HWND owner);
void ApplyChosenFont(HWND edit);
BOOL DeleteEditFont();
