#pragma once
// Forward find and replace with the modeless Find and Replace dialogs.
#include <windows.h>
#include <commdlg.h>

inline constexpr int kFindTextSize = 256;  // find and replace text buffers, NUL included

// Find and replace, process-wide: the one dialog, the texts both dialogs share, where the next
// search begins.
struct FindState {
  HWND dialog = nullptr;                 // the open Find or Replace dialog, or none
  bool dialogReplaces = false;           // which kind dialog is, while it names one
  char text[kFindTextSize] = {};         // shared by both dialogs and command 240
  char replaceText[kFindTextSize] = {};  // the Replace dialog's replace text
  int searchOffset = 0;                  // byte offset where the next search begins
  FINDREPLACEA findRecord = {};          // the Find dialog's record; the dialog holds it while open
  FINDREPLACEA replaceRecord = {};       // the Replace dialog's record
};
extern FindState g_find;
// Back to the start-up state (no dialog, empty texts, offset 0); only while no dialog is open.
void ResetFindState();

// Commands 230 (find), 240 (find next) and 250 (replace).
void CommandFind();
void CommandFindNext();
void CommandReplace();
// The find/replace message from a dialog, its record at lParam.
void HandleFindReplaceMessage(FINDREPLACEA* record);

// Opens the modeless Find / Replace dialog owned by owner; its handle, or none on failure.
HWND OpenFindDialog(HWND owner);
HWND OpenReplaceDialog(HWND owner);
// True when the find text is not empty.
bool HasFindText();
// Selects the first occurrence of record->lpstrFindWhat at or after *offset in edit's text and
// moves *offset behind it: 1, or 0 when there is none (nothing changes then).
int SearchForward(HWND edit, int* offset, const FINDREPLACEA* record);
// SearchForward with the find text.
int FindNextFromOffset(HWND edit, int* offset);
// Replaces the next occurrence with record->lpstrReplaceWith (not undoable) and puts *offset
// right after the replace text: 1, or 0 when there is none.
int ReplaceNext(HWND edit, int* offset, const FINDREPLACEA* record);
// Replaces every further occurrence, as calling ReplaceNext until it returns 0 would, in one
// not-undoable change of the control; returns the number of replacements.
size_t ReplaceRemaining(HWND edit, int* offset, const FINDREPLACEA* record);
