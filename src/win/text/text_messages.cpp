// The edit messages on the text: text, limit, selection, lines, undo, modified flag and
// clipboard, answered byte-exactly as the platform's multiline edit control answers them.
#include <algorithm>
#include <cstring>

#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

// WM_GETTEXT: at most capacity - 1 bytes and a NUL; returns the bytes copied.
LRESULT GetText(const TextView& view, size_t capacity, char* out) {
  if (out == nullptr || capacity == 0) return 0;
  const size_t count = view.buffer.CopyRange(0, capacity - 1, out);
  out[count] = '\0';
  return static_cast<LRESULT>(count);
}

// EM_GETSEL: either place may be null; the result packs both ends when they fit in 16 bits.
LRESULT GetSelection(const TextView& view, DWORD* start, DWORD* end) {
  const size_t s = view.buffer.SelectionStart(), e = view.buffer.SelectionEnd();
  if (start != nullptr) *start = static_cast<DWORD>(s);
  if (end != nullptr) *end = static_cast<DWORD>(e);
  if (s > 0xFFFF || e > 0xFFFF) return -1;
  return MAKELRESULT(s, e);
}

// EM_SETSEL: a negative start only drops the selection (the caret stays); a negative end
// reaches to the end of the text; start may lie after end (the caret is at end).
void SetSelection(TextView& view, long long start, long long end) {
  const size_t length = view.buffer.Length();
  if (start < 0) {
    Select(view, view.buffer.Caret(), view.buffer.Caret());
    return;
  }
  const auto clamp = [length](long long v) {
    return v < 0 ? length : std::min<size_t>(static_cast<size_t>(v), length);
  };
  Select(view, clamp(start), clamp(end));
}

// EM_GETLINE: the line's bytes over a buffer whose first 16-bit word gives its capacity; no NUL.
LRESULT GetLine(const TextView& view, size_t line, char* buffer) {
  if (buffer == nullptr || line >= view.buffer.LineCount()) return 0;
  WORD capacity;
  std::memcpy(&capacity, buffer, sizeof capacity);
  const size_t count = std::min<size_t>(view.buffer.LineLength(line), capacity);
  return static_cast<LRESULT>(view.buffer.CopyRange(view.buffer.LineStart(line), count, buffer));
}

// EM_LINELENGTH; offset -1: the unselected bytes on the lines the selection touches.
LRESULT LineLengthAt(const TextView& view, long long offset) {
  const text::TextBuffer& b = view.buffer;
  if (offset >= 0) return static_cast<LRESULT>(b.LineLength(b.LineOfOffset(std::min<size_t>(offset, b.Length()))));
  const size_t firstLine = b.LineOfOffset(b.SelectionStart()), lastLine = b.LineOfOffset(b.SelectionEnd());
  const size_t before = b.SelectionStart() - b.LineStart(firstLine);
  const size_t lastEnd = b.LineStart(lastLine) + b.LineLength(lastLine);
  const size_t after = b.SelectionEnd() < lastEnd ? lastEnd - b.SelectionEnd() : 0;
  return static_cast<LRESULT>(before + after);
}

// EM_LINEFROMCHAR; offset -1: the line of the selection's start.
LRESULT LineFromOffset(const TextView& view, long long offset) {
  const text::TextBuffer& b = view.buffer;
  const size_t at = offset < 0 ? b.SelectionStart() : std::min<size_t>(offset, b.Length());
  return static_cast<LRESULT>(b.LineOfOffset(at));
}

// EM_LINEINDEX; line -1: the caret's line; -1 for a line past the end.
LRESULT LineIndex(const TextView& view, long long line) {
  const text::TextBuffer& b = view.buffer;
  const size_t which = line < 0 ? b.LineOfOffset(b.Caret()) : static_cast<size_t>(line);
  return which < b.LineCount() ? static_cast<LRESULT>(b.LineStart(which)) : -1;
}

std::string_view BytesOf(LPARAM lParam) {
  const char* bytes = reinterpret_cast<const char*>(lParam);
  return bytes != nullptr ? std::string_view(bytes) : std::string_view();
}

}  // namespace

bool HandleContentMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const long long signedW = static_cast<int>(wParam), signedL = static_cast<int>(lParam);
  switch (message) {
    case WM_SETTEXT:
      SetText(view, BytesOf(lParam));
      *result = TRUE;
      return true;
    case WM_GETTEXT: *result = GetText(view, wParam, reinterpret_cast<char*>(lParam)); return true;
    case WM_GETTEXTLENGTH: *result = static_cast<LRESULT>(view.buffer.Length()); return true;
    case EM_SETLIMITTEXT:
      view.buffer.SetLimit(wParam);
      *result = 0;
      return true;
    case EM_GETLIMITTEXT: *result = static_cast<LRESULT>(view.buffer.Limit()); return true;
    case EM_GETSEL:
      *result = GetSelection(view, reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
      return true;
    case EM_SETSEL:
      SetSelection(view, signedW, signedL);
      *result = 0;
      return true;
    case EM_SCROLLCARET:
      ScrollCaretIntoView(view);
      *result = TRUE;
      return true;
    case EM_REPLACESEL: {
      const text::UndoMode mode = wParam != 0 ? text::UndoMode::kNewStep : text::UndoMode::kForgetAll;
      ReplaceSelection(view, BytesOf(lParam), mode);
      *result = 0;
      return true;
    }
    case EM_GETLINECOUNT: *result = static_cast<LRESULT>(view.buffer.LineCount()); return true;
    case EM_GETLINE: *result = GetLine(view, wParam, reinterpret_cast<char*>(lParam)); return true;
    case EM_LINEFROMCHAR: *result = LineFromOffset(view, signedW); return true;
    case EM_LINEINDEX: *result = LineIndex(view, signedW); return true;
    case EM_LINELENGTH: *result = LineLengthAt(view, signedW); return true;
    case EM_GETMODIFY: *result = view.buffer.Modified() ? TRUE : FALSE; return true;
    case EM_SETMODIFY:
      view.buffer.SetModified(wParam != 0);
      *result = 0;
      return true;
    case WM_UNDO:
    case EM_UNDO: *result = !ReadOnly(view) && Undo(view) ? TRUE : FALSE; return true;
    case EM_CANUNDO: *result = view.buffer.CanUndo() ? TRUE : FALSE; return true;
    case EM_EMPTYUNDOBUFFER:
      view.buffer.ClearHistory();
      *result = 0;
      return true;
    case EM_SETREADONLY:
      view.style = wParam != 0 ? view.style | ES_READONLY : view.style & ~static_cast<DWORD>(ES_READONLY);
      *result = TRUE;
      return true;
    case WM_CUT:
      CutSelection(view);
      *result = 0;
      return true;
    case WM_COPY:
      CopySelection(view);
      *result = 0;
      return true;
    case WM_PASTE:
      Paste(view);
      *result = 0;
      return true;
    case WM_CLEAR:
      ClearSelection(view);
      *result = 0;
      return true;
    default: return false;
  }
}

}  // namespace wrenna::textview
