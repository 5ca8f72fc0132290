#include "win/app/open_dialog.h"

#include <cderr.h>

#include <string>

#include "core/app/file_rules.h"
#include "core/app/texts.h"

char g_openDialogPath[kPathSize] = {};

namespace {

constexpr int kWidening = 110;          // pixels the preview strip adds to the dialog
HWND g_contentPane = nullptr;           // the file's first bytes; lives while the dialog is up
HWND g_sizePane = nullptr;              // the file's size in kilobytes; lives with the dialog
HFONT g_previewFont = nullptr;          // the size pane's font; released by RunOpenDialog

// Creates one read-only preview pane in the dialog at client position x, y.
HWND CreatePane(HWND dialog, DWORD extraStyle, int x, int y, int width, int height) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | extraStyle,
                         x, y, width, height, dialog, reinterpret_cast<HMENU>(kPreviewPaneId), g_moduleInstance,
                         nullptr);
}

// WM_INITDIALOG: widens the dialog by the strip and adds the content and size panes.
void OnInitDialog(HWND dialog) {
  RECT outer = {};
  GetWindowRect(dialog, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  SetWindowPos(dialog, nullptr, 0, 0, width + kWidening, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  g_contentPane = CreatePane(dialog, ES_MULTILINE, width, 35, 90, 90);
  g_sizePane = CreatePane(dialog, 0, width - 3, 135, 96, 20);
  if (g_previewFont != nullptr) DeleteObject(g_previewFont);
  g_previewFont = CreateFontA(12, 6, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, wrenna::texts::kPreviewFontFace);
  SendMessageA(g_sizePane, WM_SETFONT, reinterpret_cast<WPARAM>(g_previewFont), FALSE);
}

// CDN_INITDONE: centres the widened dialog across the screen, one third of the free height above it.
void CentreDialog(HWND dialog) {
  RECT outer = {};
  GetWindowRect(dialog, &outer);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 3;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// CDN_SELCHANGE: shows the selected file's size and first bytes, for paths that end in a dot
// and three bytes; anything else leaves both panes as they were.
void PreviewSelection(HWND dialog) {
  char path[kPathSize] = {};
  const auto length = static_cast<UINT_PTR>(
      SendMessageA(dialog, CDM_GETFILEPATH, kPathSize, reinterpret_cast<LPARAM>(path)));
  if (length > kPathSize) return;
  path[kPathSize - 1] = '\0';
  if (!wrenna::HasPreviewExtension(path)) return;
  SendMessageA(g_contentPane, WM_SETTEXT, 0, 0);
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  struct Closer {
    HANDLE file;
    ~Closer() { CloseHandle(file); }
  } closer{file};
  LARGE_INTEGER size = {};
  if (GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
    const auto fileSize = static_cast<std::uint64_t>(size.QuadPart);
    SendMessageA(g_sizePane, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wrenna::FormatSizeKb(fileSize).c_str()));
    char preview[wrenna::kPreviewBytes + 1] = {};
    DWORD got = 0;
    if (!ReadFile(file, preview, static_cast<DWORD>(wrenna::PreviewLength(fileSize)), &got, nullptr)) got = 0;
    preview[got] = '\0';
    SendMessageA(g_contentPane, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(preview));
  }
}

// The hook's messages: widening and panes at WM_INITDIALOG, centring, the preview.
UINT_PTR HandleOpenDialogMessage(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  HWND dialog = GetParent(hook);
  if (message == WM_INITDIALOG) {
    OnInitDialog(dialog);
    return 1;
  }
  if (message != WM_NOTIFY) return 0;
  switch (reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code) {
    case CDN_INITDONE:
      CentreDialog(dialog);
      break;
    case CDN_SELCHANGE:
      PreviewSelection(dialog);
      break;
  }
  return 0;
}

}  // namespace

BOOL RunOpenDialog(HWND owner, const char* filter, char* result) {
  const std::string start = wrenna::OpenDialogStartPath(g_openDialogPath, kPathSize);
  lstrcpynA(g_openDialogPath, start.c_str(), kPathSize);

  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
  dialog.lpstrFilter = filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = g_openDialogPath;
  dialog.nMaxFile = kPathSize;
  dialog.lpstrTitle = wrenna::texts::kOpenDialogTitle;
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  dialog.lpfnHook = OpenDialogHook;
  const BOOL chosen = GetOpenFileNameA(&dialog);
  // A name too long for the buffer leaves its needed size in the buffer's first bytes.
  if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) g_openDialogPath[0] = '\0';

  lstrcpynA(result, g_openDialogPath, kPathSize);
  if (g_previewFont != nullptr) DeleteObject(g_previewFont);
  g_previewFont = nullptr;
  g_contentPane = g_sizePane = nullptr;
  return chosen;
}

UINT_PTR CALLBACK OpenDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleOpenDialogMessage(hook, message, wParam, lParam);
  } catch (...) {
    return 0;  // no exception leaves the hook: a preview that ran out of memory shows nothing more
  }
}
