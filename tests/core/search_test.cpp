#include "core/edit/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/text/sjis.h"
#include "core/text/text_buffer.h"
#include "sjis.h"

using wrenna::edit::FindForward;
using wrenna::edit::kNoHit;
using wrenna::edit::ReplaceAll;
using wrenna::text::FitPrefix;

namespace {

// The main edit control as the find code drives it: the real text buffer, and the selection the
// search last made. A replacement goes through the buffer's own replace when the buffer takes the
// hit as its selection unchanged; a hit that starts or ends inside a two-byte character takes the
// exact-bytes path (only the hit's bytes give way, the insertion cut as the buffer cuts one).
struct ModelControl {
  explicit ModelControl(const std::string& text, size_t limit = 60000) : buffer(limit) { buffer.SetText(text); }

  std::string Text() const { return std::string(buffer.Text()); }

  void ReplaceSel(const std::string& bytes) {
    buffer.Select(selStart, selEnd);
    if (buffer.SelectionStart() == selStart && buffer.SelectionEnd() == selEnd) {
      buffer.ReplaceSelection(bytes, wrenna::text::UndoMode::kNewStep);
    } else {
      const std::string text = Text();
      wrenna::text::TextBuffer before(buffer.Limit() - (text.size() - selEnd));  // >= selEnd >= 1
      before.SetText(text.substr(0, selStart));
      before.Select(selStart, selStart);
      const size_t inserted = before.ReplaceSelection(bytes, wrenna::text::UndoMode::kNewStep);
      const std::string whole = std::string(before.Text()) + text.substr(selEnd);
      buffer.Select(0, buffer.Length());
      buffer.ReplaceSelection(whole, wrenna::text::UndoMode::kForgetAll);
      const size_t caret = wrenna::edit::CaretAfterInsertion(whole, selStart + inserted);
      buffer.Select(caret, caret);
    }
    selStart = selEnd = buffer.Caret();
  }

  wrenna::text::TextBuffer buffer;
  size_t selStart = 0, selEnd = 0;
};

// A replace run: the text, the search offset, the find and replace texts, and the limit of the
// control that holds the text.
struct ReplaceRun {
  std::string text;
  long long offset;
  std::string find, replace;
  size_t limit;

  // The control as the run starts on it.
  ModelControl Control() const { return ModelControl(text, limit); }
};

// The search and replace steps exactly as the dialogs' loop runs them, one snapshot per call.
int SearchForwardOn(ModelControl& control, long long& offset, const std::string& find) {
  const std::string snapshot = control.Text();
  const size_t hit = FindForward(snapshot, offset, find);
  if (hit == kNoHit) return 0;
  offset = static_cast<long long>(hit + find.size());
  control.selStart = hit;
  control.selEnd = hit + find.size();
  return 1;
}

int ReplaceNextOn(ModelControl& control, long long& offset, const std::string& find, const std::string& replace) {
  if (!SearchForwardOn(control, offset, find)) return 0;
  control.ReplaceSel(replace);
  offset = offset - static_cast<long long>(find.size()) + static_cast<long long>(replace.size());
  return 1;
}

// Replace All as the message branch words it: once (a box when that finds nothing), then again
// until nothing is found. Returns the number of replacements.
size_t ReplaceAllLoopOn(ModelControl& control, long long& offset, const std::string& find, const std::string& replace) {
  size_t count = 0;
  if (!ReplaceNextOn(control, offset, find, replace)) return 0;
  ++count;
  while (ReplaceNextOn(control, offset, find, replace)) ++count;
  return count;
}

}  // namespace

TEST(FindForwardTest, FindsTheNearestOccurrenceAtOrAfterTheOffset) {
  struct Case {
    std::string text;
    long long offset;
    std::string find;
    size_t hit;
  } cases[] = {
      {"abc abc", 0, "abc", 0},
      {"abc abc", 1, "abc", 4},
      {"abc abc", 4, "abc", 4},
      {"abc abc", 5, "abc", kNoHit},  // no wrap-around to the start
      {"ABC", 0, "abc", kNoHit},      // case-sensitive
      {"abc", 0, "ABC", kNoHit},
      {"\x83\x41", 0, "A", 1},  // may start on the second byte of a two-byte character
      {Sjis("アイウ"), 0, "\x41\x83", 1},
      {"abc", 3, "c", kNoHit},
      {"abc", 4, "a", kNoHit},  // beyond the end: nothing, and nothing read past it
      {"abc", 1000, "", kNoHit},
      {"abc", -1, "a", kNoHit},
      {"abc", 2, "", 2},  // an empty pattern matches at the offset
      {"aab", 0, "ab", 1},
      {"", 0, "a", kNoHit},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.hit, FindForward(c.text, c.offset, c.find)) << c.text << " @" << c.offset << " " << c.find;
}

TEST(FindForwardTest, ThreeFindNextPressesOnAbcAbc) {
  ModelControl control("abc abc");
  long long offset = 0;
  ASSERT_EQ(1, SearchForwardOn(control, offset, "abc"));
  EXPECT_EQ(0u, control.selStart);
  EXPECT_EQ(3u, control.selEnd);
  ASSERT_EQ(1, SearchForwardOn(control, offset, "abc"));
  EXPECT_EQ(4u, control.selStart);
  EXPECT_EQ(7u, control.selEnd);
  EXPECT_EQ(0, SearchForwardOn(control, offset, "abc"));
  EXPECT_EQ(0, SearchForwardOn(control, offset, "abc"));
  EXPECT_EQ(4u, control.selStart);  // the second hit stays selected
  EXPECT_EQ(7u, control.selEnd);
  EXPECT_EQ(7, offset);
}

TEST(FitPrefixTest, CutsOnlyBetweenCharactersAndNeverInsideCrLf) {
  struct Case {
    std::string insertion;
    size_t room;
    size_t fitted;
  } cases[] = {
      {"abc", 10, 3},       {"abc", 2, 2},
      {"abc", 0, 0},        {Sjis("あい"), 3, 2},  // never half of い
      {Sjis("あい"), 1, 0}, {"a" + Sjis("あ"), 2, 1},
      {"\x83", 1, 1},                            // a lone lead byte is a character of its own
      {"\x83 ", 1, 1},                           // a space is no trail byte: two characters
      {"\x83\x0D", 1, 1},   {Sjis("ｱｲ"), 1, 1},  // half-width katakana are one byte
      {"a\r\nb", 2, 1},                          // never between CR and LF
      {"a\r\nb", 3, 3},     {"a\r\rb", 2, 2},    // a lone CR is a unit of its own
      {"\n\r", 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fitted, FitPrefix(c.insertion, c.room)) << c.insertion;
}

TEST(ReplaceNextTest, OffsetGoesRightAfterTheInsertedText) {
  struct Case : ReplaceRun {
    std::string after;
    long long offsetAfter;
  } cases[] = {
      {{"abcabc", 0, "abc", "x", 60000}, "xabc", 1},
      {{"abcabc", 1, "abc", "x", 60000}, "abcx", 4},
      {{"aaa", 0, "a", "aa", 60000}, "aaaa", 2},
      {{"abc", 0, "b", "", 60000}, "ac", 1},
      // At the limit the control takes only what fits, yet the offset moves by the whole text.
      {{"abc", 0, "b", "xyz", 4}, "axyc", 4},
      {{"abc", 0, "b", Sjis("あい"), 5}, "a" + Sjis("あ") + "c", 5},
  };
  for (const Case& c : cases) {
    ModelControl control = c.Control();
    long long offset = c.offset;
    ASSERT_EQ(1, ReplaceNextOn(control, offset, c.find, c.replace)) << c.text;
    EXPECT_EQ(c.after, control.Text());
    EXPECT_EQ(c.offsetAfter, offset) << c.text;
    EXPECT_EQ(wrenna::edit::OffsetAfterReplace(c.text.find(c.find, c.offset), c.replace.size()), offset);
  }
}

TEST(ReplaceAllTest, MatchesTheLoopOnTheNamedCases) {
  struct Case : ReplaceRun {
    std::string after;
    size_t replacements;
    size_t caret;
    long long offsetAfter;
  } cases[] = {
      {{"abcabc", 0, "abc", "x", 60000}, "xx", 2, 2, 2},
      {{"aaa", 0, "a", "aa", 60000}, "aaaaaa", 3, 6, 6},
      {{"a-b-c", 0, "-", "", 60000}, "abc", 2, 2, 2},
      {{"ab ab ab", 3, "ab", "X", 60000}, "ab X X", 2, 6, 6},  // only after the offset
      {{"ab ab", 5, "ab", "X", 60000}, "ab ab", 0, 0, 5},      // nothing after it: one box
      {{"abc", 0, "x", "y", 60000}, "abc", 0, 0, 0},
      {{"abc", 9, "a", "y", 60000}, "abc", 0, 0, 9},  // offset beyond the end
      {{"abc", 0, "", "y", 60000}, "abc", 0, 0, 0},   // an empty find text never loops
      // Growing into the limit: the second and third insertions are cut.
      {{"a.a.a.a", 0, "a", "xyz", 10}, "xyz.xy.x.a", 3, 8, 10},
      // A cut insertion moves the offset past bytes that the loop then never looks at.
      {{"aaaa", 0, "a", "xyz", 5}, "xyaxa", 2, 4, 6},
      {{"ab", 0, "a", "xyz", 2}, "xb", 1, 1, 3},
      // No room for a whole two-byte character: none of it goes in.
      {{"a.a", 0, "a", Sjis("あ"), 4}, Sjis("あ") + ".", 2, 3, 5},
      // The last insertion ends inside a character it forms with the next byte: the caret goes
      // behind that character.
      {{"\x83 bA\x83 bA", 0, " b", "", 60000}, "\x83\x41\x83\x41", 2, 4, 3},
      {{"aBaB", 0, "a", "\x83", 60000}, "\x83\x42\x83\x42", 2, 4, 3},
  };
  for (const Case& c : cases) {
    const auto result = ReplaceAll(c.text, c.offset, c.find, c.replace, c.limit);
    EXPECT_EQ(c.after, result.text) << c.text;
    EXPECT_EQ(c.replacements, result.replacements) << c.text;
    if (c.replacements > 0) {
      EXPECT_EQ(c.caret, result.caret) << c.text;
    }
    EXPECT_EQ(c.offsetAfter, result.offset) << c.text;

    ModelControl control = c.Control();
    long long offset = c.offset;
    if (c.find.empty()) continue;  // the loop would never end; the dialogs never send it
    EXPECT_EQ(c.replacements, ReplaceAllLoopOn(control, offset, c.find, c.replace)) << c.text;
    EXPECT_EQ(c.after, control.Text()) << c.text;
    EXPECT_EQ(c.offsetAfter, offset) << c.text;
  }
}

TEST(ReplaceAllTest, OnePassGivesWhatTheLoopGivesOnRandomCases) {
  std::mt19937 random(20261220);
  // ASCII, lead bytes, a byte that is both, and the line ends that the limit may not split
  const std::string alphabet = "ab\x83\x41\x82\r\n";
  auto pick = [&](size_t maxLength, size_t minLength) {
    std::string s(std::uniform_int_distribution<size_t>(minLength, maxLength)(random), ' ');
    for (char& ch : s) ch = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string text = pick(24, 0), find = pick(3, 1), replace = pick(5, 0);
    const size_t limit = text.size() + std::uniform_int_distribution<size_t>(0, 6)(random);
    const long long start = std::uniform_int_distribution<long long>(0, text.size() + 2)(random);

    ModelControl control(text, limit);
    long long offset = start;
    const size_t loopCount = ReplaceAllLoopOn(control, offset, find, replace);
    const auto result = ReplaceAll(text, start, find, replace, limit);

    SCOPED_TRACE(testing::Message() << "text '" << text << "' @" << start << " find '" << find << "' replace '"
                                    << replace << "' limit " << limit);
    ASSERT_EQ(loopCount, result.replacements);
    ASSERT_EQ(control.Text(), result.text);
    ASSERT_EQ(offset, result.offset);
    ASSERT_LE(result.text.size(), std::max(limit, text.size()));
    if (loopCount == 0) continue;
    ASSERT_EQ(control.selEnd, result.caret);
    ASSERT_EQ(control.selStart, result.caret);
  }
}
