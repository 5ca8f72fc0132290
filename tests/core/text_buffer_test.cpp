// The text buffer: Shift_JIS boundaries, the line index, selection, changes, the limit, undo.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/sjis.h"
#include "core/text/text_buffer.h"
#include "sjis.h"

namespace wrenna::text {
namespace {

using Starts = std::vector<size_t>;

std::vector<size_t> LineStartsOf(const TextBuffer& buffer) {
  std::vector<size_t> starts;
  for (size_t line = 0; line < buffer.LineCount(); ++line) starts.push_back(buffer.LineStart(line));
  return starts;
}

TextBuffer BufferWith(const std::string& bytes, size_t limit = 60000) {
  TextBuffer buffer(limit);
  buffer.SetText(bytes);
  return buffer;
}

struct BoundaryCase {
  std::string bytes;
  Starts charStarts;  // every character start, ascending
};

TEST(ShiftJis, CharacterStartsFollowLeadAndTrailRules) {
  const BoundaryCase cases[] = {
      {"\x82\xA0", {0}},  // あ
      {"a\x82\xA0\x62", {0, 1, 3}},
      {"a\x82", {0, 1}},        // lone lead byte at the end
      {"\x82\n", {0, 1}},       // lead byte before LF
      {"\x82\r\n", {0, 1, 2}},  // lead byte before CR
      {"\x82\x61", {0}},        // 'a' (0x61) is a trail byte
      {"\x81\x3F", {0, 1}},     // below the trail range
      {"\x81\x7F", {0, 1}},     // 0x7F is no trail byte
      {"\x9F\x80", {0}},        // 0x80 is a trail byte
      {"\x80\x40", {0, 1}},     // 0x80 is no lead byte
      {"\xA0\x40", {0, 1}},     // nor is 0xA0
      {"\xA1\x40", {0, 1}},     // half-width katakana stand alone
      {"\xE0\x40", {0}},
      {"\xF0\x40\xFC\xFC", {0, 2}},        // 0xF0-0xFC lead (user-defined area)
      {"\xFD\x40\xFE\xFF", {0, 1, 2, 3}},  // 0xFD-0xFF stand alone
      {"\x81\xFD", {0, 1}},                // 0xFD is no trail byte
      {"\x81\x81\x81", {0, 2}},            // a pair, then a lone lead byte
      {"\x81\x81\x81\x81\x81\x61", {0, 2, 4}},
      {"x\x81\x81\x81\x81\x81\x40", {0, 1, 3, 5}},
  };
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Starts walked;
    for (size_t pos = 0; pos < c.bytes.size(); pos += CharLengthAt(c.bytes.data(), c.bytes.size(), pos))
      walked.push_back(pos);
    EXPECT_EQ(walked, c.charStarts);
    Starts found;
    for (size_t pos = 0; pos < c.bytes.size(); ++pos) {
      const size_t start = CharStartAtOrBefore(c.bytes.data(), c.bytes.size(), 0, pos);
      if (start == pos) found.push_back(pos);
      EXPECT_LE(pos - start, 1u);
    }
    EXPECT_EQ(found, c.charStarts);
    EXPECT_EQ(CharStartAtOrBefore(c.bytes.data(), c.bytes.size(), 0, c.bytes.size()), c.bytes.size());
  }
}

TEST(TextBufferCaret, StepsOverWholeCharactersAndCrLf) {
  const std::string text = "a" + Sjis("あ") + "\r\n" + "\r" + "\x82";  // a あ CRLF CR lone-lead
  const TextBuffer buffer = BufferWith(text);
  const Starts forward = {0, 1, 3, 5, 6, 7};
  size_t pos = 0;
  for (size_t i = 1; i < forward.size(); ++i) EXPECT_EQ(pos = buffer.NextCharStart(pos), forward[i]);
  EXPECT_EQ(buffer.NextCharStart(pos), pos);
  for (size_t i = forward.size() - 1; i-- > 0;) EXPECT_EQ(pos = buffer.PrevCharStart(pos), forward[i]);
  EXPECT_EQ(buffer.PrevCharStart(0), 0u);
  EXPECT_EQ(buffer.SnapDown(2), 1u);  // inside あ
  EXPECT_EQ(buffer.NextCharStart(2), 3u);
  EXPECT_EQ(buffer.PrevCharStart(2), 1u);
  EXPECT_EQ(buffer.NextCharStart(4), 5u);  // between CR and LF
}

TEST(TextBufferSelection, SnapsOutwardToCharacterStarts) {
  TextBuffer buffer = BufferWith("a" + Sjis("あい") + "b");  // starts 0 1 3 5 6
  struct {
    size_t anchor, caret, wantAnchor, wantCaret;
  } cases[] = {
      {2, 4, 1, 5}, {4, 2, 5, 1}, {2, 2, 1, 1}, {0, 99, 0, 6}, {99, 99, 6, 6}, {3, 5, 3, 5},
  };
  for (const auto& c : cases) {
    buffer.Select(c.anchor, c.caret);
    EXPECT_EQ(buffer.Anchor(), c.wantAnchor) << c.anchor << "," << c.caret;
    EXPECT_EQ(buffer.Caret(), c.wantCaret) << c.anchor << "," << c.caret;
  }
}

struct LinesCase {
  const char* name;
  std::string bytes;
  Starts starts;
  std::vector<size_t> lengths;
};

TEST(TextBufferLines, EachKindOfLineEndEndsOneLine) {
  const LinesCase cases[] = {
      {"empty", "", {0}, {0}},
      {"CR LF", "ab\r\ncd", {0, 4}, {2, 2}},
      {"CR", "ab\rcd", {0, 3}, {2, 2}},
      {"LF", "ab\ncd", {0, 3}, {2, 2}},
      {"LF CR", "ab\n\rcd", {0, 3, 4}, {2, 0, 2}},
      {"CR CR LF", "ab\r\r\ncd", {0, 3, 5}, {2, 0, 2}},
      {"trailing CR", "ab\r", {0, 3}, {2, 0}},
      {"trailing CR LF", "ab\r\n", {0, 4}, {2, 0}},
      {"LF LF", "\n\n", {0, 1, 2}, {0, 0, 0}},
      {"lead byte before CR", "\x82\r\n\x82", {0, 3}, {1, 1}},
      {"mixed", "a\r\nb\rc\nd\n\re\r\r\n", {0, 3, 5, 7, 9, 10, 12, 14}, {1, 1, 1, 1, 0, 1, 0, 0}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TextBuffer buffer = BufferWith(c.bytes);
    EXPECT_EQ(LineStartsOf(buffer), c.starts);
    for (size_t line = 0; line < c.lengths.size(); ++line) EXPECT_EQ(buffer.LineLength(line), c.lengths[line]);
    for (size_t line = 0; line < c.starts.size(); ++line) {
      EXPECT_EQ(buffer.LineOfOffset(c.starts[line]), line);
      if (c.starts[line] > 0) {
        EXPECT_EQ(buffer.LineOfOffset(c.starts[line] - 1), line - 1);
      }
    }
    EXPECT_EQ(buffer.LineOfOffset(c.bytes.size()), c.starts.size() - 1);
  }
}

struct EditCase {
  const char* name;
  std::string before;
  size_t from, to;
  std::string inserted;
  Starts starts;  // line starts afterwards
};

TEST(TextBufferLines, EditsThatSplitOrJoinCrLfReindex) {
  const EditCase cases[] = {
      {"insert between CR and LF", "a\r\nb", 2, 2, "x", {0, 2, 4}},
      {"insert LF between CR and LF", "a\r\nb", 2, 2, "\n", {0, 3, 4}},
      {"delete the LF of CR LF", "a\r\nb", 2, 3, "", {0, 2}},
      {"delete the CR of CR LF", "a\r\nb", 1, 2, "", {0, 2}},
      {"LF after a lone CR joins it", "a\rb", 2, 2, "\n", {0, 3}},
      {"CR before a lone LF joins it", "a\nb", 1, 1, "\r", {0, 3}},
      {"delete between CR and LF joins them", "a\rx\nb", 2, 3, "", {0, 3}},
      {"LF at the end after a trailing CR", "a\r", 2, 2, "\n", {0, 3}},
      {"delete from the start", "\r\n\r\nab", 0, 2, "", {0, 2}},
      {"replace a span of lines", "1\n2\r3\r\n4", 1, 6, "\r\r", {0, 2, 4}},
      {"insert lines at the start", "ab\ncd", 0, 0, "\n\r\n", {0, 1, 3, 6}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextBuffer buffer = BufferWith(c.before);
    buffer.Select(c.from, c.to);
    buffer.ReplaceSelection(c.inserted, UndoMode::kNewStep);
    EXPECT_EQ(LineStartsOf(buffer), c.starts);
    buffer.Undo();
    EXPECT_EQ(buffer.Text(), c.before);
    EXPECT_EQ(LineStartsOf(buffer), LineStartsOf(BufferWith(c.before)));
  }
}

TEST(TextBufferDelete, RemovesWholeCharactersAndLineEnds) {
  const std::string a = Sjis("あ");
  struct {
    std::string text;
    size_t caret;
    bool backward;
    std::string after;
    size_t caretAfter;
  } cases[] = {
      {"x" + a + "y", 3, true, "xy", 1}, {"x" + a + "y", 1, false, "xy", 1},
      {"x\r\ny", 3, true, "xy", 1},      {"x\r\ny", 1, false, "xy", 1},
      {"x\n\ry", 3, true, "x\ny", 2},    {"x\x82\ny", 2, true, "x\ny", 1},  // lone lead byte
      {"xy", 0, true, "xy", 0},          {"xy", 2, false, "xy", 2},
  };
  for (const auto& c : cases) {
    TextBuffer buffer = BufferWith(c.text);
    buffer.Select(c.caret, c.caret);
    c.backward ? buffer.DeleteBackward() : buffer.DeleteForward();
    EXPECT_EQ(buffer.Text(), c.after) << testing::PrintToString(c.text) << " at " << c.caret;
    EXPECT_EQ(buffer.Caret(), c.caretAfter);
    EXPECT_FALSE(buffer.HasSelection());
  }
  TextBuffer selected = BufferWith("abcdef");
  selected.Select(4, 1);
  selected.DeleteForward();
  EXPECT_EQ(selected.Text(), "aef");
  EXPECT_EQ(selected.Caret(), 1u);
}

struct LimitCase {
  const char* name;
  size_t limit;
  std::string text;
  size_t from, to;
  std::string inserted;
  size_t wantInserted;
  bool wantCut;
};

TEST(TextBufferLimit, CutsInsertionsOnCharacterBoundaries) {
  const std::string a = Sjis("あ");
  const LimitCase cases[] = {
      {"fits exactly", 5, "abc", 3, 3, "de", 2, false},
      {"one byte too many", 5, "abc", 3, 3, "def", 2, true},
      {"two-byte char not split", 5, "abc", 3, 3, "d" + a, 1, true},
      {"no room for a two-byte char", 4, "abc", 0, 0, a, 0, true},
      {"whole two-byte chars fit", 7, "abc", 1, 1, a + a + a, 4, true},
      {"selection makes room", 4, "abcd", 1, 3, "xyz", 2, true},
      {"selection replaced by nothing", 4, "abcd", 1, 3, "", 0, false},
      {"CR LF not split", 4, "ab", 2, 2, "\r\n\r\n", 2, true},
      {"CR LF does not fit", 3, "ab", 2, 2, "\r\n", 0, true},
      {"lone lead byte is one char", 4, "ab", 2, 2, "x\x82\n", 2, true},
      {"text already over the limit", 2, "abcd", 4, 4, "e", 0, true},
      {"stops at NUL", 60000, "", 0, 0, std::string("ab\0cd", 5), 2, false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextBuffer buffer(60000);
    buffer.SetText(c.text);
    buffer.SetLimit(c.limit);
    buffer.Select(c.from, c.to);
    bool cut = !c.wantCut;
    EXPECT_EQ(buffer.ReplaceSelection(c.inserted, UndoMode::kTyping, &cut), c.wantInserted);
    EXPECT_EQ(cut, c.wantCut);
    const std::string expected = c.text.substr(0, c.from) + c.inserted.substr(0, c.wantInserted) + c.text.substr(c.to);
    EXPECT_EQ(buffer.Text(), expected);
    EXPECT_EQ(buffer.Caret(), c.from + c.wantInserted);
  }
}

TEST(TextBufferLimit, SetTextCutsAndZeroMeansLargest) {
  TextBuffer buffer(3);
  EXPECT_FALSE(buffer.SetText("ab" + Sjis("あ")));
  EXPECT_EQ(buffer.Text(), "ab");
  EXPECT_TRUE(buffer.SetText("abc"));
  EXPECT_TRUE(buffer.SetText(std::string("x\0yz", 4)));
  EXPECT_EQ(buffer.Text(), "x");
  buffer.SetLimit(0);
  EXPECT_EQ(buffer.Limit(), TextBuffer::kLargestLimit);
  EXPECT_EQ(TextBuffer().Limit(), 30000u);
}

TEST(TextBufferLimit, EveryByteButNulIsKept) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  TextBuffer buffer = BufferWith(all + all);
  EXPECT_EQ(buffer.Text(), all + all);
  buffer.Select(255, 255);
  buffer.ReplaceSelection(all, UndoMode::kNewStep);
  EXPECT_EQ(buffer.Text(), all + all + all);
  char copy[300] = {};
  EXPECT_EQ(buffer.CopyRange(765 - 200, 300, copy), 200u);
  EXPECT_EQ(std::string(copy, 200), all.substr(55));
  EXPECT_EQ(buffer.CopyRange(765, 10, copy), 0u);
}

// Types text one byte string at a time, as the window does for each character.
void Type(TextBuffer& buffer, std::initializer_list<const char*> chars) {
  for (const char* c : chars) buffer.ReplaceSelection(c, UndoMode::kTyping);
}

TEST(TextBufferUndo, TypingRunIsOneStepUntilBroken) {
  struct {
    const char* name;
    void (*breakRun)(TextBuffer&);
    size_t steps;
    const char* text;
  } cases[] = {
      {"unbroken", [](TextBuffer&) {}, 1, "abcd"},
      {"BreakTypingRun", [](TextBuffer& b) { b.BreakTypingRun(); }, 2, "abcd"},
      {"caret moved away and back",
       [](TextBuffer& b) {
         b.Select(0, 0);
         b.Select(2, 2);
       },
       2, "abcd"},
      {"backspace", [](TextBuffer& b) { b.DeleteBackward(); }, 3, "acd"},
      {"new step", [](TextBuffer& b) { b.ReplaceSelection("-", UndoMode::kNewStep); }, 3, "ab-cd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextBuffer buffer;
    Type(buffer, {"a", "b"});
    c.breakRun(buffer);
    Type(buffer, {"c", "d"});
    size_t steps = 0;
    EXPECT_EQ(buffer.Text(), c.text);
    while (buffer.Undo()) ++steps;
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(buffer.Text(), "");
    while (buffer.Redo()) {
    }
    EXPECT_EQ(buffer.Text(), c.text);
  }
}

// The clock the typing pause is measured with in these tests.
std::uint64_t g_now = 0;
std::uint64_t FakeNow() { return g_now; }

// Plays keys on a buffer as the window does. Every character of keys (UTF-8) is typed as its
// code page 932 bytes, '\n' as CR LF, except: '<' Backspace, '>' Delete, '^' caret one
// character left, '~' a pause of 1.5 s, '|' an input-method commit (BreakTypingRun).
void Play(TextBuffer& buffer, const std::string& keys) {
  for (size_t i = 0; i < keys.size();) {
    const unsigned char lead = static_cast<unsigned char>(keys[i]);
    const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string key = keys.substr(i, n);
    i += n;
    g_now += 100;
    if (key == "<") buffer.DeleteBackward();
    else if (key == ">") buffer.DeleteForward();
    else if (key == "^") buffer.Select(buffer.PrevCharStart(buffer.Caret()), buffer.PrevCharStart(buffer.Caret()));
    else if (key == "~") g_now += 1500;
    else if (key == "|") buffer.BreakTypingRun();
    else buffer.ReplaceSelection(key == "\n" ? "\r\n" : Sjis(key), UndoMode::kTyping);
  }
}

// Typing breaks into undo steps word by word: the text after each Ctrl+Z, down to the empty
// text; Ctrl+Y then brings everything back.
TEST(TextBufferUndo, TypingBreaksIntoStepsByWords) {
  using Texts = std::vector<std::string>;
  const struct {
    const char* keys;
    Texts afterEachUndo;  // UTF-8, line ends as CR LF
  } cases[] = {
      {"hello world", {"hello ", ""}},
      {"hello  world  ", {"hello  ", ""}},  // spaces stay with the word before
      {"今日は晴れ。明日は雨。", {"今日は晴れ。", ""}},
      {"はい、そうです！本当？うん", {"はい、そうです！本当？", "はい、そうです！", "はい、", ""}},
      {"ｱｲ､ｳｴ｡ok!yes?no", {"ｱｲ､ｳｴ｡ok!yes?", "ｱｲ､ｳｴ｡ok!", "ｱｲ､ｳｴ｡", "ｱｲ､", ""}},
      {"春　夏", {"春　", ""}},  // the ideographic space
      {"a\tb", {"a\t", ""}},
      {"one\ntwo\n\nthree", {"one\r\ntwo\r\n\r\n", "one\r\n", ""}},
      {"abc~def", {"abc", ""}},                 // a pause
      {"ab~~", {""}},                           // a pause with nothing after it
      {"漢字|かな", {"漢字", ""}},              // an input-method commit
      {"ab^c", {"ab", ""}},                     // a caret move
      {"abc def<<<", {"abc def", "abc ", ""}},  // a run of Backspaces is one step
      {"abcd^^^>>", {"abcd", ""}},              // a run of Deletes is one step
      {"ab<<cd", {"", "ab", ""}},
      {"abcd<^<", {"abc", "abcd", ""}},   // a caret move ends the run
      {"abcd^^><", {"abd", "abcd", ""}},  // so does the other key
      {"漢字<<", {"漢字", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TextBuffer buffer;
    buffer.SetClock(FakeNow);
    Play(buffer, c.keys);
    const std::string typed(buffer.Text());
    Texts texts;
    while (buffer.Undo()) {
      std::string text(buffer.Text());
      texts.push_back(text);
    }
    Texts expected;
    for (const std::string& t : c.afterEachUndo) expected.push_back(Sjis(t));
    EXPECT_EQ(expected, texts);
    while (buffer.Redo()) {
    }
    EXPECT_EQ(typed, buffer.Text());
  }
}

TEST(TextBufferUndo, UndoAndRedoSelectTheRestoredText) {
  TextBuffer buffer = BufferWith("hello world");
  buffer.Select(6, 11);
  Type(buffer, {"W", "o"});  // typing over a selection: one step with the run
  EXPECT_EQ(buffer.Text(), "hello Wo");
  EXPECT_TRUE(buffer.CanUndo());
  EXPECT_TRUE(buffer.Undo());
  EXPECT_EQ(buffer.Text(), "hello world");
  EXPECT_EQ(buffer.SelectionStart(), 6u);
  EXPECT_EQ(buffer.SelectionEnd(), 11u);
  EXPECT_FALSE(buffer.CanUndo());
  EXPECT_TRUE(buffer.Redo());
  EXPECT_EQ(buffer.Text(), "hello Wo");
  EXPECT_EQ(buffer.SelectionStart(), 6u);
  EXPECT_EQ(buffer.SelectionEnd(), 8u);
  EXPECT_FALSE(buffer.CanRedo());
  buffer.Undo();
  buffer.Select(0, 0);
  buffer.ReplaceSelection(">", UndoMode::kNewStep);  // a new change drops the redo steps
  EXPECT_FALSE(buffer.CanRedo());
  EXPECT_FALSE(buffer.Redo());
}

TEST(TextBufferUndo, ForgetAllAndSetTextClearTheHistory) {
  TextBuffer buffer;
  Type(buffer, {"a"});
  buffer.ReplaceSelection("b", UndoMode::kNewStep);
  buffer.ReplaceSelection("c", UndoMode::kForgetAll);
  EXPECT_EQ(buffer.Text(), "abc");
  EXPECT_FALSE(buffer.CanUndo());
  EXPECT_FALSE(buffer.Undo());
  EXPECT_TRUE(buffer.Modified());
  Type(buffer, {"d"});
  buffer.Undo();
  EXPECT_TRUE(buffer.CanRedo());
  buffer.SetText("new");
  EXPECT_FALSE(buffer.CanUndo());
  EXPECT_FALSE(buffer.CanRedo());
  EXPECT_FALSE(buffer.Modified());
  EXPECT_EQ(buffer.Caret(), 0u);

  // A replacement that cannot be undone clears the history even when it changes nothing.
  Type(buffer, {"e"});
  buffer.ReplaceSelection("", UndoMode::kForgetAll);
  EXPECT_EQ(buffer.Text(), "enew");
  EXPECT_FALSE(buffer.CanUndo());
}

TEST(TextBufferUndo, ChangesSetModifiedAndRevision) {
  TextBuffer buffer;
  const auto start = buffer.Revision();
  buffer.ReplaceSelection("", UndoMode::kNewStep);  // no change at all
  EXPECT_EQ(buffer.Revision(), start);
  EXPECT_FALSE(buffer.Modified());
  EXPECT_FALSE(buffer.CanUndo());
  buffer.ReplaceSelection("x", UndoMode::kNewStep);
  EXPECT_GT(buffer.Revision(), start);
  EXPECT_TRUE(buffer.Modified());
  buffer.SetModified(false);
  const auto before = buffer.Revision();
  buffer.Undo();
  EXPECT_GT(buffer.Revision(), before);
  EXPECT_TRUE(buffer.Modified());
}

// The history keeps its newest steps within the bound: 500 select-all + paste rounds of a full
// document (the loop that grew the editor by hundreds of MB) and 30000 one-character steps.
TEST(TextBufferUndo, HistoryStaysWithinItsBoundOldestDroppedFirst) {
  TextBuffer buffer(60000);
  std::vector<std::string> texts;  // the text after each round
  for (int round = 0; round < 500; ++round) {
    buffer.Select(0, buffer.Length());
    buffer.ReplaceSelection(std::string(60000, static_cast<char>('a' + round % 26)), UndoMode::kNewStep);
    texts.push_back(std::string(buffer.Text()));
    ASSERT_LE(buffer.HistoryBytes(), TextBuffer::kHistoryBytes);
  }
  size_t undone = 0;
  while (buffer.Undo()) {
    ++undone;
    ASSERT_EQ(buffer.Text(), texts[texts.size() - 1 - undone]);  // every kept step still undoes exactly
  }
  EXPECT_GT(undone, 100u);
  EXPECT_LT(undone, 500u);
  // Redo brings all of them back, and the history has not grown on the way.
  const size_t held = buffer.HistoryBytes();
  while (buffer.Redo()) {
  }
  EXPECT_EQ(buffer.Text(), texts.back());
  EXPECT_EQ(buffer.HistoryBytes(), held);

  // Many small steps: the step count is the bound; a new change after undoing drops the redo side.
  buffer.SetText("");
  for (size_t i = 0; i < TextBuffer::kHistorySteps + 500; ++i) buffer.ReplaceSelection("x", UndoMode::kNewStep);
  size_t steps = 0;
  while (buffer.Undo()) ++steps;
  EXPECT_EQ(steps, TextBuffer::kHistorySteps);
  EXPECT_EQ(buffer.Length(), 500u);
  buffer.ReplaceSelection("y", UndoMode::kNewStep);
  EXPECT_FALSE(buffer.CanRedo());
  EXPECT_LT(buffer.HistoryBytes(), size_t{4096});

  // A single step larger than the bound is kept: the last change can always be undone.
  TextBuffer large(0);
  large.ReplaceSelection(std::string(TextBuffer::kHistoryBytes + 10, 'z'), UndoMode::kNewStep);
  large.ReplaceSelection("q", UndoMode::kNewStep);
  EXPECT_TRUE(large.Undo());
  EXPECT_FALSE(large.CanUndo());  // the large step went to make room
  EXPECT_EQ(large.Text(), std::string(TextBuffer::kHistoryBytes + 10, 'z'));
}

TEST(TextBufferChanges, ViewIntoOwnTextIsSafeToInsert) {
  TextBuffer buffer = BufferWith(std::string(100, 'x') + "tail");
  buffer.Select(0, 0);
  buffer.ReplaceSelection(buffer.Text().substr(100), UndoMode::kNewStep);
  EXPECT_EQ(buffer.Text(), "tail" + std::string(100, 'x') + "tail");
  buffer.SetText(buffer.Text().substr(4, 10));
  EXPECT_EQ(buffer.Text(), std::string(10, 'x'));
}

}  // namespace
}  // namespace wrenna::text
