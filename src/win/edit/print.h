#pragma once
// Printing the document with copies, collation and a cancel dialog.
#include <windows.h>

#include <cstdint>
#include <functional>

// `PrintDocument`: asks for printer and copies, prints the edit window's lines page by page
// with the print-cancel dialog shown and the main window disabled. 1 when printed, when the
// Print dialog was cancelled or failed, or when there are no lines; 0 when a printing call
// failed, the printer cannot hold a line, or the user cancelled from the print-cancel dialog.
int PrintDocument(HINSTANCE instance, HWND mainWindow, HWND edit, const char* fileTitle);

// The pages of one copy of a print and how each is printed (StartPage to EndPage on the
// printer); print says false when a printing call failed.
struct PrintedPages {
  std::int64_t count;  // at least 1
  std::function<bool(HDC printer, std::int64_t page)> print;
};

// Opens the Print dialog owned by owner (on landscape paper when asked) and hands the printer's
// device context to print, releasing it and the dialog's settings afterwards. print's result, or
// 1 when the dialog was cancelled or failed, 0 when it gave no device context.
int PrintWithDialog(HWND owner, bool landscape, const std::function<int(HDC)>& print);

// One print job on the printer: the main window disabled, the print-cancel dialog showing the
// file title, the pages of every copy in the order the Print dialog's copies and collation
// ask for. 1 when every page went out; 0 on a failure or a cancel from the dialog.
int RunPrintJob(HINSTANCE instance, HWND mainWindow, const char* fileTitle, HDC printer, const PrintedPages& pages);

// `PrintCancelDlgProc`: greys the dialog's Close item; any command cancels the print.
INT_PTR CALLBACK PrintCancelDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// `PrintAbortProc`: pumps the thread's messages while the printer works; FALSE once the user
// cancelled.
BOOL CALLBACK PrintAbortProc(HDC printer, int error);
