#include "win/app/open_dialog.h"

#include <cderr.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>

#include "core/app/file_rules.h"
#include "core/app/texts.h"
#include "win/support/handles.h"
#include "win/text/text_view.h"

OpenDialogState g_openDialog;

void ResetOpenDialogState() { g_openDialog = OpenDialogState{}; }

namespace {

constexpr int kWidening = 110;                  // pixels the preview strip adds to the dialog
constexpr UINT kGetShellBrowser = WM_USER + 7;  // WM_GETISHELLBROWSER: the file dialog's IShellBrowser

// Creates one read-only preview pane of the class in the dialog at client position x, y.
HWND CreatePane(HWND dialog, const char* className, DWORD extraStyle, int x, int y, int width, int height) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, className, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | extraStyle,
                         x, y, width, height, dialog, reinterpret_cast<HMENU>(kPreviewPaneId), g_main.instance,
                         nullptr);
}

// Before the dialog's own procedure: the system's changes that only the top-level dialog is sent
// are passed on to its children, the content pane among them.
LRESULT CALLBACK PassSystemChanges(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC own = g_openDialog.dialogProc;
  PassOnToChildren(dialog, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    g_openDialog.dialogProc = nullptr;
  }
  return CallWindowProcA(own, dialog, message, wParam, lParam);
}

// WM_INITDIALOG: widens the dialog by the strip and adds the content and size panes.
void OnInitDialog(HWND dialog) {
  RECT outer = {};
  GetWindowRect(dialog, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  SetWindowPos(dialog, nullptr, 0, 0, width + kWidening, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The file's bytes go to the program's own text component, which shows them as they are and
  // takes them in far less time than the platform's EDIT control lays out a wrapped text.
  g_openDialog.contentPane = CreatePane(dialog, kTextViewClassName, ES_MULTILINE, width, 35, 90, 90);
  g_openDialog.preview = OpenDialogState::PreviewShown{};
  g_openDialog.sizePane = CreatePane(dialog, "EDIT", 0, width - 3, 135, 96, 20);
  if (g_openDialog.previewFont != nullptr) DeleteObject(g_openDialog.previewFont);
  g_openDialog.previewFont =
      CreateFontA(12, 6, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, 0, wrenna::texts::kPreviewFontFace);
  SendMessageA(g_openDialog.sizePane, WM_SETFONT, reinterpret_cast<WPARAM>(g_openDialog.previewFont), FALSE);
  g_openDialog.dialogProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PassSystemChanges)));
}

// CDN_INITDONE: centres the widened dialog across the screen, one third of the free height above it.
void CentreDialog(HWND dialog) {
  RECT outer = {};
  GetWindowRect(dialog, &outer);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 3;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A COM interface held for a scope.
template <typename Interface>
struct ComRef {
  Interface* p = nullptr;
  ~ComRef() {
    if (p != nullptr) p->Release();
  }
};

// The selected item's own path, from the dialog's shell view: a file's, a folder's, or that of
// whatever else the folder lists. Empty when not exactly one item with a file system path is
// selected. (Wine's CDM_GETFILEPATH answers the folder and the text of the name box, which still
// names the file selected before a folder.)
std::string SelectedItemPath(HWND dialog) {
  HWND list =
      FindWindowExA(FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr), nullptr, WC_LISTVIEWA, nullptr);
  if (list == nullptr || SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return {};
  const int index = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  auto* browser = reinterpret_cast<IShellBrowser*>(SendMessageA(dialog, kGetShellBrowser, 0, 0));
  ComRef<IShellView> view;
  if (index < 0 || browser == nullptr || FAILED(browser->QueryActiveShellView(&view.p)) || view.p == nullptr) return {};
  ComRef<IFolderView> items;
  ComRef<IShellFolder> folder;
  if (FAILED(view.p->QueryInterface(IID_IFolderView, reinterpret_cast<void**>(&items.p))) ||
      FAILED(items.p->GetFolder(IID_IShellFolder, reinterpret_cast<void**>(&folder.p))))
    return {};
  PITEMID_CHILD item = nullptr;
  if (FAILED(items.p->Item(index, &item)) || item == nullptr) return {};
  struct ItemRelease {
    PITEMID_CHILD item;
    ~ItemRelease() { CoTaskMemFree(item); }
  } release{item};
  SFGAOF attributes = SFGAO_FILESYSTEM;
  STRRET name = {};
  char path[MAX_PATH] = {};
  if (FAILED(folder.p->GetAttributesOf(1, const_cast<PCUITEMID_CHILD*>(&item), &attributes)) ||
      !(attributes & SFGAO_FILESYSTEM) || FAILED(folder.p->GetDisplayNameOf(item, SHGDN_FORPARSING, &name)) ||
      FAILED(StrRetToBufA(&name, item, path, sizeof path)))
    return {};
  return path;
}

// Sets a pane's text unless it shows that text already (each change redraws the pane).
void ShowInPane(HWND pane, std::string& shown, const std::string& text) {
  if (text == shown) return;
  shown = text;
  SendMessageA(pane, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The content pane's text for a path: the first bytes of a regular file up to a NUL, or nothing
// for a folder, a missing file or anything else. Shows the size of a regular file in the size pane.
std::string ReadPreview(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  const FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsOpen()) return {};
  LARGE_INTEGER size = {};
  if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return {};
  const auto fileSize = static_cast<std::uint64_t>(size.QuadPart);
  ShowInPane(g_openDialog.sizePane, g_openDialog.preview.size, wrenna::FormatSizeKb(fileSize));
  char preview[wrenna::kPreviewBytes + 1] = {};
  DWORD got = 0;
  if (!ReadFile(file.Get(), preview, static_cast<DWORD>(wrenna::PreviewLength(fileSize)), &got, nullptr)) got = 0;
  preview[got] = '\0';
  return preview;
}

// CDN_SELCHANGE: shows the selected item's size and first bytes, for paths that end in a dot and
// three bytes; anything else leaves both panes as they were. The platform tells of one move more
// than once: a selection already previewed is not read again.
void PreviewSelection(HWND dialog) {
  const std::string path = SelectedItemPath(dialog);
  if (path == g_openDialog.preview.path) return;
  g_openDialog.preview.path = path;
  if (path.empty() || path.size() >= kPathSize || !wrenna::HasPreviewExtension(path.c_str())) return;
  ShowInPane(g_openDialog.contentPane, g_openDialog.preview.content, ReadPreview(path.c_str()));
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
    case CDN_INITDONE: CentreDialog(dialog); break;
    case CDN_SELCHANGE: PreviewSelection(dialog); break;
  }
  return 0;
}

}  // namespace

BOOL RunOpenDialog(HWND owner, const char* filter, char* result) {
  const std::string start = wrenna::OpenDialogStartPath(g_openDialog.path, kPathSize);
  lstrcpynA(g_openDialog.path, start.c_str(), kPathSize);

  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
  dialog.lpstrFilter = filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = g_openDialog.path;
  dialog.nMaxFile = kPathSize;
  dialog.lpstrTitle = wrenna::texts::kOpenDialogTitle;
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  dialog.lpfnHook = OpenDialogHook;
  const BOOL chosen = GetOpenFileNameA(&dialog);
  // A name too long for the buffer leaves its needed size in the buffer's first bytes.
  if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) g_openDialog.path[0] = '\0';

  lstrcpynA(result, g_openDialog.path, kPathSize);
  if (g_openDialog.previewFont != nullptr) DeleteObject(g_openDialog.previewFont);
  g_openDialog.previewFont = nullptr;
  g_openDialog.contentPane = g_openDialog.sizePane = nullptr;
  return chosen;
}

UINT_PTR CALLBACK OpenDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleOpenDialogMessage(hook, message, wParam, lParam);
  } catch (...) {
    return 0;  // no exception leaves the hook: a preview that ran out of memory shows nothing more
  }
}
