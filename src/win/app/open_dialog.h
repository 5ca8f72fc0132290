#pragma once
// The Open dialog of the load command, with its preview strip: a size pane and a content pane.
#include <windows.h>
#include <commdlg.h>

#include "win/app/app.h"

inline constexpr int kPreviewPaneId = 101;      // both panes carry this control id
extern char g_openDialogPath[kPathSize];        // the dialog's file buffer; seeds the next dialog

// Runs the Explorer-style Open dialog in the folder of the file chosen last; copies the dialog's
// path into result (260 bytes). Non-zero when a file was chosen, 0 on cancel or failure.
BOOL RunOpenDialog(HWND owner, const char* filter, char* result);

// The dialog's hook: widens it by 110 pixels, adds the panes, centres it, previews the selection.
UINT_PTR CALLBACK OpenDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
