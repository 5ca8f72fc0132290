// Fuzzes the text buffer with a sequence of operations decoded from the input, checked after
// every step against a plain byte string with whole-text snapshots for undo: the text, its
// lines, the selection on character starts, the undo and redo state, and the limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/sjis.h"
#include "core/text/text_buffer.h"
#include "core/text/words.h"
#include "fuzz_input.h"

namespace {

using wrenna::fuzz::FuzzInput;
using wrenna::text::TextBuffer;
using wrenna::text::UndoMode;

bool Pair(const std::string& s, size_t i) {
  return wrenna::text::IsLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size() &&
         wrenna::text::IsTrailByte(static_cast<uint8_t>(s[i + 1]));
}
bool CrLf(const std::string& s, size_t i) { return s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'; }

// starts[i]: whether offset i (0..size) starts a character, walking from the text's start.
std::vector<bool> CharStarts(const std::string& s) {
  std::vector<bool> starts(s.size() + 1, false);
  for (size_t i = 0;; i += Pair(s, i) ? 2 : 1) {
    starts[i] = true;
    if (i >= s.size()) break;
  }
  return starts;
}

// Offsets where lines start: 0 and after every CR LF, lone CR and lone LF.
std::vector<size_t> LineStarts(const std::string& s) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < s.size(); ++i) {
    if (CrLf(s, i)) ++i;
    if (s[i] == '\r' || s[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

// The longest prefix of bytes within room made of whole units (a two-byte character, CR LF, a byte).
size_t Fit(const std::string& bytes, size_t room) {
  size_t end = 0;
  while (end < bytes.size()) {
    const size_t unit = CrLf(bytes, end) || Pair(bytes, end) ? 2 : 1;
    if (end + unit > room) break;
    end += unit;
  }
  return end;
}

struct Step {
  std::string text;  // the text on the other side of the step
  size_t offset;     // where the step changed the text
  size_t removed;    // bytes the step took away there
  size_t inserted;   // bytes it put in
};

class Model {
 public:
  explicit Model(size_t limit) : buffer_(limit), limit_(limit == 0 ? TextBuffer::kLargestLimit : limit) {
    buffer_.SetClock([]() -> uint64_t { return 0; });  // no pause ends a run
  }

  void Run(FuzzInput& input) {
    for (int steps = 0; input.Left() > 0 && steps < 400; ++steps) {
      const uint8_t op = input.Byte();
      switch (op % 12) {
        case 0:
        case 1:
        case 2: Replace(input.Bytes(1 + op / 128), UndoMode::kTyping); break;
        case 3: Replace(input.Counted(), UndoMode::kNewStep); break;
        case 4: Replace(input.Counted(), UndoMode::kForgetAll); break;
        case 5: Select(input.Below(text_.size() + 2), (op & 16) ? input.Below(text_.size() + 2) : SIZE_MAX); break;
        case 6: Delete(true); break;
        case 7: Delete(false); break;
        case 8: MoveStep(true); break;
        case 9: MoveStep(false); break;
        case 10:
          SetText((op & 16) ? input.Bytes(input.Below(limit_ < 600 ? limit_ + 20 : 600)) : input.Counted());
          break;
        default:
          if (op & 16) {
            SetLimit(input.Below(300));
          } else {
            buffer_.BreakTypingRun();
            run_ = kNone;
          }
      }
      Check(input.Byte());
    }
  }

 private:
  size_t SnapDown(size_t offset) const {
    const std::vector<bool> starts = CharStarts(text_);
    offset = std::min(offset, text_.size());
    while (!starts[offset]) --offset;
    return offset;
  }
  size_t SnapUp(size_t offset) const {
    const std::vector<bool> starts = CharStarts(text_);
    offset = std::min(offset, text_.size());
    while (!starts[offset]) ++offset;
    return offset;
  }

  void Replace(std::string bytes, UndoMode mode) {
    bool cut = false;
    const size_t inserted = buffer_.ReplaceSelection(bytes, mode, &cut);
    bytes = bytes.substr(0, bytes.find('\0'));
    const size_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    const size_t kept = text_.size() - (to - from);
    const size_t expected = Fit(bytes, limit_ > kept ? limit_ - kept : 0);
    FUZZ_CHECK(inserted == expected);
    FUZZ_CHECK(cut == (inserted < bytes.size()));
    FUZZ_CHECK(inserted == 0 || kept + inserted <= limit_);  // the limit is never passed
    if (from == to && inserted == 0) {
      if (mode == UndoMode::kForgetAll) {  // a replacement that cannot be undone forgets all even so
        undo_.clear();
        redo_.clear();
        run_ = kNone;
      }
      return;
    }
    const std::string typed = bytes.substr(0, inserted);
    const bool merges = mode == UndoMode::kTyping && run_ == kTyping && from == to && from == runEnd_ &&
                        (!runEndsWord_ || wrenna::text::EndsUndoWord(typed.data(), typed.size(), 0));
    if (mode == UndoMode::kForgetAll) {
      undo_.clear();
    } else if (merges) {
      undo_.back().inserted += inserted;
    } else {
      undo_.push_back({text_, from, to - from, inserted});
    }
    redo_.clear();
    text_ = text_.substr(0, from) + bytes.substr(0, inserted) + text_.substr(to);
    run_ = mode == UndoMode::kTyping ? kTyping : kNone;
    runEnd_ = from + inserted;
    runEndsWord_ = false;
    if (!typed.empty()) {
      const std::vector<bool> starts = CharStarts(typed);
      size_t last = typed.size() - 1;
      while (!starts[last]) --last;
      runEndsWord_ = wrenna::text::EndsUndoWord(typed.data(), typed.size(), last);
    }
    anchor_ = caret_ = SnapUp(from + inserted);
  }

  // caret SIZE_MAX: an empty selection at anchor.
  void Select(size_t anchor, size_t caret) {
    if (caret == SIZE_MAX) caret = anchor;
    buffer_.Select(anchor, caret);
    ModelSelect(anchor, caret);
  }
  void ModelSelect(size_t anchor, size_t caret) {
    anchor = std::min(anchor, text_.size());
    caret = std::min(caret, text_.size());
    if (anchor == caret) {
      anchor = caret = SnapDown(caret);
    } else if (anchor < caret) {
      anchor = SnapDown(anchor), caret = SnapUp(caret);
    } else {
      anchor = SnapUp(anchor), caret = SnapDown(caret);
    }
    if (anchor != anchor_ || caret != caret_) run_ = kNone;
    anchor_ = anchor;
    caret_ = caret;
  }

  void Delete(bool backward) {
    backward ? buffer_.DeleteBackward() : buffer_.DeleteForward();
    size_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    if (from == to && backward && from > 0) {
      from = (to >= 2 && text_[to - 1] == '\n' && text_[to - 2] == '\r') ? to - 2 : SnapDown(to - 1);
    } else if (from == to && !backward && to < text_.size()) {
      to = CrLf(text_, to) ? to + 2 : SnapUp(to + 1);
    }
    if (from == to) return;
    const RunKind run = backward ? kBackspace : kDelete;
    const bool selected = anchor_ != caret_;
    if (selected || run_ != run || runEnd_ != (backward ? to : from)) {
      undo_.push_back({text_, from, to - from, 0});
    } else {  // the run grows: its step now starts at from and removed these bytes too
      undo_.back().offset = from;
      undo_.back().removed += to - from;
    }
    redo_.clear();
    run_ = selected ? kNone : run;
    runEnd_ = from;
    text_ = text_.substr(0, from) + text_.substr(to);
    anchor_ = caret_ = SnapDown(from);
  }

  // Undo (undoing) or Redo: the step moves to the other stack, its restored bytes selected.
  void MoveStep(bool undoing) {
    std::vector<Step>& from = undoing ? undo_ : redo_;
    std::vector<Step>& to = undoing ? redo_ : undo_;
    FUZZ_CHECK((undoing ? buffer_.Undo() : buffer_.Redo()) == !from.empty());
    if (from.empty()) return;
    Step step = from.back();
    from.pop_back();
    std::swap(step.text, text_);
    to.push_back(step);
    ModelSelect(step.offset, step.offset + (undoing ? step.removed : step.inserted));
    run_ = kNone;
  }

  void SetText(std::string bytes) {
    const bool whole = buffer_.SetText(bytes);
    bytes = bytes.substr(0, bytes.find('\0'));
    text_ = bytes.substr(0, Fit(bytes, limit_));
    FUZZ_CHECK(whole == (text_.size() == bytes.size()));
    FUZZ_CHECK(!buffer_.Modified());
    undo_.clear();
    redo_.clear();
    run_ = kNone;
    anchor_ = caret_ = 0;
  }

  void SetLimit(size_t limit) {
    buffer_.SetLimit(limit);
    limit_ = limit == 0 ? TextBuffer::kLargestLimit : limit;
    FUZZ_CHECK(buffer_.Limit() == limit_);
  }

  void Check(uint8_t probe) {
    FUZZ_CHECK(buffer_.Text() == text_);
    const std::vector<size_t> lines = LineStarts(text_);
    FUZZ_CHECK(buffer_.LineCount() == lines.size());
    for (size_t line = 0; line < lines.size(); ++line) {
      FUZZ_CHECK(buffer_.LineStart(line) == lines[line]);
      FUZZ_CHECK(buffer_.LineOfOffset(lines[line]) == line);
      if (lines[line] > 0) FUZZ_CHECK(buffer_.LineOfOffset(lines[line] - 1) == line - 1);
    }
    const std::vector<bool> starts = CharStarts(text_);
    FUZZ_CHECK(buffer_.Anchor() == anchor_ && buffer_.Caret() == caret_);
    FUZZ_CHECK(starts[buffer_.Anchor()] && starts[buffer_.Caret()]);
    FUZZ_CHECK(buffer_.CanUndo() == !undo_.empty() && buffer_.CanRedo() == !redo_.empty());

    // Character steps and word boundaries from an offset the input picks stay on character starts.
    const size_t at = text_.empty() ? 0 : probe % (text_.size() + 1);
    const size_t next = buffer_.NextCharStart(at), prev = buffer_.PrevCharStart(at);
    FUZZ_CHECK(next <= text_.size() && starts[next] && (next > at || at == text_.size()));
    FUZZ_CHECK(prev <= at && starts[prev] && (prev < at || at == 0));
    FUZZ_CHECK(buffer_.SnapDown(at) == SnapDown(at));
    if (starts[at]) {
      const size_t left = wrenna::text::WordStartBefore(buffer_, at);
      const size_t right = wrenna::text::WordEndAfter(buffer_, at);
      const auto word = wrenna::text::WordAt(buffer_, at);
      FUZZ_CHECK(left <= at && starts[left] && right >= at && right <= text_.size() && starts[right]);
      FUZZ_CHECK(word.first <= word.second && word.second <= text_.size() && starts[word.first] && starts[word.second]);
    }
  }

  TextBuffer buffer_;
  size_t limit_;
  std::string text_;
  size_t anchor_ = 0, caret_ = 0;
  std::vector<Step> undo_, redo_;
  // The newest undo step may grow: a run of typing that ends at runEnd_ (runEndsWord_: with a
  // word end), or a run of Backspaces or Deletes whose step changed the text at runEnd_.
  enum RunKind { kNone, kTyping, kBackspace, kDelete } run_ = kNone;
  bool runEndsWord_ = false;
  size_t runEnd_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t limitChoice = input.Byte();
  Model model(limitChoice < 16 ? 0 : limitChoice);
  model.Run(input);
  return 0;
}
