// Keyboard, typed characters (one-byte, two WM_CHAR for a two-byte character, WM_IME_CHAR) and
// the mouse: caret movement, selection, typing, deleting and the editing shortcuts.
#include <windowsx.h>

#include <algorithm>

#include "core/text/words.h"
#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Moves the caret to offset, extending the selection when extend is set, and shows it (at the
// end of its row when atRowEnd is set and offset ends a wrapped row).
void MoveCaret(TextView& view, size_t offset, bool extend, bool atRowEnd = false) {
  SelectByUser(view, extend ? view.buffer.Anchor() : offset, offset, atRowEnd);
  ScrollCaretIntoView(view);
}

// Where a caret key leads: the offset, and whether it shows at the end of a wrapped row.
struct CaretTarget {
  size_t offset = 0;
  bool atRowEnd = false;
};

// The place on row nearest to x; the end of a wrapped row stays on that row.
CaretTarget OnRowAtX(TextView& view, size_t row, int x) {
  CaretTarget at;
  at.offset = OffsetAtX(view, row, x, &at.atRowEnd);
  return at;
}

// The place rows away from the caret at the remembered x (Up, Down, PgUp, PgDn).
CaretTarget RowsAway(TextView& view, long long rows) {
  const size_t from = CaretRow(view);
  if (view.goalX < 0) view.goalX = XOfOffset(view, from, view.buffer.Caret());
  const long long row = static_cast<long long>(from) + rows;
  const long long last = static_cast<long long>(view.rows.RowCount()) - 1;
  return OnRowAtX(view, static_cast<size_t>(std::clamp<long long>(row, 0, last)), view.goalX);
}

// Where a navigation key leads, or false for keys that do not move the caret.
bool NavigationTarget(TextView& view, int key, bool control, CaretTarget* to) {
  const text::TextBuffer& b = view.buffer;
  const size_t caret = b.Caret();
  const size_t row = CaretRow(view);
  const bool collapse = b.HasSelection() && !KeyDown(VK_SHIFT);
  size_t* target = &to->offset;
  switch (key) {
    case VK_LEFT:
      *target = control ? text::WordStartBefore(b, caret) : collapse ? b.SelectionStart() : b.PrevCharStart(caret);
      return true;
    case VK_RIGHT:
      *target = control ? text::WordEndAfter(b, caret) : collapse ? b.SelectionEnd() : b.NextCharStart(caret);
      return true;
    case VK_UP: *to = RowsAway(view, -1); return true;
    case VK_DOWN: *to = RowsAway(view, 1); return true;
    case VK_PRIOR:
    case VK_NEXT: {
      const int page = VisibleLines(view) * (key == VK_PRIOR ? -1 : 1);
      *to = RowsAway(view, page);
      ScrollViewToLine(view, view.topLine + page);  // the caret is placed once it has moved
      return true;
    }
    case VK_HOME: *target = control ? 0 : view.rows.RowStart(row); return true;
    case VK_END:
      if (control) *target = b.Length();
      else *to = CaretTarget{RowEnd(view, row), RowWraps(view, row)};
      return true;
    default: return false;
  }
}

void OnKeyDown(TextView& view, int key) {
  const bool control = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  CaretTarget target;
  if (NavigationTarget(view, key, control, &target)) {
    const bool vertical = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
    const int goalX = view.goalX;
    MoveCaret(view, target.offset, shift, target.atRowEnd);
    if (vertical) view.goalX = goalX;  // a run of vertical moves keeps aiming at one x
    return;
  }
  if (key == VK_DELETE && shift) CutSelection(view);
  else if (key == VK_DELETE && !ReadOnly(view)) DeleteForward(view);
  else if (key == VK_INSERT && control) CopySelection(view);
  else if (key == VK_INSERT && shift) Paste(view);
}

// Ctrl+Backspace: deletes the selection, or with none the word before the caret (at a line
// start, the line end before it).
void DeleteWordBackward(TextView& view) {
  if (ReadOnly(view)) return;
  if (!view.buffer.HasSelection()) {
    const size_t caret = view.buffer.Caret();
    Select(view, text::WordStartBefore(view.buffer, caret), caret);
  }
  DeleteBackward(view);
}

// Inserts typed bytes (one character); the buffer groups a run of typing into undo steps.
void Type(TextView& view, std::string_view bytes) {
  if (ReadOnly(view)) return;
  ReplaceSelection(view, bytes, text::UndoMode::kTyping);
}

void OnChar(TextView& view, uint8_t byte) {
  if (view.pendingLead != 0) {
    const char lead = static_cast<char>(view.pendingLead);
    view.pendingLead = 0;
    if (text::IsTrailByte(byte)) {
      const char pair[2] = {lead, static_cast<char>(byte)};
      Type(view, std::string_view(pair, 2));
      return;
    }
    Type(view, std::string_view(&lead, 1));  // a lead byte that no trail byte followed
  }
  switch (byte) {
    case 0x01: Select(view, 0, view.buffer.Length()); return;  // Ctrl+A
    case 0x03: CopySelection(view); return;                    // Ctrl+C
    case 0x16: Paste(view); return;                            // Ctrl+V
    case 0x18: CutSelection(view); return;                     // Ctrl+X
    case 0x19:
      if (!ReadOnly(view)) Redo(view);
      return;  // Ctrl+Y
    case 0x1A:
      if (!ReadOnly(view)) Undo(view);
      return;   // Ctrl+Z
    case '\b':  // Ctrl+Backspace comes as 0x7F on Windows, as Backspace with Ctrl held under Wine
      if (KeyDown(VK_CONTROL) && KeyDown(VK_BACK)) DeleteWordBackward(view);
      else if (!ReadOnly(view)) DeleteBackward(view);
      return;
    case 0x7F: DeleteWordBackward(view); return;  // Ctrl+Backspace
    case '\r':
      if ((view.style & ES_MULTILINE) == 0) return;
      Type(view, "\r\n");
      return;
    case '\t': Type(view, "\t"); return;
    default: break;
  }
  if (byte < 0x20 || byte == 0x7F) return;
  if (text::IsLeadByte(byte)) {
    view.pendingLead = byte;  // the trail byte follows in the next WM_CHAR
    return;
  }
  const char single = static_cast<char>(byte);
  Type(view, std::string_view(&single, 1));
}

// WM_IME_CHAR: a two-byte character carries its lead byte in the high byte.
void OnImeChar(TextView& view, WPARAM code) {
  const uint8_t lead = static_cast<uint8_t>((code >> 8) & 0xFF), trail = static_cast<uint8_t>(code & 0xFF);
  view.pendingLead = 0;
  if (lead == 0) {
    OnChar(view, trail);
    return;
  }
  const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  Type(view, std::string_view(pair, 2));
}

}  // namespace

size_t OffsetAtPoint(TextView& view, int x, int y, bool* atRowEnd) {
  const long long row = y >= 0 ? y / view.metrics.lineHeight : -1 - (-1 - y) / view.metrics.lineHeight;
  const long long last = static_cast<long long>(ScreenRowCount(view)) - 1;
  bool rowEnd = false;
  const size_t offset = OffsetOnScreenRow(view, static_cast<size_t>(std::clamp<long long>(view.topLine + row, 0, last)),
                                          x - kMargin + view.scrollX, &rowEnd);
  if (atRowEnd != nullptr) *atRowEnd = rowEnd;
  return offset;
}

namespace {

void OnButtonDown(TextView& view, int x, int y, bool shift, bool doubleClick) {
  SetFocus(view.window);
  bool atRowEnd = false;
  const size_t offset = OffsetAtPoint(view, x, y, &atRowEnd);
  if (doubleClick) {
    const auto [start, end] = text::WordAt(view.buffer, offset);
    SelectByUser(view, start, end, false);
  } else {
    SelectByUser(view, shift ? view.buffer.Anchor() : offset, offset, atRowEnd);
  }
  view.selecting = true;
  SetCapture(view.window);
  ScrollCaretIntoView(view);
}

// While the button is held: the caret follows the pointer; outside the window a timer scrolls.
void OnDrag(TextView& view, int x, int y) {
  if (!view.selecting) return;
  RECT client;
  GetClientRect(view.window, &client);
  const bool outside = x < 0 || y < 0 || x >= client.right || y >= client.bottom;
  if (outside) SetTimer(view.window, kDragTimer, kDragTimerMs, nullptr);
  else KillTimer(view.window, kDragTimer);
  bool atRowEnd = false;
  const size_t offset = OffsetAtPoint(view, x, y, &atRowEnd);
  Select(view, view.buffer.Anchor(), offset);
  view.caretAtRowEnd = atRowEnd;
  ScrollCaretIntoView(view);
}

void OnDragTimer(TextView& view) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(view.window, &p);
  RECT client;
  GetClientRect(view.window, &client);
  if (p.y < 0) ScrollToLine(view, view.topLine - 1);
  else if (p.y >= client.bottom) ScrollToLine(view, view.topLine + 1);
  if (p.x < 0) ScrollToX(view, view.scrollX - view.metrics.averageWidth);
  else if (p.x >= client.right) ScrollToX(view, view.scrollX + view.metrics.averageWidth);
  OnDrag(view, p.x, p.y);
}

void EndDrag(TextView& view) {
  if (!view.selecting) return;
  view.selecting = false;
  KillTimer(view.window, kDragTimer);
  if (GetCapture() == view.window) ReleaseCapture();
}

}  // namespace

bool HandleInputMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  *result = 0;
  switch (message) {
    case WM_KEYDOWN: OnKeyDown(view, static_cast<int>(wParam)); return true;
    case WM_CHAR: OnChar(view, static_cast<uint8_t>(wParam)); return true;
    case WM_IME_CHAR: OnImeChar(view, wParam); return true;
    case WM_LBUTTONDOWN: OnButtonDown(view, x, y, (wParam & MK_SHIFT) != 0, false); return true;
    case WM_LBUTTONDBLCLK: OnButtonDown(view, x, y, false, true); return true;
    case WM_MOUSEMOVE: OnDrag(view, x, y); return true;
    case WM_LBUTTONUP: EndDrag(view); return true;
    case WM_CONTEXTMENU: return ShowContextMenu(view, lParam);
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != view.window) EndDrag(view);
      return true;
    case WM_TIMER:
      if (wParam == kDragTimer) OnDragTimer(view);
      return true;
    default: return false;
  }
}

}  // namespace wrenna::textview
