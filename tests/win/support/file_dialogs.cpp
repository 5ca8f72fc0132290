/*
 * Works the common file dialogs through window messages: fills in the file name, reads the folder
 * and picks items in the file list. The responders run while the dialog is being activated, so
 * they post the OK command for the dialog's own loop to handle afterwards. The list view is looked
 * up anew on each call because it may not exist yet, and WhenListed polls for it with AfterDelay
 * timers.
 */
#include "support/file_dialogs.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <memory>

namespace {

// Depending on its style, the dialog has its name box as the combo box cmb13 or the edit box edt1.
HWND FileNameBox(HWND dialog) {
  HWND box = GetDlgItem(dialog, cmb13);
  return box != nullptr ? box : GetDlgItem(dialog, edt1);
}

ModalCatcher::Responder TypeAndConfirm(const std::string& path) {
  return [path](HWND dialog) {
    SetWindowTextA(FileNameBox(dialog), path.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
}

}  // namespace

std::string FileNameBoxText(HWND dialog) { return WindowText(FileNameBox(dialog)); }

ModalCatcher::Responder SaveAsResponder(const std::string& path) { return TypeAndConfirm(path); }
ModalCatcher::Responder OpenResponder(const std::string& path) { return TypeAndConfirm(path); }

HWND FileListView(HWND dialog) {
  HWND view = FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
  return view != nullptr ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
}

bool SelectListedFile(HWND dialog, const std::string& name) {
  HWND list = FileListView(dialog);
  if (list == nullptr) return false;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = {};
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    if (name != text) continue;
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = 0;
    // Index -1 addresses all items, so the old selection and focus are cleared before item i gets
    // them.
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    return true;
  }
  return false;
}

std::string DialogFolder(HWND dialog) {
  char folder[MAX_PATH] = {};
  SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
  return folder;
}

namespace {

// True when the file list holds an item of this name.
bool IsListed(HWND dialog, const std::string& name) {
  HWND list = FileListView(dialog);
  if (list == nullptr) return false;
  LVFINDINFOA find = {};
  find.flags = LVFI_STRING;
  find.psz = name.c_str();
  // The result is an item index, or -1 for no match, so 0 is a hit.
  return SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)) >= 0;
}

}  // namespace

void WhenListed(HWND dialog, const std::string& name, std::function<void()> action, DWORD timeoutMs) {
  const DWORD deadline = GetTickCount() + timeoutMs;
  // The closure holds a shared pointer to itself, which keeps it alive between timers. AfterDelay
  // gets a copy, so clearing *step does not destroy the closure that is running.
  auto step = std::make_shared<std::function<void()>>();
  *step = [dialog, name, action, deadline, step] {
    // The signed difference survives the wrap of the tick count: at 0xFFFFFFF0 with the deadline
    // at 0x10 it is -32, so the wait goes on.
    if (IsListed(dialog, name) || static_cast<LONG>(GetTickCount() - deadline) >= 0) {
      action();
      *step = nullptr;  // ends the self-reference
      return;
    }
    AfterDelay(20, *step);
  };
  AfterDelay(10, *step);
}
