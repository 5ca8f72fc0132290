#pragma once
// Drawing one manuscript sheet in vertical writing, on the screen and on the printer alike.
#include <windows.h>

#include <string>

#include "core/counter/layout.h"

// The face the sheets are written in: the document's font when it has a vertical form, else
// the Japanese Mincho face of Windows. Without the "@".
std::string ManuscriptFaceName();

// Draws sheet `sheet` (0-based) of the layout of text into area of dc, on white paper: the grid
// in a light colour, the centre fold with the sheet number, and every character of the sheet in
// its cell, two-byte characters in the vertical form of the face, single-byte ones upright.
// lineWidth is the width of the ruled lines in device units.
void DrawManuscriptSheet(HDC dc, const RECT& area, const wrenna::counter::ManuscriptLayout& layout,
                         const std::string& text, int64_t sheet, const std::string& face, int lineWidth);
