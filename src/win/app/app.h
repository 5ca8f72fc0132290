#pragma once
// Process-wide values of the application shell, and the start-up steps.
#include <windows.h>

#include "core/app/document_limit.h"

using wrenna::kDocumentLimit;          // bytes the document text may hold
inline constexpr int kMainEditId = 1;  // control id of the main edit control
inline constexpr int kPathSize = 260;  // path and directory buffers, NUL included

// The application shell, process-wide: the instance, the main window and its edit control, the
// launch directory, the Find/Replace message, the menu keys.
struct MainWindowState {
  HINSTANCE instance = nullptr;         // the instance the program was started with
  HWND window = nullptr;                // the one "Wrenna" window; none until created
  HWND edit = nullptr;                  // the main edit control, child id 1
  char startDirectory[kPathSize] = {};  // current directory at launch; never changed
  UINT findReplaceMessage = 0;          // "commdlg_FindReplace", registered at creation
  HACCEL menuAccelerators = nullptr;    // the keys of the menu commands; none until loaded
};
extern MainWindowState g_main;
// Back to the state before start-up; only once the main window is gone.
void ResetMainWindowState();

// Start-up up to the message loop: start directory, classes, main window shown.
// Returns 1 when the loop may run, 0 when a registration or the creation failed.
int StartApplication(HINSTANCE instance);

// Registers one of the program's window classes: redrawn on resize, the arrow cursor, the
// window colour as background; menu and icon may be none. The result's low word is 0 on failure.
ATOM RegisterProgramClass(HINSTANCE instance, WNDPROC procedure, const char* name, const char* menu, HICON icon);

// Passes a message that the system sends to top-level windows only, but that their children
// must see too (a changed setting such as font smoothing, the screen's depth, the system colours),
// on to every child of window; false, with nothing sent, for any other message.
bool PassOnToChildren(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Opens a window in place of the one *slot names: that one is destroyed first (its WM_DESTROY
// forgets it), then create() makes the new one, kept in *slot, shown and drawn. 1, or 0 when
// the creation failed (*slot names none then).
template <typename Create>
int ReopenWindow(HWND* slot, Create create) {
  if (*slot != nullptr) DestroyWindow(*slot);
  *slot = create();
  if (*slot == nullptr) return 0;
  ShowWindow(*slot, SW_SHOWNORMAL);
  UpdateWindow(*slot);
  return 1;
}

// Runs the one message loop until the quit message; returns its parameter.
int RunMessageLoop();
// One message of the loop: a key of a menu command, pressed in the main window or the Find or
// Replace dialog, runs the command; other messages are offered to the open Find or Replace
// dialog (its keyboard handling), then translated and dispatched.
void DeliverLoopMessage(MSG* msg);
// Offers a message of the loop to the open Find or Replace dialog (IsDialogMessage), a two-byte
// character typed into it as one character; true when the dialog took the message (dialog_chars.cpp).
bool OfferToFindDialog(MSG* msg);
