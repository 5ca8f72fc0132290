#pragma once
// Printing the document with copies, collation and a cancel dialog.
#include <windows.h>

// Prints the edit window's text; 1 when printed or the Print dialog was cancelled, 0 on a
// failure or a cancel from the print-cancel dialog.
int PrintDocument(HINSTANCE instance, HWND mainWindow, HWND edit, const char* fileTitle);
