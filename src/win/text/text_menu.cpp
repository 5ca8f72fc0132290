// The right-click menu: the platform edit control's items, each greyed when it cannot act,
// each run as the edit message it stands for.
#include "core/text/texts.h"
#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

// One item: the message it sends to the control (its command id too), and when it can act.
struct MenuItem {
  UINT message;  // 0: a separator
  const char* text;
  bool (*canAct)(const TextView& view);
};

bool Editable(const TextView& view) { return !ReadOnly(view); }
bool CanUndo(const TextView& view) { return Editable(view) && view.buffer.CanUndo(); }
bool HasSelection(const TextView& view) { return view.buffer.HasSelection(); }
bool CanChangeSelection(const TextView& view) { return Editable(view) && HasSelection(view); }
bool CanPaste(const TextView& view) { return Editable(view) && IsClipboardFormatAvailable(CF_TEXT); }
bool SelectsMore(const TextView& view) {
  return view.buffer.SelectionStart() != 0 || view.buffer.SelectionEnd() != view.buffer.Length();
}

constexpr MenuItem kItems[] = {
    {WM_UNDO, text::texts::kMenuUndo, CanUndo},
    {0, nullptr, nullptr},
    {WM_CUT, text::texts::kMenuCut, CanChangeSelection},
    {WM_COPY, text::texts::kMenuCopy, HasSelection},
    {WM_PASTE, text::texts::kMenuPaste, CanPaste},
    {WM_CLEAR, text::texts::kMenuDelete, CanChangeSelection},
    {0, nullptr, nullptr},
    {EM_SETSEL, text::texts::kMenuSelectAll, SelectsMore},
};

// The popup menu for the view's state now; null when it could not be made.
HMENU BuildMenu(const TextView& view) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  for (const MenuItem& item : kItems) {
    if (item.message == 0) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      const UINT state = item.canAct(view) ? MF_ENABLED : MF_GRAYED;
      AppendMenuA(menu, MF_STRING | state, item.message, item.text);
    }
  }
  return menu;
}

// Where a click at client point p puts the caret first: at the click when it lies outside the
// selection, so that the menu acts on what was clicked.
void MoveCaretToClick(TextView& view, POINT p) {
  bool atRowEnd = false;
  const size_t offset = OffsetAtPoint(view, p.x, p.y, &atRowEnd);
  if (offset >= view.buffer.SelectionStart() && offset <= view.buffer.SelectionEnd() && view.buffer.HasSelection())
    return;
  SelectByUser(view, offset, offset, atRowEnd);
  PlaceCaret(view);
}

}  // namespace

bool ShowContextMenu(TextView& view, LPARAM lParam) {
  POINT screen{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (static_cast<DWORD>(lParam) == 0xFFFFFFFF) {  // from the keyboard: at the caret
    POINT caret = ClientPointOf(view, CaretRow(view), view.buffer.Caret());
    caret.y += view.metrics.lineHeight;
    screen = caret;
    ClientToScreen(view.window, &screen);
  } else {
    POINT client = screen;
    ScreenToClient(view.window, &client);
    RECT area;
    GetClientRect(view.window, &area);
    if (!PtInRect(&area, client)) return false;  // on a scroll bar: the platform's own menu
    MoveCaretToClick(view, client);
  }
  SetFocus(view.window);
  HMENU menu = BuildMenu(view);
  if (menu == nullptr) return true;
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x,
                                       screen.y, 0, view.window, nullptr));
  DestroyMenu(menu);
  if (chosen == EM_SETSEL) SendMessageA(view.window, EM_SETSEL, 0, -1);
  else if (chosen != 0) SendMessageA(view.window, chosen, 0, 0);
  return true;
}

}  // namespace wrenna::textview
