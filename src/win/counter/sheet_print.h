#pragma once
// Printing the manuscript sheets: one sheet per page, drawn as the preview draws it.
#include <windows.h>

#include <string>

#include "core/counter/layout.h"

// Asks for printer and copies in the Print dialog (landscape paper preferred) and prints every
// sheet of the layout of text, the preview disabled with the main window while the pages go
// out; shows "Could not print file %s" with the file title when printing failed or was
// cancelled. 1 when printed or when the Print dialog was cancelled, 0 otherwise.
int PrintManuscriptSheets(HWND preview, const wrenna::counter::ManuscriptLayout& layout, const std::string& text);
