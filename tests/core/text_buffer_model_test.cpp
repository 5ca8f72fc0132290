// The text buffer against a plain byte-string model: random edits, selections, undo and redo,
// checked after every step.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/text/text_buffer.h"

namespace wrenna::text {
namespace {

// The unsigned parameter matters: a byte such as 0x82 from a std::string may be a negative char,
// and would then miss these ranges.
bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool Trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Character starts of text, walked from its start: isStart[i] for 0 <= i <= size.
std::vector<bool> CharStarts(const std::string& text) {
  std::vector<bool> isStart(text.size() + 1, false);
  for (size_t i = 0; i <= text.size();) {
    isStart[i] = true;
    if (i == text.size()) break;
    // Whether a byte starts a character depends on all bytes before it, since 0x81 is both lead
    // and trail: 82 81 40 gives starts 0, 2 and 3. A lead byte at the end or before a non-trail
    // byte stands alone.
    const bool pair = Lead(text[i]) && i + 1 < text.size() && Trail(text[i + 1]);
    i += pair ? 2 : 1;
  }
  return isStart;
}

// Line starts of text: after every CR LF, lone CR and lone LF.
std::vector<size_t> LineStarts(const std::string& text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    // Stepping onto the LF makes CR LF count once: "a\r\nb\rc" gives starts 0, 3 and 5.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\r' || text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

// The model: the text and its history as whole snapshots.
struct Model {
  std::string text;
  // The anchor may lie behind the caret, so edits use From() and To() for the ordered range.
  size_t anchor = 0, caret = 0;
  std::vector<std::string> undo, redo;
  // The newest step may grow: a run of typing that ends at runEnd (runEndsWord: with a word
  // end), or a run of Backspaces or Deletes whose step changed the text at runEnd.
  enum Run { kNone, kTyping, kBackspace, kDelete } run = kNone;
  bool runEndsWord = false;
  size_t runEnd = 0;
  size_t limit = 0;

  size_t From() const { return std::min(anchor, caret); }
  size_t To() const { return std::max(anchor, caret); }
  // Must run before the text changes, because it saves the state that undo returns to.
  void Record() {
    undo.push_back(text);
    redo.clear();
  }
};

// Applies the same random operation to the buffer and to the model, then compares the two. The
// model predicts text, history and selection itself, except after Undo and Redo, where it takes
// over the buffer's selection, and in SetText, where it takes over the text the buffer kept.
class ModelRun {
 public:
  explicit ModelRun(unsigned seed) : rng_(seed), buffer_(0) {
    // A limit of 120 to 319 bytes is small enough for insertions to run into it.
    model_.limit = 120 + rng_() % 200;
    buffer_.SetLimit(model_.limit);
    buffer_.SetClock([]() -> std::uint64_t { return 0; });  // no pause ends a run
  }

  // The thresholds are percentages: typing takes 30 of 100 and SetText just 1, as it wipes the
  // history that the other operations need to build up.
  void Step() {
    const unsigned op = rng_() % 100;
    if (op < 30) ReplaceSelection(UndoMode::kTyping);
    else if (op < 42) ReplaceSelection(UndoMode::kNewStep);
    else if (op < 45) ReplaceSelection(UndoMode::kForgetAll);
    else if (op < 62) Select();
    else if (op < 70) Delete(true);
    else if (op < 76) Delete(false);
    else if (op < 86) Undo();
    else if (op < 94) Redo();
    else if (op < 95) SetText();
    else if (op < 97) buffer_.BreakTypingRun(), model_.run = Model::kNone;
    else Select(), ReplaceSelection(UndoMode::kTyping);
    Check();
  }

 private:
  std::string RandomBytes(size_t most) {
    static const unsigned char kAlphabet[] = {'a',  'b',  ' ',  '\r', '\n', '\r', '\n', 0x82, 0x81, 0xE0,
                                              0xFC, 0xA0, 0x40, 0x7F, 0x80, 0xFD, 0xB1, 0x9F, 0x61};
    std::string bytes;
    const size_t length = rng_() % (most + 1);
    for (size_t i = 0; i < length; ++i) bytes += static_cast<char>(kAlphabet[rng_() % sizeof kAlphabet]);
    // About one string in twenty gets a NUL, at which the buffer is expected to stop reading; the
    // callers cut their own copy there too.
    if (rng_() % 20 == 0) bytes.insert(bytes.begin() + static_cast<long>(rng_() % (bytes.size() + 1)), '\0');
    return bytes;
  }

  // Goes up to two past the end, so that clamping is exercised as well.
  size_t RandomOffset() { return rng_() % (model_.text.size() + 3); }

  void ReplaceSelection(UndoMode mode) {
    std::string bytes = RandomBytes(mode == UndoMode::kTyping ? 2 : 12);
    bool cut = false;
    const size_t inserted = buffer_.ReplaceSelection(bytes, mode, &cut);
    // Without a NUL, find gives npos and substr keeps the whole string.
    bytes = bytes.substr(0, bytes.find('\0'));
    const size_t from = model_.From(), to = model_.To();
    const size_t kept = model_.text.size() - (to - from);
    ASSERT_LE(inserted, bytes.size());
    ASSERT_EQ(cut, inserted < bytes.size());
    if (cut) {
      // Cut on a character start of the inserted bytes, outside CR LF, with no room for more.
      const std::vector<bool> starts = CharStarts(bytes);
      ASSERT_TRUE(starts[inserted]);
      ASSERT_FALSE(inserted > 0 && bytes[inserted - 1] == '\r' && bytes[inserted] == '\n');
      size_t next = inserted + 1;
      while (!starts[next]) ++next;
      if (bytes[inserted] == '\r' && inserted + 1 < bytes.size() && bytes[inserted + 1] == '\n') next = inserted + 2;
      // The next larger cut must not fit either. With limit 120, 118 bytes kept and "a" plus a
      // two-byte character to insert, only "a" goes in: next is 3, and 118 + 3 exceeds 120.
      ASSERT_GT(kept + next, model_.limit);
    }
    // Inserting nothing at a bare caret is no edit: redo and a running typing step survive, and
    // only kForgetAll still drops the history.
    if (from == to && inserted == 0) {
      if (mode == UndoMode::kForgetAll) {
        model_.undo.clear();
        model_.redo.clear();
        model_.run = Model::kNone;
      }
      return;
    }
    const std::string typed = bytes.substr(0, inserted);
    // Typing joins the newest undo step only at a bare caret exactly where the run ended. After a
    // word end it must also begin with a character that EndsUndoWord accepts, otherwise a new step
    // starts.
    const bool merges = mode == UndoMode::kTyping && model_.run == Model::kTyping && from == to &&
                        from == model_.runEnd && (!model_.runEndsWord || EndsUndoWord(typed.data(), typed.size(), 0));
    if (mode == UndoMode::kForgetAll) {
      model_.undo.clear();
      model_.redo.clear();
    } else if (!merges) {
      model_.Record();
    }
    // A merged insertion skips Record(), so redo has to be cleared here as well.
    model_.redo.clear();
    model_.text = model_.text.substr(0, from) + bytes.substr(0, inserted) + model_.text.substr(to);
    model_.run = mode == UndoMode::kTyping ? Model::kTyping : Model::kNone;
    model_.runEnd = from + inserted;
    if (!typed.empty()) {
      // The word-end test needs the start of the last whole character, which may be two bytes
      // long.
      size_t last = 0;
      const std::vector<bool> starts = CharStarts(typed);
      for (size_t i = 0; i < typed.size(); ++i)
        if (starts[i]) last = i;
      model_.runEndsWord = EndsUndoWord(typed.data(), typed.size(), last);
    } else {
      model_.runEndsWord = false;
    }
    // Inserted bytes can pair with what follows: 82 put before 40 forms one character, so the
    // caret moves from 1 to 2. runEnd stays at 1, so typing at the new caret starts a new step.
    model_.anchor = model_.caret = SnapUp(from + inserted);
  }

  // Both snaps clamp first and then stop at the latest at 0 or at the text's end, which CharStarts
  // marks as starts.
  size_t SnapDown(size_t offset) const {
    const std::vector<bool> starts = CharStarts(model_.text);
    offset = std::min(offset, model_.text.size());
    while (!starts[offset]) --offset;
    return offset;
  }
  size_t SnapUp(size_t offset) const {
    const std::vector<bool> starts = CharStarts(model_.text);
    offset = std::min(offset, model_.text.size());
    while (!starts[offset]) ++offset;
    return offset;
  }

  void Select() {
    size_t anchor = RandomOffset(), caret = rng_() % 3 == 0 ? anchor : RandomOffset();
    buffer_.Select(anchor, caret);
    anchor = std::min(anchor, model_.text.size());
    caret = std::min(caret, model_.text.size());
    // A bare caret moves back to a character start, while a range widens outwards at both ends. In
    // 61 82 40, selecting 2 to 2 gives 1 to 1, and 2 to 3 gives 1 to 3.
    if (anchor == caret) anchor = caret = SnapDown(caret);
    else if (anchor < caret) anchor = SnapDown(anchor), caret = SnapUp(caret);
    else anchor = SnapUp(anchor), caret = SnapDown(caret);
    // Selecting the place already selected leaves the run open.
    if (anchor != model_.anchor || caret != model_.caret) model_.run = Model::kNone;
    model_.anchor = anchor;
    model_.caret = caret;
  }

  void Delete(bool backward) {
    backward ? buffer_.DeleteBackward() : buffer_.DeleteForward();
    const std::string& t = model_.text;
    size_t from = model_.From(), to = model_.To();
    if (from == to && backward && from > 0) {
      from = SnapDown(from - 1);
      // CR LF goes as one unit, although its two bytes are separate characters to SnapDown.
      if (to >= 2 && t[to - 1] == '\n' && t[to - 2] == '\r') from = to - 2;
    } else if (from == to && !backward && to < t.size()) {
      to = (t[to] == '\r' && to + 1 < t.size() && t[to + 1] == '\n') ? to + 2 : SnapUp(to + 1);
    }
    if (from == to) return;
    const Model::Run run = backward ? Model::kBackspace : Model::kDelete;
    const bool selected = model_.From() != model_.To();
    // Backspaces at 4 and then 3 continue one step, since the second removal ends where the first
    // began; repeated Deletes stay at the same offset. Removing a selection is a step of its own.
    if (selected || model_.run != run || model_.runEnd != (backward ? to : from)) model_.Record();
    else model_.redo.clear();
    model_.run = selected ? Model::kNone : run;
    model_.runEnd = from;
    model_.text = t.substr(0, from) + t.substr(to);
    // Removing bytes can join a lead byte with a trail byte, and here the caret goes before the
    // new character, not behind it as after an insertion.
    model_.anchor = model_.caret = SnapDown(from);
  }

  void Undo() {
    ASSERT_EQ(buffer_.Undo(), !model_.undo.empty());
    if (model_.undo.empty()) return;
    // The current text moves to redo before it is overwritten, so Redo can mirror these steps.
    model_.redo.push_back(model_.text);
    model_.text = model_.undo.back();
    model_.undo.pop_back();
    model_.run = Model::kNone;
    model_.anchor = buffer_.Anchor();  // checked against the invariants below
    model_.caret = buffer_.Caret();
  }

  void Redo() {
    ASSERT_EQ(buffer_.Redo(), !model_.redo.empty());
    if (model_.redo.empty()) return;
    model_.undo.push_back(model_.text);
    model_.text = model_.redo.back();
    model_.redo.pop_back();
    model_.run = Model::kNone;
    model_.anchor = buffer_.Anchor();
    model_.caret = buffer_.Caret();
  }

  void SetText() {
    // Up to 40 bytes over the limit, so that some texts get cut.
    std::string bytes = RandomBytes(model_.limit + 40);
    const bool whole = buffer_.SetText(bytes);
    bytes = bytes.substr(0, bytes.find('\0'));
    // The cut point is taken from the buffer; what is checked is that the kept text is a prefix
    // within the limit.
    const std::string kept(buffer_.Text());
    ASSERT_EQ(whole, kept.size() == bytes.size());
    ASSERT_LE(kept.size(), model_.limit);
    ASSERT_EQ(bytes.substr(0, kept.size()), kept);
    model_.text = kept;
    model_.undo.clear();
    model_.redo.clear();
    model_.run = Model::kNone;
    model_.anchor = model_.caret = 0;
  }

  void Check() {
    const std::string& text = model_.text;
    ASSERT_EQ(buffer_.Text(), text);
    ASSERT_EQ(buffer_.Length(), text.size());
    const std::vector<size_t> starts = LineStarts(text);
    ASSERT_EQ(buffer_.LineCount(), starts.size());
    for (size_t line = 0; line < starts.size(); ++line) {
      ASSERT_EQ(buffer_.LineStart(line), starts[line]) << line;
      // A line's length leaves out its break: one byte for a lone CR or LF, two for CR LF.
      size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
      if (end > starts[line] && text[end - 1] == '\n') --end;
      if (end > starts[line] && text[end - 1] == '\r' && line + 1 < starts.size()) --end;
      ASSERT_EQ(buffer_.LineLength(line), end - starts[line]) << line;
    }
    size_t line = 0;
    // Covers each offset including the end; one between CR and LF still belongs to the line they
    // close.
    for (size_t offset = 0; offset <= text.size(); ++offset) {
      while (line + 1 < starts.size() && starts[line + 1] <= offset) ++line;
      ASSERT_EQ(buffer_.LineOfOffset(offset), line) << offset;
    }
    const std::vector<bool> charStarts = CharStarts(text);
    ASSERT_TRUE(charStarts[buffer_.Anchor()]);
    ASSERT_TRUE(charStarts[buffer_.Caret()]);
    ASSERT_EQ(buffer_.Anchor(), model_.anchor);
    ASSERT_EQ(buffer_.Caret(), model_.caret);
    ASSERT_EQ(buffer_.CanUndo(), !model_.undo.empty());
    ASSERT_EQ(buffer_.CanRedo(), !model_.redo.empty());
    // A changed text must raise the revision; an unchanged one may keep it or not.
    if (text != lastText_) {
      ASSERT_GT(buffer_.Revision(), lastRevision_);
    }
    lastText_ = text;
    lastRevision_ = buffer_.Revision();
  }

  std::mt19937 rng_;
  TextBuffer buffer_;
  Model model_;
  std::string lastText_;
  unsigned long long lastRevision_ = 0;
};

TEST(TextBufferModel, RandomOperationsMatchPlainString) {
  for (unsigned seed : {1u, 7u, 20261220u, 424242u}) {
    SCOPED_TRACE(seed);
    ModelRun run(seed);
    // A failed ASSERT only leaves the function it is in, so the loop itself has to stop; the
    // traces then name the seed and step to replay.
    for (int step = 0; step < 5000 && !testing::Test::HasFatalFailure(); ++step) {
      SCOPED_TRACE(step);
      run.Step();
    }
  }
}

}  // namespace
}  // namespace wrenna::text
