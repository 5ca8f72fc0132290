#pragma once
// The counter window of class "Sorvaline", which shows the manuscript report.
#include <windows.h>

#include <string>

inline constexpr char kCounterWindowClassName[] = "Sorvaline";

ATOM RegisterCounterWindowClass(HINSTANCE instance);
// Command 310: destroys an open counter window, then creates and shows a new one.
int OpenCounterWindow();
// Destroys the counter window, if one is open (the main window's close).
void DestroyCounterWindow();
// Asks the open counter window and manuscript preview to paint anew (at the loop's next paint,
// so that changes in a row cost one count): after the document text or the settings changed.
void InvalidateCounterViews();
LRESULT CALLBACK CounterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// `DrawManuscriptReport`: counts the NUL-terminated snapshot of the document with the settings
// in memory and draws the report into the window's client area. Returns 1.
int DrawManuscriptReport(HWND window, const char* snapshot);

// The counter window now open, or null.
HWND CounterWindow();
// The report text drawn last (empty before the first paint), as the window shows it.
const std::string& LastManuscriptReport();
