#pragma once
// The Open dialog of the load command, with its preview strip: a size pane and a content pane.
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "win/app/app.h"

inline constexpr int kPreviewPaneId = 101;  // both panes carry this control id

// The Open dialog, process-wide: its path, kept from dialog to dialog, and the preview while it is up.
struct OpenDialogState {
  char path[kPathSize] = {};     // the dialog's file buffer; seeds the next dialog
  HWND contentPane = nullptr;    // the file's first bytes; lives while the dialog is up
  HWND sizePane = nullptr;       // the file's size in kilobytes; lives with the dialog
  HFONT previewFont = nullptr;   // the size pane's font; released by RunOpenDialog
  WNDPROC dialogProc = nullptr;  // the dialog's own window procedure, while ours stands before it
  // What the panes show, as set last, and the path of the selection looked at last; empty at
  // the start of each dialog, when both panes are empty.
  struct PreviewShown {
    std::string path, size, content;
  } preview;
};
extern OpenDialogState g_openDialog;
// Back to the start-up state; only while no dialog is open.
void ResetOpenDialogState();

// Runs the Explorer-style Open dialog in the folder of the file chosen last; copies the dialog's
// path into result (260 bytes). Non-zero when a file was chosen, 0 on cancel or failure.
BOOL RunOpenDialog(HWND owner, const char* filter, char* result);

// The dialog's hook: widens it by 110 pixels, adds the panes, centres it, previews the selection.
UINT_PTR CALLBACK OpenDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
