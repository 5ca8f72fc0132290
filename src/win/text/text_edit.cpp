// Changes and selection on the view's buffer, each followed by the same repaint, scrolling and
// notification steps.
#include <algorithm>
#include <climits>

#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

// What a change replaces, taken before it: the range [from, to) that gives way to new bytes,
// and the length of the text.
struct ChangeScope {
  size_t from, to, length;
  unsigned long long revision;
};

ChangeScope BeginChange(const TextView& view, size_t from, size_t to) {
  return ChangeScope{from, to, view.buffer.Length(), view.buffer.Revision()};
}

// Rewraps and repaints what the change moved, brings the caret into view and tells the parent.
// Returns whether the text changed.
bool EndChange(TextView& view, const ChangeScope& scope) {
  if (view.buffer.Revision() == scope.revision) return false;
  const size_t removed = scope.to - scope.from;
  const size_t inserted = view.buffer.Length() + removed - scope.length;
  const RowChange rows = RewrapChange(view, scope.from, removed, inserted);
  if (!view.ime.layout.rows.empty()) InvalidateAll(view);  // rows on screen are not the text's rows
  else InvalidateRows(view, rows.first, rows.moved ? SIZE_MAX : rows.end > rows.first ? rows.end - 1 : rows.first);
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

// An undo or redo step selects the text it restores, in place of the text it took away: that is
// the range the step changed.
ChangeScope StepScope(const TextView& view, size_t lengthBefore, unsigned long long revisionBefore) {
  const text::TextBuffer& b = view.buffer;
  return ChangeScope{b.SelectionStart(), b.SelectionEnd() + lengthBefore - b.Length(), lengthBefore, revisionBefore};
}

bool Undo(TextView& view) {
  const size_t length = view.buffer.Length();
  const unsigned long long revision = view.buffer.Revision();
  return view.buffer.Undo() && EndChange(view, StepScope(view, length, revision));
}

bool Redo(TextView& view) {
  const size_t length = view.buffer.Length();
  const unsigned long long revision = view.buffer.Revision();
  return view.buffer.Redo() && EndChange(view, StepScope(view, length, revision));
}

void SetText(TextView& view, std::string_view bytes) {
  view.buffer.SetText(bytes);
  view.topLine = 0;
  view.scrollX = 0;
  view.goalX = -1;
  view.pendingLead = 0;
  view.caretAtRowEnd = false;
  Rewrap(view);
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
  view.caretAtRowEnd = false;
  if (b.Anchor() == oldAnchor && b.Caret() == oldCaret) return;
  if (b.Anchor() == oldAnchor) {
    // Only the moving end changed: repaint the rows between its old and new place.
    InvalidateOffsets(view, std::min(oldCaret, b.Caret()), std::max(oldCaret, b.Caret()));
  } else if (oldStart != oldEnd || b.HasSelection()) {
    InvalidateOffsets(view, std::min(oldStart, b.SelectionStart()), std::max(oldEnd, b.SelectionEnd()));
  }
  FollowSelection(view);
  PlaceCaret(view);
}

void SelectByUser(TextView& view, size_t anchor, size_t caret, bool atRowEnd) {
  view.pendingLead = 0;
  Select(view, anchor, caret);
  view.caretAtRowEnd = atRowEnd;
  view.buffer.BreakTypingRun();
}

bool ReadOnly(const TextView& view) { return (view.style & ES_READONLY) != 0; }

}  // namespace wrenna::textview
