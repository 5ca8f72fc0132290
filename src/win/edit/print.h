#pragma once
// Printing the document with copies, collation and a cancel dialog.
#include <windows.h>

// `PrintDocument`: asks for printer and copies, prints the edit window's lines page by page
// with the print-cancel dialog shown and the main window disabled. 1 when printed, when the
// Print dialog was cancelled or failed, or when there are no lines; 0 when a printing call
// failed, the printer cannot hold a line, or the user cancelled from the print-cancel dialog.
int PrintDocument(HINSTANCE instance, HWND mainWindow, HWND edit, const char* fileTitle);

// `PrintCancelDlgProc`: greys the dialog's Close item; any command cancels the print.
INT_PTR CALLBACK PrintCancelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// `PrintAbortProc`: pumps the thread's messages while the printer works; FALSE once the user
// cancelled.
BOOL CALLBACK PrintAbortProc(HDC printer, int error);
