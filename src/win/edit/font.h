#pragma once
// The edit font: a copy of the system font at start, then the one chosen in the Font dialog.
#include <windows.h>

extern LOGFONTA g_fontDescription;  // the edit font's description; the Font dialog writes it
extern HFONT g_editFont;            // the font the main edit control uses; none before creation

// Gives edit a copy of the system font as its first font.
void CreateInitialFont(HWND edit);
// Opens the Font dialog on the current description; non-zero when the user confirmed a font.
BOOL ChooseEditFont(HWND owner);
// Gives edit a font made from the description and redraws it; the font it replaces is released.
void ApplyChosenFont(HWND edit);
// Releases the edit font (at close); the result of DeleteObject.
BOOL DeleteEditFont();
