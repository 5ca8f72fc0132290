// Word boundaries for Ctrl+Left/Right and double-click, on ASCII and Japanese text.
#include <gtest/gtest.h>

#include <string>

#include "core/text/text_buffer.h"
#include "core/text/words.h"
#include "sjis.h"

namespace wrenna::text {
namespace {

// A UTF-8 text with markers, as code page 932 bytes and the byte offsets of the markers:
// '|' marks a position, '[' and ']' a range.
struct Marked {
  std::string bytes;
  // Offsets count bytes of the converted text with the markers taken out. A marker that does not
  // occur leaves its offset at 0.
  size_t at = 0, from = 0, to = 0;
};

// The three marker characters are always stripped, so a case cannot use them as text.
Marked Mark(const std::string& utf8) {
  Marked m;
  std::string plain;
  for (char c : utf8) {
    if (c == '|' || c == '[' || c == ']') {
      // Converting the text gathered so far gives the marker's offset in code page 932 bytes: four
      // two-byte characters before '|' give 8, though they take 12 bytes in UTF-8. The markers are
      // ASCII and never occur inside a UTF-8 sequence, so the prefix always ends on a whole
      // character.
      const size_t offset = Sjis(plain).size();
      (c == '|' ? m.at : c == '[' ? m.from : m.to) = offset;
    } else {
      plain += c;
    }
  }
  m.bytes = Sjis(plain);
  return m;
}

TextBuffer BufferOf(const Marked& m) {
  TextBuffer buffer(60000);
  buffer.SetText(m.bytes);
  return buffer;
}

// Both strings must hold the same text and differ only in their markers, because the tests take
// nothing but offsets from the second one. The double-click cases put a '[' ']' range there
// instead of a '|'.
struct MoveCase {
  const char* from;
  const char* to;
};

TEST(TextWords, CtrlRightMovesToTheNextWordStart) {
  const MoveCase cases[] = {
      {"|abc def", "abc |def"},
      {"a|bc  def", "abc  |def"},
      {"abc|   \r\ndef", "abc   |\r\ndef"},
      {"abc   |\r\ndef", "abc   \r\n|def"},
      {"abc|\rdef", "abc\r|def"},
      {"abc|", "abc|"},
      {"|abc,def", "abc|,def"},
      {"|a_1\tb", "a_1\t|b"},
      {"|日本語のテキスト", "日本語の|テキスト"},  // kanji and the hiragana after them are one word
      {"日本語|のテキスト", "日本語の|テキスト"},
      {"日本語の|テキスト", "日本語のテキスト|"},
      {"|コーヒーを飲む", "コーヒー|を飲む"},
      {"|ひらがなーカナ", "ひらがなー|カナ"},
      {"|ｶﾀｶﾅabc", "ｶﾀｶﾅ|abc"},
      {"|「引用」", "「|引用」"},
      {"|全角　空白", "全角　|空白"},
      {"|ＡＢＣ漢字", "ＡＢＣ|漢字"},
      {"|人々は", "人々は|"},
      {"|静かだった。", "静かだった|。"},
      {"|ひらがな漢字", "ひらがな|漢字"},
  };
  for (const MoveCase& c : cases) {
    const Marked from = Mark(c.from), to = Mark(c.to);
    // For "a|bc  def" the move starts at 1 and must end at 5, past both spaces.
    EXPECT_EQ(WordEndAfter(BufferOf(from), from.at), to.at) << c.from;
  }
}

TEST(TextWords, CtrlLeftMovesToTheWordStartBefore) {
  const MoveCase cases[] = {
      {"abc def|", "abc |def"},
      {"abc |def", "|abc def"},
      {"abc d|ef", "abc |def"},
      {"abc   |", "|abc   "},
      {"   |abc", "|   abc"},
      {"abc\r\n|def", "abc|\r\ndef"},
      {"a\n|b", "a|\nb"},
      {"|abc", "|abc"},
      {"abc.|", "abc|."},
      {"日本語の|テキスト", "|日本語のテキスト"},
      {"テキストの日本語|", "テキストの|日本語"},
      {"コーヒー|", "|コーヒー"},
      {"漢字　かな|", "漢字　|かな"},
  };
  for (const MoveCase& c : cases) {
    const Marked from = Mark(c.from), to = Mark(c.to);
    // From offset 4 in "abc |def" the move skips the space and the word before it and ends at 0.
    EXPECT_EQ(WordStartBefore(BufferOf(from), from.at), to.at) << c.from;
  }
}

TEST(TextWords, DoubleClickSelectsTheRunOfOneClass) {
  const MoveCase cases[] = {
      {"abc d|ef ghi", "abc [def] ghi"},
      {"|abc def", "[abc] def"},
      {"abc| def", "abc[ ]def"},
      {"abc|\r\nx", "[abc]\r\nx"},
      {"x\r\n|\r\nabc", "x\r\n[]\r\nabc"},
      {"漢字|かな", "[漢字かな]"},
      {"静|かだった。", "[静かだった]。"},
      {"静かだ|った。", "[静かだった]。"},
      {"かな漢字か|な漢字", "かな[漢字かな]漢字"},
      {"かな漢字かな|漢字", "かな漢字かな[漢字]"},
      {"ひら|がな漢字", "[ひらがな]漢字"},
      {"漢字カタ|カナ", "漢字[カタカナ]"},
      {"one two|s three", "one [twos] three"},
      {"コー|ヒーを", "[コーヒー]を"},
      {"ab|", "[ab]"},
      {"|", "[]"},
  };
  for (const MoveCase& c : cases) {
    const Marked at = Mark(c.from), want = Mark(c.to);
    // The range is half-open: "abc| def" gives 3 to 4, just the space, and a caret on an empty
    // line gives start and end both 3.
    const auto [start, end] = WordAt(BufferOf(at), at.at);
    EXPECT_EQ(start, want.from) << c.from;
    EXPECT_EQ(end, want.to) << c.from;
  }
}

TEST(TextWords, InvalidBytesAndOffsetsInsideCharactersStayInRange) {
  // Ten bytes: 'a', a lone lead byte before LF, two bytes that stand alone, two kanji at 5 and 7,
  // and a lone lead byte at 9.
  const std::string bytes = "a\x82\n\xFD\xFF" + Sjis("漢字") + "\x81";
  TextBuffer buffer(60000);
  buffer.SetText(bytes);
  // The loop covers offsets 6 and 8 inside the kanji, the end at 10, and 11, one past it.
  for (size_t offset = 0; offset <= bytes.size() + 1; ++offset) {
    const size_t right = WordEndAfter(buffer, offset), left = WordStartBefore(buffer, offset);
    // Up to offset 9 the move must make progress, or repeated Ctrl+Right would stick; from 10 and
    // 11 the bound stays 9, so together with the next check the result must be exactly 10.
    EXPECT_GT(right, std::min(offset, bytes.size() - 1)) << offset;
    EXPECT_LE(right, bytes.size());
    // SnapDown leaves an offset unchanged only when it is a character start or the end, so neither
    // move may land inside a character.
    EXPECT_EQ(buffer.SnapDown(right), right);
    EXPECT_EQ(buffer.SnapDown(left), left);
    // The move must go back from every offset above 0; at 0 the bound becomes 1, which allows only
    // 0.
    EXPECT_LT(left, std::max<size_t>(offset, 1)) << offset;
    const auto [start, end] = WordAt(buffer, offset);
    EXPECT_LE(start, end);
    EXPECT_LE(end, bytes.size());
  }
}

}  // namespace
}  // namespace wrenna::text
