#pragma once
// Forward find and replace with the modeless Find and Replace dialogs.
#include <windows.h>
#include <commdlg.h>

extern HWND g_findDialog;  // the open Find or Replace dialog, or none

// Commands 230 (find), 240 (find next) and 250 (replace).
void CommandFind();
void CommandFindNext();
void CommandReplace();
// The find/replace message from a dialog, its record at lParam.
void HandleFindReplaceMessage(FINDREPLACEA* record);
