// Soft wrap: rows of Japanese text, Latin words, long words, kinsoku runs, tabs and line ends
// with a fixed measure, and model tests of edits, and of bytes spliced in for display, against a
// fresh wrap of the whole text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/text/sjis.h"
#include "core/text/wrap.h"
#include "sjis.h"

namespace wrenna::text {
namespace {

// One unit per one-byte character, two per two-byte character, tab stops every 8 units.
class CellMeasure : public WidthMeasure {
 public:
  int Advance(const char* p, size_t n, int x) override {
    ++calls;
    if (n == 1 && p[0] == '\t') return (x / 8 + 1) * 8 - x;
    return static_cast<int>(n);
  }
  int calls = 0;
};

const LineBreakRules& DefaultRules() {
  static const LineBreakRules rules(Sjis("、。「」『』（）"));
  return rules;
}

// The text of each row, as the layout cuts it (line ends left out).
std::vector<std::string> RowTexts(const std::string& text, int width, const LineBreakRules& rules = DefaultRules()) {
  CellMeasure measure;
  WrappedRows rows;
  rows.Reset(text, width, measure, rules);
  std::vector<std::string> out;
  for (size_t r = 0; r < rows.RowCount(); ++r) {
    out.push_back(text.substr(rows.RowStart(r), rows.RowEnd(text, r) - rows.RowStart(r)));
  }
  return out;
}

std::vector<std::string> SjisRows(std::initializer_list<const char*> rows) {
  std::vector<std::string> out;
  for (const char* row : rows) out.push_back(Sjis(row));
  return out;
}

TEST(TextWrapTest, BreaksRowsAsJapaneseAndLatinTextWantIt) {
  struct Case {
    const char* what;
    const char* text;  // UTF-8
    int width;
    std::vector<const char*> rows;
  };
  const Case cases[] = {
      {"Japanese at any character", "あいうえおかきくけこ", 8, {"あいうえ", "おかきく", "けこ"}},
      {"Latin at a space", "the quick brown fox", 10, {"the quick ", "brown fox"}},
      {"a word longer than the row", "abcdefghijklmnop", 5, {"abcde", "fghij", "klmno", "p"}},
      {"a word moves whole", "ab cdefg", 6, {"ab ", "cdefg"}},
      {"Latin after Japanese", "あいうword", 8, {"あいう", "word"}},
      {"Japanese after Latin", "wordあいう", 6, {"wordあ", "いう"}},
      {"a closing character hangs", "あいう。えお", 6, {"あいう。", "えお"}},
      {"a run of them hangs whole", "あいう」。、えお", 6, {"あいう」。、", "えお"}},
      {"an opening bracket moves to the next row", "あい「うえ", 6, {"あい", "「うえ"}},
      {"an opening bracket of the set does not hang", "あいう「", 6, {"あいう", "「"}},
      {"a bracket pair", "あ「い」う", 6, {"あ「い」", "う"}},
      {"blanks hang", "ab   cd", 3, {"ab   ", "cd"}},
      {"half-width voicing marks stay with their kana", "ｱｲﾊﾞﾋﾟ", 3, {"ｱｲﾊﾞ", "ﾋﾟ"}},
      {"a two-byte character wider than the row", "あいう", 1, {"あ", "い", "う"}},
      {"half a two-byte character is never left", "あいう", 3, {"あ", "い", "う"}},
      {"full-width Latin breaks as Japanese", "ＡＢＣ", 4, {"ＡＢ", "Ｃ"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    for (const char* row : c.rows) expected.push_back(Sjis(row));
    EXPECT_EQ(expected, RowTexts(Sjis(c.text), c.width)) << c.what;
  }
}

TEST(TextWrapTest, OnlyTheSetsClosingCharactersHang) {
  const LineBreakRules noKinsoku("");
  EXPECT_EQ(SjisRows({"あいう", "。え"}), RowTexts(Sjis("あいう。え"), 6, noKinsoku));
  const LineBreakRules dotOnly(Sjis("。"));
  EXPECT_EQ(SjisRows({"あいう", "、え"}), RowTexts(Sjis("あいう、え"), 6, dotOnly));
  EXPECT_EQ(SjisRows({"あいう。", "え"}), RowTexts(Sjis("あいう。え"), 6, dotOnly));
  EXPECT_TRUE(dotOnly.Hangs("\x81\x42", 2));
  EXPECT_FALSE(dotOnly.Hangs("\x81\x41", 2));
  EXPECT_TRUE(LineBreakRules::Opens("\x81\x75", 2));  // 「
}

TEST(TextWrapTest, TabsStopWithinTheirRow) {
  EXPECT_EQ((std::vector<std::string>{"a\tb"}), RowTexts("a\tb", 20));
  // The tab hangs after the row's last letter; the next row measures its tabs from its own start.
  const std::string text = "abcdefghi\tx\ty";
  EXPECT_EQ((std::vector<std::string>{"abcdefghi\t", "x\ty"}), RowTexts(text, 10));
  CellMeasure measure;
  WrappedRows rows;
  rows.Reset(text, 10, measure, DefaultRules());
  EXPECT_EQ(9, rows.RowAt(0).width);  // the hanging tab adds nothing to the ink
  EXPECT_EQ(9, rows.RowAt(1).width);  // x, a tab to 8, y
  EXPECT_EQ(9, rows.Widest());
}

TEST(TextWrapTest, EveryLineEndStartsARowAndRowsFindTheirOffsets) {
  const std::string text = "ab\r\ncd\ref\ngh\r\n";
  CellMeasure measure;
  WrappedRows rows;
  rows.Reset(text, 100, measure, DefaultRules());
  std::vector<size_t> starts;
  for (const Row& row : rows.Rows()) starts.push_back(row.start);
  EXPECT_EQ((std::vector<size_t>{0, 4, 7, 10, 14}), starts);
  EXPECT_EQ((std::vector<std::string>{"ab", "cd", "ef", "gh", ""}), RowTexts(text, 100));
  EXPECT_EQ(0u, rows.RowOfOffset(2));
  EXPECT_EQ(1u, rows.RowOfOffset(4));
  EXPECT_EQ(4u, rows.RowOfOffset(text.size()));
  EXPECT_EQ((std::vector<std::string>{""}), RowTexts("", 10));
  // A lone lead byte before a line end is a character of its own.
  EXPECT_EQ((std::vector<std::string>{"\x81", "\x82"}), RowTexts("\x81\r\n\x82", 10));
}

// Random edits, each followed by Update, keep the rows equal to a fresh wrap of the whole text.
TEST(TextWrapTest, UpdatesAfterEditsEqualAFreshWrap) {
  const std::vector<std::string> pieces = {
      Sjis("あ"), Sjis("漢字"), Sjis("。"), Sjis("、"), Sjis("「"), Sjis("」"), "a",        "word", " ",
      "\t",       "\r",         "\n",       "\r\n",     "\x81",     "A",        Sjis("ﾊﾞ"), "xyz ", Sjis("かな。")};
  std::mt19937 random(14);
  CellMeasure measure;
  for (int round = 0; round < 40; ++round) {
    const int width = 1 + static_cast<int>(random() % 24);
    std::string text;
    WrappedRows rows;
    rows.Reset(text, width, measure, DefaultRules());
    for (int step = 0; step < 300; ++step) {
      const size_t from = text.empty() ? 0 : random() % (text.size() + 1);
      const size_t removed = random() % 3 == 0 ? std::min<size_t>(random() % 12, text.size() - from) : 0;
      std::string inserted;
      for (int k = static_cast<int>(random() % 4); k > 0; --k) inserted += pieces[random() % pieces.size()];
      text.replace(from, removed, inserted);
      rows.Update(text, from, removed, inserted.size(), measure, DefaultRules());
      const std::vector<Row> fresh = WrapText(text, width, measure, DefaultRules());
      ASSERT_EQ(fresh, rows.Rows()) << "round " << round << " step " << step << " width " << width;
    }
  }
}

// An edit, or a splice, lays out only the rows it touches.
TEST(TextWrapTest, AnEditRewrapsOnlyTheRowsItTouches) {
  std::string paragraph;
  for (int i = 0; i < 200; ++i) paragraph += Sjis("あいうえおかきくけこ。");
  const std::string text = paragraph + "\r\n" + paragraph + "\r\n" + paragraph;
  CellMeasure measure;
  WrappedRows rows;
  rows.Reset(text, 40, measure, DefaultRules());
  measure.calls = 0;
  std::string edited = text;
  const size_t at = text.size() / 2;
  const size_t from = at - at % 2;  // a character start: every character here is two bytes
  edited.insert(from, "x");
  rows.Update(edited, from, 0, 1, measure, DefaultRules());
  // The rest of the edited paragraph at most: the paragraphs before and after it stay.
  EXPECT_LT(measure.calls, 2300);
  EXPECT_EQ(WrapText(edited, 40, measure, DefaultRules()), rows.Rows());

  // Bytes spliced in for display: the rest of their line from the row before them, no more.
  rows.Reset(text, 40, measure, DefaultRules());
  measure.calls = 0;
  const SplicedRows s = SpliceRows(text, rows, from, from, Sjis("日本語"), measure, DefaultRules());
  EXPECT_LT(measure.calls, 1200 + 40);
  EXPECT_GE(s.base + 40, from);
  EXPECT_EQ(rows.RowOfOffset(paragraph.size() * 2 + 4), s.endRow);  // the third paragraph's first row
}

// Random texts with random bytes shown in place of a stretch of them: the text's rows before the
// splice, the spliced rows and the text's rows after it are the rows of a fresh wrap of the text
// with the bytes in place.
TEST(TextWrapTest, SplicedRowsEqualAFreshWrapOfTheSplicedText) {
  const std::vector<std::string> pieces = {Sjis("あ"), Sjis("漢字"), Sjis("。"), Sjis("」"),    Sjis("「"),
                                           "a",        "word",       " ",        "\t",          "\r\n",
                                           "\n",       "\x81",       Sjis("ﾊﾞ"), Sjis("かな。")};
  const std::vector<std::string> inserts = {Sjis("に"), Sjis("日本語"), Sjis("。"), Sjis("」」"), Sjis("「か"),
                                            "word",     "ab cd",        "\r",       "\n",         "\x81"};
  std::mt19937 random(13);
  CellMeasure measure;
  for (int round = 0; round < 3000; ++round) {
    const int width = 1 + static_cast<int>(random() % 16);
    std::string text;
    for (int k = static_cast<int>(random() % 30); k > 0; --k) text += pieces[random() % pieces.size()];
    std::vector<size_t> starts;
    for (size_t p = 0; p <= text.size(); p += p < text.size() ? CharLengthAt(text.data(), text.size(), p) : 1) {
      starts.push_back(p);
    }
    size_t from = starts[random() % starts.size()], to = starts[random() % starts.size()];
    if (from > to) std::swap(from, to);
    if (random() % 2 == 0) to = from;
    std::string inserted;
    for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) inserted += inserts[random() % inserts.size()];
    WrappedRows rows;
    rows.Reset(text, width, measure, DefaultRules());
    const SplicedRows s = SpliceRows(text, rows, from, to, inserted, measure, DefaultRules());

    const std::string spliced = text.substr(0, from) + inserted + text.substr(to);
    std::vector<std::pair<size_t, int>> shown, fresh;
    for (size_t r = 0; r < s.firstRow; ++r) shown.emplace_back(rows.RowStart(r), rows.RowAt(r).width);
    for (const Row& row : s.rows) shown.emplace_back(s.base + row.start, row.width);
    for (size_t r = s.endRow; r < rows.RowCount(); ++r) {
      shown.emplace_back(rows.RowStart(r) - (to - from) + inserted.size(), rows.RowAt(r).width);
    }
    for (const Row& row : WrapText(spliced, width, measure, DefaultRules())) fresh.emplace_back(row.start, row.width);
    const std::string what = "round " + std::to_string(round) + " from " + std::to_string(from) + " to " +
                             std::to_string(to) + " width " + std::to_string(width);
    ASSERT_EQ(fresh, shown) << what;
    ASSERT_EQ(s.RowCount(rows.RowCount()), fresh.size()) << what;
    ASSERT_EQ(spliced.substr(s.base, s.bytes.size()), s.bytes) << what;
    EXPECT_EQ(inserted, s.bytes.substr(s.insertAt, s.insertEnd - s.insertAt)) << what;
    EXPECT_EQ(s.insertEnd, s.PosOfOffset(to)) << what;  // the text after the inserted bytes
    if (from < to) {
      EXPECT_EQ(s.insertAt, s.PosOfOffset(from)) << what;
    }
    EXPECT_EQ(from, s.OffsetOfPos(s.insertAt)) << what;
    EXPECT_EQ(to, s.OffsetOfPos(s.insertEnd)) << what;
  }
  // Nothing inserted splices nothing.
  WrappedRows rows;
  rows.Reset("abc", 2, measure, DefaultRules());
  EXPECT_TRUE(SpliceRows("abc", rows, 1, 2, "", measure, DefaultRules()).rows.empty());
}

}  // namespace
}  // namespace wrenna::text
