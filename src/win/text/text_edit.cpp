// Changes and selection on the view's buffer, each followed by the same repaint, scrolling and
// notification steps.
#include <algorithm>
#include <climits>

#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

// What a change may touch, taken before it: the lines of its old range and the line count.
struct ChangeScope {
  size_t firstLine, lastLine, lineCount;
  unsigned long long revision;
};

ChangeScope BeginChange(const TextView& view, size_t from, size_t to) {
  const text::TextBuffer& b = view.buffer;
  return ChangeScope{b.LineOfOffset(from), b.LineOfOffset(to), b.LineCount(), b.Revision()};
}

// Repaints what the change moved, brings the caret into view and tells the parent.
// Returns whether the text changed.
bool EndChange(TextView& view, const ChangeScope& scope) {
  if (view.buffer.Revision() == scope.revision) return false;
  const bool sameLines = view.buffer.LineCount() == scope.lineCount;
  InvalidateLines(view, scope.firstLine, sameLines ? scope.lastLine : SIZE_MAX);
  view.goalX = -1;
  ScrollToLine(view, view.topLine);  // fewer lines may leave the view past the end
  ScrollCaretIntoView(view);         // also brings the scroll bars up to date
  Notify(view, EN_CHANGE);
  return true;
}

}  // namespace

size_t ReplaceSelection(TextView& view, std::string_view bytes, text::UndoMode mode) {
  const ChangeScope scope = BeginChange(view, view.buffer.SelectionStart(), view.buffer.SelectionEnd());
  bool cut = false;
  const size_t inserted = view.buffer.ReplaceSelection(bytes, mode, &cut);
  if (cut) Notify(view, EN_MAXTEXT);
  EndChange(view, scope);
  return inserted;
}

void DeleteBackward(TextView& view) {
  const auto [from, to] = view.buffer.BackwardDeletion();
  const ChangeScope scope = BeginChange(view, from, to);
  view.buffer.DeleteBackward();
  EndChange(view, scope);
}

void DeleteForward(TextView& view) {
  const auto [from, to] = view.buffer.ForwardDeletion();
  const ChangeScope scope = BeginChange(view, from, to);
  view.buffer.DeleteForward();
  EndChange(view, scope);
}

bool Undo(TextView& view) {
  const ChangeScope scope = BeginChange(view, 0, view.buffer.Length());
  return view.buffer.Undo() && EndChange(view, scope);
}

bool Redo(TextView& view) {
  const ChangeScope scope = BeginChange(view, 0, view.buffer.Length());
  return view.buffer.Redo() && EndChange(view, scope);
}

void SetText(TextView& view, std::string_view bytes) {
  view.buffer.SetText(bytes);
  view.topLine = 0;
  view.scrollX = 0;
  view.goalX = -1;
  view.pendingLead = 0;
  // The horizontal extent starts again from the lines now on screen.
  view.widestLine = 0;
  const size_t lines = view.buffer.LineCount();
  for (size_t line = 0; line < lines && line < static_cast<size_t>(VisibleLines(view)); ++line) LineWidth(view, line);
  InvalidateAll(view);
  UpdateScrollBars(view);
  PlaceCaret(view);
  // Like the platform's control, a multiline one does not tell the parent of a new whole text.
  if ((view.style & ES_MULTILINE) == 0) Notify(view, EN_CHANGE);
}

void Select(TextView& view, size_t anchor, size_t caret) {
  text::TextBuffer& b = view.buffer;
  const size_t oldAnchor = b.Anchor(), oldCaret = b.Caret();
  const size_t oldStart = b.SelectionStart(), oldEnd = b.SelectionEnd();
  b.Select(anchor, caret);
  view.goalX = -1;
  if (b.Anchor() == oldAnchor && b.Caret() == oldCaret) return;
  if (b.Anchor() == oldAnchor) {
    // Only the moving end changed: repaint the lines between its old and new place.
    InvalidateLines(view, b.LineOfOffset(std::min(oldCaret, b.Caret())), b.LineOfOffset(std::max(oldCaret, b.Caret())));
  } else if (oldStart != oldEnd || b.HasSelection()) {
    InvalidateLines(view, b.LineOfOffset(std::min(oldStart, b.SelectionStart())),
                    b.LineOfOffset(std::max(oldEnd, b.SelectionEnd())));
  }
  PlaceCaret(view);
}

bool ReadOnly(const TextView& view) { return (view.style & ES_READONLY) != 0; }

}  // namespace wrenna::textview
