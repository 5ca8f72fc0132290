#pragma once
// The edit font: a copy of the system font at start, then the one chosen in the Font dialog.
#include <windows.h>
#include <commdlg.h>

// The edit font, process-wide.
struct FontState {
  LOGFONTA description = {};      // the edit font's description; the Font dialog writes it
  HFONT editFont = nullptr;       // the font the main edit control uses; none before creation
  CHOOSEFONTA dialogRecord = {};  // filled afresh for every Font dialog
  // What the Font dialog works on: the description as the dialog can show it, copied in before
  // and back only on confirm, since the platform's dialog may write into it even when the user cancels.
  LOGFONTA dialogChoice = {};
};
extern FontState g_font;
// Back to the start-up state; only once the main window (and with it the font) is gone.
void ResetFontState();

// Gives edit a copy of the system font as its first font.
void CreateInitialFont(HWND edit);
// Opens the Font dialog on the current description; non-zero when the user confirmed a font.
BOOL ChooseEditFont(HWND owner);
// Gives edit a font made from the description and redraws it; the font it replaces is released.
void ApplyChosenFont(HWND edit);
// Releases the edit font (at close); the result of DeleteObject.
BOOL DeleteEditFont();
