/*
 * Checks where LayOutManuscript puts each character: the line, the cell, and which characters
 * share a place. A table gives exact places for small grids, with Places turning the layout's
 * offsets back into bytes for comparison. CheckLayout needs no expected places; it tests rules
 * that must hold for any text, taking CountManuscript and ManuscriptCounter::Step as the
 * authority, and is run on thousands of random texts. The remaining tests cover the division into
 * sheets and the layout command's output, settings and exit codes.
 */
#include "core/counter/layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"
#include "core/counter/texts.h"
#include "counter_texts.h"
#include "sjis.h"

namespace wrenna::counter {
namespace {

// A placed character as the table writes it: its bytes (UTF-8 where they are text), line, cell.
struct Place {
  std::string bytes;
  int64_t line;
  int64_t cell;
  bool operator==(const Place& o) const { return bytes == o.bytes && line == o.line && cell == o.cell; }
};

// GoogleTest prints a failing Place through this. std::hex stays set on the stream, so std::dec
// has to come before the line and cell: {82 a0 @0:3}.
std::ostream& operator<<(std::ostream& out, const Place& p) {
  out << "{";
  for (unsigned char b : p.bytes) out << std::hex << int(b) << " ";
  return out << std::dec << "@" << p.line << ":" << p.cell << "}";
}

std::vector<Place> Places(const std::string& text, const ManuscriptLayout& layout) {
  std::vector<Place> places;
  // The layout holds offsets and lengths only, so text has to be the same string that was laid
  // out.
  for (const PlacedCharacter& c : layout.placed) places.push_back({text.substr(c.offset, c.length), c.line, c.cell});
  return places;
}

struct LayoutCase {
  const char* what;
  std::string text;
  int32_t cells;
  std::string kinsoku;
  // Left empty, it means that the places are not compared and only the count is checked.
  std::vector<Place> expected;
};

// Grids of three cells, so that lines fill quickly; cell 3 and up hang below the last cell.
std::vector<LayoutCase> LayoutCases() {
  const std::string k = texts::kKinsokuDefault;
  const auto s = [](const char* utf8) { return Sjis(utf8); };
  // For xxxx on three cells, the fourth x ends the text, is looked up as a single byte, is found
  // in the default set and hangs, giving back the third x's cell. Nothing takes that cell again,
  // so the count is 2 cells and 1 hanging character. The layout keeps to those 3 by joining the
  // last two x into one entry at cell 3, and cell 2 stays empty. In あいう。え the second byte of 。
  // takes the cell back, so う keeps cell 2.
  return {
      {"one cell each, a new line after three",
       s("あいうえ"),
       3,
       k,
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("う"), 0, 2}, {s("え"), 1, 0}}},
      {"a full stop hangs below the full line",
       s("あいう。え"),
       3,
       k,
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("う"), 0, 2}, {s("。"), 0, 3}, {s("え"), 1, 0}}},
      {"a run of kinsoku characters all hang",
       s("あいう。」え"),
       3,
       k,
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("う"), 0, 2}, {s("。"), 0, 3}, {s("」"), 0, 4}, {s("え"), 1, 0}}},
      {"a line not full: no hanging", s("あい、"), 3, k, {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("、"), 0, 2}}},
      {"right after a break: no hanging",
       s("あいう") + "\r\n" + s("、"),
       3,
       k,
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("う"), 0, 2}, {s("、"), 1, 0}}},
      {"empty lines take a line each", "a\r\n\r\nb\n\rc", 3, k, {{"a", 0, 0}, {"b", 2, 0}, {"c", 4, 0}}},
      {"voiced marks join the cell before", s("ﾊﾞﾊﾟｲ"), 3, k, {{s("ﾊﾞ"), 0, 0}, {s("ﾊﾟ"), 0, 1}, {s("ｲ"), 0, 2}}},
      {"a voiced mark with nothing before is not placed", s("ﾞa") + "\t" + s("ﾟb"), 3, k, {{"a", 0, 0}, {"b", 0, 1}}},
      {"TAB and control bytes are not placed", "a\t\x01\x62", 3, k, {{"a", 0, 0}, {"b", 0, 1}}},
      {"a one-byte pattern hangs with the character that takes its cell back",
       "xxxA" + s("、"),
       3,
       k,
       {{"x", 0, 0}, {"x", 0, 1}, {"x", 0, 2}, {"A" + s("、"), 0, 3}}},
      {"the line ends one cell short: the last cell's character hangs with it",
       "xxxx",
       3,
       k,
       {{"x", 0, 0}, {"x", 0, 1}, {"xx", 0, 3}}},
      {"lead byte last at a full line",
       s("あいう") + "\x81",
       3,
       k,
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("う") + "\x81", 0, 3}}},
      {"hanging second byte is half-width katakana",
       s("あいうっい"),
       3,
       s("っ"),
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("う"), 0, 2}, {s("っ"), 0, 3}, {s("い"), 1, 0}}},
      // 9F of ぁ is a lead byte: it takes the first byte of い, whose second byte stands alone.
      {"hanging second byte is a lead byte",
       s("あいうぁい"),
       3,
       s("ぁ"),
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("う"), 0, 2}, {s("ぁ") + "\x82", 0, 3}, {"\xA2", 1, 0}}},
      {"hanging second byte 80 counts nothing: b takes the cell back",
       s("あいう") + "\x81\x80\x62",
       3,
       "\x81\x80",
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("う"), 0, 2}, {"\x81\x80\x62", 0, 3}}},
      {"hanging second byte DE counts nothing, then the line ends",
       s("あいうむ") + "\r\n",
       3,
       s("む"),
       {{s("あ"), 0, 0}, {s("い"), 0, 1}, {s("うむ"), 0, 3}}},
      {"one cell per line: the marks hang on the full line",
       s("あ。。あ"),
       1,
       k,
       {{s("あ"), 0, 0}, {s("。"), 0, 1}, {s("。"), 0, 2}, {s("あ"), 1, 0}}},
      // The count puts no line under "あA" with one cell per line: the pair hangs on line 0.
      {"one cell per line, a line without a line",
       s("い") + "\n" + s("あ") + "A",
       1,
       k,
       {{s("い"), 0, 0}, {s("あ") + "A", 0, 1}}},
      {"grid size 0 is 20", Repeat("x", 20) + "y", 0, "", {}},
      {"a NUL ends the text", std::string("ab\0cd", 5), 3, k, {{"a", 0, 0}, {"b", 0, 1}}},
  };
}

TEST(LayOutManuscript, TableOfKinsokuAndSoundMarkCases) {
  for (const LayoutCase& c : LayoutCases()) {
    const ManuscriptLayout layout = LayOutManuscript(c.text.data(), c.text.size(), c.cells, 20, c.kinsoku.c_str());
    const ManuscriptCount count = CountManuscript(c.text.data(), c.text.size(), c.cells, c.kinsoku.c_str());
    EXPECT_EQ(count.lines, layout.count.lines) << c.what;
    EXPECT_EQ(count.characters, layout.count.characters) << c.what;
    if (!c.expected.empty()) {
      EXPECT_EQ(c.expected, Places(c.text, layout)) << c.what;
    }
  }
  const std::string grid0 = Repeat("x", 20) + "y";
  const ManuscriptLayout layout = LayOutManuscript(grid0.data(), grid0.size(), 0, -4, "");
  // ASSERT, because back() below needs a vector that is not empty.
  ASSERT_EQ(21u, layout.placed.size());
  EXPECT_EQ((Place{"y", 1, 0}), Places(grid0, layout).back());
  EXPECT_EQ(20, layout.linesPerSheet);
}

// Checks every property the layout promises against the count, for one case.
void CheckLayout(const std::string& text, int32_t cells, int32_t perSheet, const std::string& set,
                 const std::string& what) {
  const ManuscriptLayout layout = LayOutManuscript(text.data(), text.size(), cells, perSheet, set.c_str());
  const ManuscriptCount count = CountManuscript(text.data(), text.size(), cells, set.c_str());
  ASSERT_EQ(count.lines, layout.count.lines) << what;
  ASSERT_EQ(count.characters, layout.count.characters) << what;
  ASSERT_EQ(static_cast<size_t>(count.characters), layout.placed.size()) << what;
  const int64_t grid = EffectiveGridSize(cells);
  // Without a NUL find gives npos, and min turns that into the text's length.
  const size_t end = std::min(text.find('\0'), text.size());
  // The bytes the count took as cells or hanging characters, each of which must be placed.
  std::vector<bool> counted(end, false);
  ManuscriptCounter steps(cells, set.c_str());
  for (size_t i = 0; i < end; ++i) {
    // The byte after the last one is passed as 0, the same as a terminator.
    const CountStep step =
        steps.Step(static_cast<uint8_t>(text[i]), i + 1 < end ? static_cast<uint8_t>(text[i + 1]) : 0);
    counted[i] = step == CountStep::kCell || step == CountStep::kHang;
  }
  std::set<std::pair<int64_t, int64_t>> taken;
  size_t covered = 0;  // bytes before this are behind the last placed character
  int64_t lastLine = 0;
  size_t countedPlaced = 0;
  for (const PlacedCharacter& c : layout.placed) {
    ASSERT_GE(c.offset, covered) << what << ": in order, no byte twice";
    ASSERT_GE(c.length, 1u) << what;
    ASSERT_LE(c.offset + c.length, end) << what << ": nothing behind the terminator";
    // Bytes skipped between two placed characters must be ones the count ignored too, such as a
    // TAB.
    for (size_t i = covered; i < c.offset; ++i) ASSERT_FALSE(counted[i]) << what << ": byte " << i << " not placed";
    for (size_t i = c.offset; i < c.offset + c.length; ++i) countedPlaced += counted[i];
    covered = c.offset + c.length;
    ASSERT_GE(c.line, lastLine) << what;
    ASSERT_LT(c.line, std::max<int64_t>(count.lines, 1)) << what;
    ASSERT_GE(c.cell, 0) << what;
    ASSERT_TRUE(taken.insert({c.line, c.cell}).second) << what << ": two in cell " << c.line << ":" << c.cell;
    // Cell numbers start at 0, so cell grid is the first hanging place and each one further out
    // needs its neighbour filled. The first is exempt because the last cell above it may be empty,
    // as with xxxx on three cells.
    if (c.cell > grid) {
      ASSERT_TRUE(taken.count({c.line, c.cell - 1})) << what << ": hanging in a row";
    }
    lastLine = c.line;
  }
  for (size_t i = covered; i < end; ++i) ASSERT_FALSE(counted[i]) << what << ": byte " << i << " not placed";
  // Not an equality, since one entry may cover several counted bytes: xx joined at a hanging place
  // has two.
  ASSERT_GE(countedPlaced, layout.placed.size()) << what;
  // The sheets together hold every character once.
  size_t onSheets = 0;
  for (int64_t sheet = 0; sheet < layout.SheetCount(); ++sheet) {
    const auto range = layout.CharactersOfSheet(sheet);
    // The range is half-open. As each character must belong to the sheet that lists it, no two
    // sheets can share one, and the sum compared below then proves that none is missing.
    for (size_t i = range.first; i < range.second; ++i) ASSERT_EQ(sheet, layout.placed[i].line / layout.linesPerSheet);
    onSheets += range.second - range.first;
  }
  ASSERT_EQ(layout.placed.size(), onSheets) << what;
}

// Thousands of random texts of the bytes that matter, grids of every kind and kinsoku sets.
TEST(LayOutManuscript, AgreesWithTheCountOnRandomTexts) {
  AtomTexts random({Sjis("あ"), Sjis("。"), Sjis("、"), Sjis("」"), Sjis("っ"), Sjis("ぁ"), Sjis("む"), "\r",
                    "\n",       "\r\n",     "x",        "A",        "\x81",     "\x9F",     "\xE0",     "\xA2",
                    "\xDE",     "\xF0",     "\t",       "\x80",     " ",        Sjis("ｱ"),  Sjis("ﾊﾞ"), "\x81\x80"},
                   2026);
  const auto next = [&random] { return random.Next(); };
  std::vector<std::string> sets = {texts::kKinsokuDefault, "", Sjis("っぁむ"), "x\x81\x9F\r", "\x81\x80\t"};
  const int32_t gridSizes[] = {1, 2, 3, 7, 20, 0, -5};
  const int32_t sheetSizes[] = {1, 2, 20, 0, -3};
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random.Text(0, 300);
    std::string set = sets[next() % sets.size()];
    if (next() % 4 == 0) {  // a set of random bytes
      set.clear();
      // Values run from 1 to 255, never 0, because the set is handed on through c_str() and a NUL
      // would cut it short.
      for (size_t n = next() % 8; n > 0; --n) set += static_cast<char>(1 + next() % 255);
    }
    CheckLayout(text, gridSizes[next() % 7], sheetSizes[next() % 5], set, "round " + std::to_string(round));
    // A failed ASSERT only leaves CheckLayout, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
}

TEST(ManuscriptLayout, SheetsOfALayout) {
  // 3 sheets and 2 lines of 2 x 2 cells: 14 characters, one per cell, two per line.
  const std::string text = Repeat("ab\r\n", 7);
  const ManuscriptLayout layout = LayOutManuscript(text.data(), text.size(), 2, 2, "");
  EXPECT_EQ(7, layout.count.lines);
  EXPECT_EQ(4, layout.SheetCount());
  EXPECT_EQ((std::pair<size_t, size_t>{12, 14}), layout.CharactersOfSheet(3));
  EXPECT_EQ((std::pair<size_t, size_t>{4, 8}), layout.CharactersOfSheet(1));
  const ManuscriptLayout empty = LayOutManuscript("", 0, 20, 20, "");
  // An empty text still has one sheet, with no characters on it.
  EXPECT_EQ(1, empty.SheetCount());
  EXPECT_EQ((std::pair<size_t, size_t>{0, 0}), empty.CharactersOfSheet(0));
}

class CliLayoutTest : public CliFolderTest {};

// A small manuscript on 4 x 2 paper: a hanging full stop, an empty line, a sheet break, a line
// that runs on, ﾊﾞ in one cell.
TEST_F(CliLayoutTest, PrintsTheManuscriptLines) {
  Write("in.txt", Sjis("吾輩は猫。である\r\n\r\nﾊﾞｽに乗る。\r\n"));
  const auto run = Cli("layout --cells 4 --lines 2 in.txt");
  ASSERT_EQ(0, run.exitCode) << run.err;
  // A form feed on a line of its own separates sheets and does not follow the last one. The empty
  // source line uses up one of the second sheet's two lines, so る。 moves to a third.
  EXPECT_EQ(Sjis("吾輩は猫。\r\nである\r\n\x0C\r\n\r\nﾊﾞｽに乗\r\n\x0C\r\nる。\r\n"), run.out);

  Write("COUNTER.INI", Sjis("[CountData]\r\n縦ｻｲｽﾞ=3\r\n横ｻｲｽﾞ=5\r\n禁則=\r\n"));
  Write("story.txt", "xxxx");
  const auto fromIni = Cli("layout", "story.txt");
  ASSERT_EQ(0, fromIni.exitCode) << fromIni.err;
  // The empty cell 2 is printed as a full-width space. The hang also shows that the blank 禁則 entry
  // does not switch the rule off: with an empty set the fourth x would start a second line.
  EXPECT_EQ(Sjis("xx　xx\r\n"), fromIni.out);  // the last x hangs with the one before it
  const auto overridden = Cli("layout --kinsoku " + Sjis("。") + " --cells 2", "story.txt");
  // Options win over the ini file: two cells instead of three, and a set without x, so nothing
  // hangs.
  EXPECT_EQ("xx\r\nxx\r\n", overridden.out);
  Write("empty", "");
  // Nothing is printed for an empty text, although its layout has one sheet.
  EXPECT_EQ("", Cli("layout", "empty").out);
  // Exit code 2 is for an option value that is not a number, 1 for an input file that does not
  // exist.
  EXPECT_EQ(2, Cli("layout --cells x").exitCode);
  EXPECT_EQ(1, Cli("layout missing.txt").exitCode);
}

}  // namespace
}  // namespace wrenna::counter
