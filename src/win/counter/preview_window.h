#pragma once
// The manuscript preview of class "WrennaSheets": the document on its sheets of manuscript paper
// in vertical writing, one sheet at a time, laid out as the count counts it, and printed from its
// own menu.
#include <windows.h>

#include <cstdint>

inline constexpr char kManuscriptPreviewClassName[] = "WrennaSheets";

ATOM RegisterManuscriptPreviewClass(HINSTANCE instance);
// Command 330: destroys an open preview, then creates and shows a new one owned by the main
// window, on the first sheet. 1 when it opened.
int OpenManuscriptPreview();
// Asks an open preview to lay out and paint anew: after the document text or the settings changed.
void InvalidateManuscriptPreview();
LRESULT CALLBACK ManuscriptPreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The preview now open, or null; the sheet it shows (0-based) and the sheets it had at its last paint.
HWND ManuscriptPreview();
int64_t PreviewSheet();
int64_t PreviewSheetCount();
