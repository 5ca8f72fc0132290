/*
 * Keeps an editable Shift_JIS text with its line starts, selection and undo history.
 * ReplaceSelection and the deletions settle a byte range and pass it to ReplaceRange, which
 * reserves memory, extends or opens a history step, then calls Erase and Insert. Only these two
 * alter the bytes, and they have ReindexLines patch lineStarts_ within the reserved capacity, so
 * reserving has to come first. Undo and Redo run the same pair with a step's strings swapped.
 * openRun_ tells whether the next keystroke may extend the newest step.
 */
#include "core/text/text_buffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

#include "core/text/sjis.h"

namespace wrenna::text {
namespace {

// The number of CR and LF bytes in bytes: a bound on the line starts an insertion can add.
size_t CountLineEndBytes(std::string_view bytes) {
  return static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }));
}

// Makes room for at least wanted elements, growing geometrically so that repeated small
// changes do not reallocate every time.
template <typename Container>
void Grow(Container& container, size_t wanted) {
  if (container.capacity() < wanted) container.reserve(std::max(wanted, container.capacity() * 2));
}

// The memory one history step holds: the record and the room of its two byte strings.
size_t StepCost(const Change& step) { return sizeof(Change) + step.removed.capacity() + step.inserted.capacity(); }

// Bytes up to the first NUL.
std::string_view BeforeNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// bytes itself, or when it points into text (which a change may move), a copy of it in own.
std::string_view Detached(std::string_view bytes, const std::string& text, std::string& own) {
  // std::less_equal orders even pointers into unrelated blocks, which the built-in comparison does
  // not promise. The view returned may refer to own, so own has to outlive it.
  const std::less_equal<const char*> atOrBefore;
  if (atOrBefore(text.data(), bytes.data()) && atOrBefore(bytes.data(), text.data() + text.size()) && !bytes.empty()) {
    own.assign(bytes);
    return own;
  }
  return bytes;
}

std::uint64_t SteadyMilliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The start of the last character of bytes (not empty).
size_t LastCharStart(std::string_view bytes) {
  return CharStartAtOrBefore(bytes.data(), bytes.size(), 0, bytes.size() - 1);
}

}  // namespace

bool EndsUndoWord(const char* bytes, size_t length, size_t pos) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  if (CharLengthAt(bytes, length, pos) == 2) {
    // 　 、 。 ？ ！
    return b[pos] == 0x81 &&
           (b[pos + 1] == 0x40 || b[pos + 1] == 0x41 || b[pos + 1] == 0x42 || b[pos + 1] == 0x48 || b[pos + 1] == 0x49);
  }
  // space, tab, CR, LF, ! ? and the half-width ｡ ､
  const uint8_t c = b[pos];
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '!' || c == '?' || c == 0xA1 || c == 0xA4;
}

// The entry 0 stays in lineStarts_ through each edit, so even an empty text has one line.
TextBuffer::TextBuffer(size_t limit) : lineStarts_{0}, clock_(SteadyMilliseconds) { SetLimit(limit); }

size_t TextBuffer::Length() const { return bytes_.size(); }

std::string_view TextBuffer::Text() const { return bytes_; }

size_t TextBuffer::CopyRange(size_t from, size_t count, char* out) const {
  if (from >= bytes_.size()) return 0;
  const size_t copied = std::min(count, bytes_.size() - from);
  std::memcpy(out, bytes_.data() + from, copied);
  return copied;
}

// False means that the limit cut the text; bytes after a NUL do not count as cut. Erase and Insert
// set modified_, so it is cleared only after them.
bool TextBuffer::SetText(std::string_view bytes) {
  std::string own;
  bytes = Detached(BeforeNul(bytes), bytes_, own);
  const std::string_view kept = bytes.substr(0, FitPrefix(bytes, limit_));
  // Reserve first, so that a failed allocation leaves the old text in place.
  Grow(bytes_, kept.size());
  Grow(lineStarts_, lineStarts_.size() + CountLineEndBytes(kept) + 1);
  Erase(0, bytes_.size(), nullptr);
  Insert(0, kept, nullptr);
  ClearHistory();
  modified_ = false;
  anchor_ = caret_ = 0;
  return kept.size() == bytes.size();
}

size_t TextBuffer::Limit() const { return limit_; }

// Text already longer than a new limit is not cut; it only leaves no room for insertions.
void TextBuffer::SetLimit(size_t limit) { limit_ = (limit == 0 || limit > kLargestLimit) ? kLargestLimit : limit; }

// --- Lines -------------------------------------------------------------------------------------

size_t TextBuffer::LineCount() const { return lineStarts_.size(); }

size_t TextBuffer::LineStart(size_t line) const {
  return line < lineStarts_.size() ? lineStarts_[line] : bytes_.size();
}

size_t TextBuffer::LineLength(size_t line) const {
  if (line >= lineStarts_.size()) return 0;
  const size_t start = lineStarts_[line];
  if (line + 1 == lineStarts_.size()) return bytes_.size() - start;
  const size_t next = lineStarts_[line + 1];
  // The test next >= start + 2 keeps the look at the CR inside this line: in a text that begins
  // with LF, next is 1 and next - 2 would wrap.
  const bool crlf = bytes_[next - 1] == '\n' && next >= start + 2 && bytes_[next - 2] == '\r';
  return next - start - (crlf ? 2 : 1);
}

size_t TextBuffer::LineOfOffset(size_t offset) const {
  return static_cast<size_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin()) -
         1;
}

// p must be at least 1. No line starts between CR and LF, but a CR that ends the text starts a
// last, empty line.
bool TextBuffer::StartsLineAt(size_t p) const {
  const char before = bytes_[p - 1];
  if (before == '\n') return true;
  return before == '\r' && (p == bytes_.size() || bytes_[p] != '\n');
}

// Whether p starts a line depends on bytes p - 1 and p, so the edges of the change are tested
// anew, while entries beyond oldHigh only shift. Inserting LF at 2 in "a\rb" drops start 2, as CR
// and LF now pair, and adds 3: {0, 2} becomes {0, 3}. lo must be at least 1, because text[p - 1]
// is read.
void TextBuffer::ReindexLines(size_t lo, size_t oldHigh, size_t newHigh) {
  const auto first = std::lower_bound(lineStarts_.begin() + 1, lineStarts_.end(), lo);
  const auto last = std::upper_bound(first, lineStarts_.end(), oldHigh);
  const size_t at = static_cast<size_t>(first - lineStarts_.begin());
  lineStarts_.erase(first, last);
  for (auto it = lineStarts_.begin() + at; it != lineStarts_.end(); ++it) *it = *it - oldHigh + newHigh;
  // The fresh entries go to the end (within the capacity reserved by the caller, so nothing
  // allocates here) and are then rotated into place.
  const size_t tail = lineStarts_.size();
  const char* text = bytes_.data();
  for (size_t p = lo; p <= newHigh; ++p) {
    const char before = text[p - 1];
    if ((before == '\n' || before == '\r') && StartsLineAt(p)) lineStarts_.push_back(p);
  }
  std::rotate(lineStarts_.begin() + at, lineStarts_.begin() + tail, lineStarts_.end());
}

// --- Characters --------------------------------------------------------------------------------

size_t TextBuffer::SnapDown(size_t offset) const {
  return CharStartAtOrBefore(bytes_.data(), bytes_.size(), 0, offset);
}

// With a two-byte character at bytes 2 and 3, SnapDown(3) is 2 and SnapUp(3) is 4. A place between
// CR and LF is left alone by both.
size_t TextBuffer::SnapUp(size_t offset) const {
  const size_t start = SnapDown(offset);
  return start >= offset ? start : start + CharLengthAt(bytes_.data(), bytes_.size(), start);
}

size_t TextBuffer::NextCharStart(size_t offset) const {
  if (offset >= bytes_.size()) return bytes_.size();
  const size_t start = SnapDown(offset);
  if (bytes_[start] == '\r' && start + 1 < bytes_.size() && bytes_[start + 1] == '\n') return start + 2;
  return start + CharLengthAt(bytes_.data(), bytes_.size(), start);
}

// An offset inside a two-byte character yields that character's own start. CR LF is stepped over
// as one, as in NextCharStart.
size_t TextBuffer::PrevCharStart(size_t offset) const {
  offset = std::min(offset, bytes_.size());
  if (offset == 0) return 0;
  const size_t start = SnapDown(offset);
  if (start < offset) return start;
  if (offset >= 2 && bytes_[offset - 1] == '\n' && bytes_[offset - 2] == '\r') return offset - 2;
  return SnapDown(offset - 1);
}

// --- Selection ---------------------------------------------------------------------------------

size_t TextBuffer::SelectionStart() const { return std::min(anchor_, caret_); }

size_t TextBuffer::SelectionEnd() const { return std::max(anchor_, caret_); }

void TextBuffer::Select(size_t anchor, size_t caret) {
  anchor = std::min(anchor, bytes_.size());
  caret = std::min(caret, bytes_.size());
  if (anchor == caret) {
    anchor = caret = SnapDown(caret);
  } else if (anchor < caret) {
    anchor = SnapDown(anchor);
    caret = SnapUp(caret);
  } else {
    anchor = SnapUp(anchor);
    caret = SnapDown(caret);
  }
  // A moved selection closes the run, so typing at the new place becomes a step of its own;
  // setting the same selection again leaves it open.
  if (anchor != anchor_ || caret != caret_) openRun_ = Run::kNone;
  anchor_ = anchor;
  caret_ = caret;
}

// --- Changes -----------------------------------------------------------------------------------

size_t TextBuffer::ReplaceSelection(std::string_view bytes, UndoMode mode, bool* cut) {
  std::string own;
  bytes = Detached(BeforeNul(bytes), bytes_, own);
  const size_t from = SelectionStart(), to = SelectionEnd();
  const size_t kept = bytes_.size() - (to - from);
  // With limit 10 and 2 of 10 bytes selected, kept is 8 and the room is 2. The comparison avoids
  // wrapping when the text already exceeds the limit.
  const size_t inserted = FitPrefix(bytes, limit_ > kept ? limit_ - kept : 0);
  if (cut) *cut = inserted < bytes.size();
  if (from == to && inserted == 0) {
    if (mode == UndoMode::kForgetAll) ClearHistory();
    return 0;
  }
  ReplaceRange(from, to, bytes.substr(0, inserted), mode, mode == UndoMode::kTyping ? Run::kTyping : Run::kNone);
  // Set directly, since Select could close the run that ReplaceRange has just opened. SnapUp
  // matters when the last inserted byte pairs with the byte after it.
  anchor_ = caret_ = SnapUp(from + inserted);
  return inserted;
}

std::pair<size_t, size_t> TextBuffer::BackwardDeletion() const {
  return {HasSelection() ? SelectionStart() : PrevCharStart(caret_), SelectionEnd()};
}

std::pair<size_t, size_t> TextBuffer::ForwardDeletion() const {
  return {SelectionStart(), HasSelection() ? SelectionEnd() : NextCharStart(caret_)};
}

void TextBuffer::DeleteBackward() { DeleteRange(BackwardDeletion(), Run::kBackspace); }

void TextBuffer::DeleteForward() { DeleteRange(ForwardDeletion(), Run::kDelete); }

void TextBuffer::DeleteRange(std::pair<size_t, size_t> range, Run run) {
  const auto [from, to] = range;
  if (from == to) return;
  ReplaceRange(from, to, {}, UndoMode::kNewStep, HasSelection() ? Run::kNone : run);
  // Bytes brought together by the deletion may form one character around from; the caret then goes
  // back to its start.
  anchor_ = caret_ = SnapDown(from);
}

// Has to run before ReplaceRange updates openRun_, lastTypedAt_ and runEndsWord_, which still
// describe the previous keystroke. After "ab ", another space joins the step, while "c" opens a
// new one.
bool TextBuffer::JoinsOpenRun(size_t from, size_t to, std::string_view bytes, Run run) const {
  if (run == Run::kNone || run != openRun_ || undo_.empty()) return false;
  const Change& step = undo_.back();
  switch (run) {
    case Run::kTyping:
      if (from != to || bytes.empty() || step.offset + step.inserted.size() != from) return false;
      if (clock_() - lastTypedAt_ >= kTypingPauseMs) return false;
      // A word and the spaces or punctuation after it are one step; the next word starts another.
      return !runEndsWord_ || EndsUndoWord(bytes.data(), bytes.size(), 0);
    // A Backspace run moves left, so the end of the range must meet the step's offset; a Delete
    // run stays in place, so its start must.
    case Run::kBackspace: return step.inserted.empty() && to == step.offset;
    case Run::kDelete: return step.inserted.empty() && from == step.offset;
    default: return false;
  }
}

void TextBuffer::ReplaceRange(size_t from, size_t to, std::string_view bytes, UndoMode mode, Run run) {
  // Every allocation happens before anything changes, so a failure leaves all as it was.
  Grow(bytes_, bytes_.size() - (to - from) + bytes.size());
  Grow(lineStarts_, lineStarts_.size() + CountLineEndBytes(bytes) + 1);
  Change* record = nullptr;
  bool prepends = false;  // a Backspace that grows its run: the removed bytes go in front
  if (mode != UndoMode::kForgetAll) {
    const bool joins = JoinsOpenRun(from, to, bytes, run);
    if (!joins) undo_.push_back(Change{from, {}, {}});
    // A new step is charged in full, a joined one only for its growth, as its former cost is
    // already in historyBytes_.
    const size_t costBefore = joins ? StepCost(undo_.back()) : 0;
    try {
      Grow(undo_.back().removed, undo_.back().removed.size() + (to - from));
      Grow(undo_.back().inserted, undo_.back().inserted.size() + bytes.size());
    } catch (...) {
      if (!joins) undo_.pop_back();
      throw;
    }
    record = &undo_.back();
    prepends = joins && run == Run::kBackspace;
    // The room is all reserved: the appends below leave the cost as it is now.
    historyBytes_ += StepCost(*record) - costBefore;
  }
  // Redo steps hold offsets into the text as it was before this change, so they cannot be replayed
  // after it.
  DropRedo();
  openRun_ = mode == UndoMode::kForgetAll ? Run::kNone : run;
  if (run == Run::kTyping) {
    runEndsWord_ = !bytes.empty() && EndsUndoWord(bytes.data(), bytes.size(), LastCharStart(bytes));
    lastTypedAt_ = clock_();
  }
  // Backspacing "c" and then "b" from "abc" turns the step from "c" at 2 into "bc" at 1. Erase
  // gets no record here, or the bytes would be stored twice.
  if (prepends) {
    record->removed.insert(0, bytes_, from, to - from);  // within the room reserved above
    record->offset = from;
    Erase(from, to - from, nullptr);
  } else {
    Erase(from, to - from, record);
  }
  Insert(from, bytes, record);
  if (mode == UndoMode::kForgetAll) ClearHistory();
  TrimHistory();
}

void TextBuffer::DropRedo() {
  for (const Change& step : redo_) historyBytes_ -= StepCost(step);
  redo_.clear();
}

void TextBuffer::TrimHistory() {
  size_t dropped = 0;
  // The newest step stays even when it alone exceeds kHistoryBytes, so the last change can still
  // be undone.
  while (undo_.size() - dropped > 1 && (historyBytes_ > kHistoryBytes || undo_.size() - dropped > kHistorySteps)) {
    historyBytes_ -= StepCost(undo_[dropped]);
    ++dropped;
  }
  // Dropping from the front of a deque touches only the steps dropped.
  if (dropped > 0) undo_.erase(undo_.begin(), undo_.begin() + static_cast<std::ptrdiff_t>(dropped));
}

void TextBuffer::Insert(size_t offset, std::string_view bytes, Change* record) {
  if (bytes.empty()) return;
  bytes_.insert(offset, bytes.data(), bytes.size());
  if (record != nullptr) record->inserted.append(bytes);
  ReindexLines(std::max<size_t>(offset, 1), offset, offset + bytes.size());
  modified_ = true;
  ++revision_;
}

void TextBuffer::Erase(size_t offset, size_t count, Change* record) {
  if (count == 0) return;
  if (record != nullptr) record->removed.append(bytes_, offset, count);
  bytes_.erase(offset, count);
  // An erase never adds more line starts than it removes.
  ReindexLines(std::max<size_t>(offset, 1), offset + count, offset);
  modified_ = true;
  ++revision_;
}

// --- Undo --------------------------------------------------------------------------------------

bool TextBuffer::CanUndo() const { return !undo_.empty(); }

bool TextBuffer::CanRedo() const { return !redo_.empty(); }

bool TextBuffer::Undo() { return MoveStep(undo_, redo_, true); }

bool TextBuffer::Redo() { return MoveStep(redo_, undo_, false); }

// Undoing "ab" replaced by "xyz" at 3 erases 3 bytes there, puts "ab" back and selects 3 to 5. The
// limit is not applied, and historyBytes_ stays as it is because it counts both stacks.
bool TextBuffer::MoveStep(std::deque<Change>& from, std::deque<Change>& to, bool undoing) {
  if (from.empty()) return false;
  Change& step = from.back();
  const std::string& gone = undoing ? step.inserted : step.removed;
  const std::string& back = undoing ? step.removed : step.inserted;
  Grow(bytes_, bytes_.size() - gone.size() + back.size());
  Grow(lineStarts_, lineStarts_.size() + CountLineEndBytes(back) + 1);
  to.emplace_back();  // the step's place, taken last before the text changes, which then cannot fail
  Erase(step.offset, gone.size(), nullptr);
  Insert(step.offset, back, nullptr);
  Select(step.offset, step.offset + back.size());
  openRun_ = Run::kNone;
  to.back() = std::move(step);
  from.pop_back();
  return true;
}

void TextBuffer::ClearHistory() {
  undo_.clear();
  redo_.clear();
  historyBytes_ = 0;
  openRun_ = Run::kNone;
}

// Closes Backspace and Delete runs as well, so the next recorded change opens a step of its own.
void TextBuffer::BreakTypingRun() { openRun_ = Run::kNone; }

}  // namespace wrenna::text
