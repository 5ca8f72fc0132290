#pragma once
// The text component's document: bytes, line-start index, selection and undo, free of the
// platform. Every change goes through one insert path and one delete path (Insert, Erase),
// which keep the line index and the undo history in step.
//
// Bytes are kept exactly as given (any value but NUL). CR LF, a lone CR and a lone LF each end
// one line. Offsets are byte offsets; the selection's ends always lie on character starts
// (see sjis.h).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrenna::text {

// One change, as the undo history records it: at `offset`, `removed` gave way to `inserted`.
struct Change {
  size_t offset = 0;
  std::string removed;
  std::string inserted;
};

// How a change joins the history.
enum class UndoMode {
  kNewStep,    // a step of its own
  kTyping,     // typed characters: a run of typing merges into one step, word by word (below)
  kForgetAll,  // not undoable: the change is made and the whole history is cleared
};

// How long a pause in typing ends the run, in milliseconds.
inline constexpr std::uint64_t kTypingPauseMs = 1000;

// A clock in milliseconds for the typing pause; any start will do.
using MillisecondClock = std::uint64_t (*)();

// Whether the character at pos (< length) ends a word for undo: a space, a tab, the ideographic
// space, CR, LF, and 、。！？ in their full- and half-width forms.
bool EndsUndoWord(const char* bytes, size_t length, size_t pos);

class TextBuffer {
 public:
  // limit: the most bytes the text may hold (an insertion is cut to fit; see Insert).
  explicit TextBuffer(size_t limit = 30000);

  // The limit SetLimit(0) stands for.
  static constexpr size_t kLargestLimit = 0x7FFFFFFE;

  // --- Text ---------------------------------------------------------------------------------
  size_t Length() const;
  // The whole text (contiguous; valid until the next change).
  std::string_view Text() const;
  // Bytes [from, from + count) copied into out; returns the count copied (clamped to the text).
  size_t CopyRange(size_t from, size_t count, char* out) const;
  // Replaces the whole text (bytes up to any NUL), cut to the limit; clears the history and
  // the modified flag; selection at 0. Returns false when the text had to be cut.
  bool SetText(std::string_view bytes);

  size_t Limit() const;
  // Sets the limit (0 means the largest the component allows). The text is not cut.
  void SetLimit(size_t limit);

  // --- Lines --------------------------------------------------------------------------------
  // Number of lines, at least 1: the line ends plus one.
  size_t LineCount() const;
  // Offset of the first byte of a line; line < LineCount().
  size_t LineStart(size_t line) const;
  // Length of a line without its line end.
  size_t LineLength(size_t line) const;
  // The line that holds offset (offset == Length() gives the last line).
  size_t LineOfOffset(size_t offset) const;

  // --- Characters ---------------------------------------------------------------------------
  // The character start at or before offset / the next character start after offset (a line
  // end CR LF counts as one step), clamped to [0, Length()].
  size_t SnapDown(size_t offset) const;
  size_t NextCharStart(size_t offset) const;
  size_t PrevCharStart(size_t offset) const;

  // --- Selection ----------------------------------------------------------------------------
  // anchor: the fixed end; caret: the moving end. Both on character starts, <= Length().
  size_t Anchor() const { return anchor_; }
  size_t Caret() const { return caret_; }
  size_t SelectionStart() const;
  size_t SelectionEnd() const;
  bool HasSelection() const { return anchor_ != caret_; }
  // Sets the selection; each end is clamped to the text and snapped outward to character
  // starts (the lower end down, the higher end up).
  void Select(size_t anchor, size_t caret);

  // --- Changes ------------------------------------------------------------------------------
  // Replaces the selection with bytes (up to any NUL), cut to fit the limit (never inside a
  // two-byte character); the caret ends after the inserted bytes, nothing selected (should
  // their last byte pair with the byte after them, after that character).
  // Returns the number of bytes inserted; *cut (if given) tells whether bytes were dropped.
  size_t ReplaceSelection(std::string_view bytes, UndoMode mode, bool* cut = nullptr);
  // The range [from, to) DeleteBackward / DeleteForward remove: the selection, or with none the
  // character before / after the caret (empty at the start / end of the text).
  std::pair<size_t, size_t> BackwardDeletion() const;
  std::pair<size_t, size_t> ForwardDeletion() const;
  // Deletes the selection, or with none the character before / after the caret. A run of
  // Backspaces (or of Deletes) with nothing selected, each where the last one left the caret,
  // is one undo step.
  void DeleteBackward();
  void DeleteForward();

  // --- Undo ---------------------------------------------------------------------------------
  bool CanUndo() const;
  bool CanRedo() const;
  // Takes back / makes again one step; the selection covers the restored text. False when
  // there is no step.
  bool Undo();
  bool Redo();
  void ClearHistory();
  // Ends a run of typing (or of Backspaces or Deletes), so that the next typed character starts
  // a new step. A run also ends by itself: at a selection change or caret move, when a
  // character that is not a word end follows one that is (so each word, with the spaces or
  // punctuation after it, is a step), and after a pause of kTypingPauseMs.
  void BreakTypingRun();
  // The clock the typing pause is measured with (the system's steady clock unless a test
  // gives another).
  void SetClock(MillisecondClock clock) { clock_ = clock; }

  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // A counter that grows with every change of the text (for views that cache layout).
  unsigned long long Revision() const { return revision_; }

  // The bound of the history: the oldest steps are dropped while the steps (undo and redo)
  // hold more than kHistoryBytes or there are more than kHistorySteps undo steps; the newest
  // step is always kept. 16 MiB holds about 140 select-all + paste steps of a full document.
  static constexpr size_t kHistoryBytes = size_t{16} << 20;
  static constexpr size_t kHistorySteps = 10000;
  // The memory the history holds now, as counted against kHistoryBytes.
  size_t HistoryBytes() const { return historyBytes_; }

 private:
  // The one insert path and the one delete path. Their callers reserve all the room they need
  // first (text, line index, record), so these never allocate; with a record given they also
  // append what they insert or remove to it.
  void Insert(size_t offset, std::string_view bytes, Change* record);
  void Erase(size_t offset, size_t count, Change* record);

  // The kind of run the newest undo step is, while it may still grow.
  enum class Run { kNone, kTyping, kBackspace, kDelete };

  // Replaces [from, to) with bytes as one change joining the history as mode says; the change
  // is of the kind run (kNone: none that groups), joins the open run when JoinsOpenRun says so,
  // and leaves its own kind of run open. Every undo step is made and grown here.
  void ReplaceRange(size_t from, size_t to, std::string_view bytes, UndoMode mode, Run run);
  // Whether a change of kind run grows the newest step: typing at the open typing run's end,
  // a Backspace just before / a Delete just at the open run's place.
  bool JoinsOpenRun(size_t from, size_t to, std::string_view bytes, Run run) const;
  // Deletes range (nothing when it is empty) as a change of kind run, or of none when there is
  // a selection; the caret ends at its start.
  void DeleteRange(std::pair<size_t, size_t> range, Run run);
  // Whether offset p (1 <= p <= Length()) starts a line, judged from the bytes around it.
  bool StartsLineAt(size_t p) const;
  // Brings the line index up to date after a change: the entries at old offsets [lo, oldHigh]
  // go, those above move by newHigh - oldHigh, and new offsets [lo, newHigh] are judged afresh.
  void ReindexLines(size_t lo, size_t oldHigh, size_t newHigh);
  // The character start at or after offset.
  size_t SnapUp(size_t offset) const;
  // Takes the newest step of from back (undoing) or makes it again, selects the text it
  // restores and moves the step onto to. False when from is empty.
  bool MoveStep(std::deque<Change>& from, std::deque<Change>& to, bool undoing);
  // Drops the oldest undo steps until the history is within its bound again.
  void TrimHistory();
  // Drops the steps that could be made again (a new change ends them).
  void DropRedo();

  std::string bytes_;               // the text; never holds NUL
  std::vector<size_t> lineStarts_;  // lineStarts_[0] == 0; one entry per line, ascending
  size_t limit_;                    // 1 <= limit_ <= kLargestLimit
  size_t anchor_ = 0, caret_ = 0;   // on character starts, <= bytes_.size()
  std::deque<Change> undo_, redo_;  // oldest first; the oldest steps are dropped at the bound
  size_t historyBytes_ = 0;         // StepCost summed over undo_ and redo_
  Run openRun_ = Run::kNone;        // the newest undo step is a run of this kind that may grow
  bool runEndsWord_ = false;        // an open typing run's last character ends a word
  std::uint64_t lastTypedAt_ = 0;   // clock_ at the last typed character of the open run
  MillisecondClock clock_;          // never null
  bool modified_ = false;
  unsigned long long revision_ = 0;
};

}  // namespace wrenna::text
