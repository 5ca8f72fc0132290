/*
 * Holds the manuscript count and its text report to known results. CountCases supplies byte
 * strings with the figures expected of them; one test counts each as a whole, another feeds the
 * same rows to ManuscriptCounter in pieces and demands an equal result. For long random texts the
 * expected value comes from ReferenceCount, a plain restatement of the rules one byte at a time.
 * The report tests take a count, made by counting or by hand, and compare
 * ComposeManuscriptReport's bytes with text passed through Sjis.
 */
#include "core/counter/count.h"

#include <gtest/gtest.h>

#include <string>

#include "core/counter/texts.h"
#include "counter_texts.h"
#include "sjis.h"

namespace wrenna::counter {
namespace {

struct CountCase {
  const char* what;
  // A std::string keeps its own length, so a row can carry bytes behind a NUL, as the last row
  // does.
  std::string text;
  int32_t cells;
  std::string kinsoku;
  int64_t lines;
  int64_t characters;
  int katakana;
  // Flags, not totals: two CR LF still give win 1, and the CR inside a CR LF does not set mac.
  int win, mac, unix;
};

std::string DefaultSet() { return texts::kKinsokuDefault; }

std::vector<CountCase> CountCases() {
  const std::string a = Sjis("あ");
  const std::string k = DefaultSet();
  // After the set come lines, characters, katakana, win, mac and unix. Take 20 full cells and then
  // 。 (81 42): the pair is in the set, so 81 gives one cell back (19) and is counted apart; 42 is
  // then read as a character of its own and takes the cell again (20). That makes 1 line and 1 +
  // 20 = 21 characters. In the row of 21 x the last x hangs, nothing follows to take the cell, and
  // the total is 1 + 19 = 20.
  return {
      {"empty", "", 20, k, 0, 0, 0, 0, 0, 0},
      {"abc", "abc", 20, k, 1, 3, 0, 0, 0, 0},
      {"abc CR LF: the empty rest adds no line", "abc\r\n", 20, k, 1, 3, 0, 1, 0, 0},
      {"CR LF alone", "\r\n", 20, k, 1, 0, 0, 1, 0, 0},
      {"two CR LF", "\r\n\r\n", 20, k, 2, 0, 0, 1, 0, 0},
      {"a LF b", "a\nb", 20, k, 2, 2, 0, 0, 0, 1},
      {"a CR b", "a\rb", 20, k, 2, 2, 0, 0, 1, 0},
      {"all three breaks", "a\r\nb\nc\rd", 20, k, 4, 4, 0, 1, 1, 1},
      {"CR CR LF", "\r\r\n", 20, k, 2, 0, 0, 1, 1, 0},
      {"20 two-byte characters", Repeat(a, 20), 20, k, 1, 20, 0, 0, 0, 0},
      {"21 two-byte characters", Repeat(a, 21), 20, k, 2, 21, 0, 0, 0, 0},
      {"40 two-byte characters", Repeat(a, 40), 20, k, 2, 40, 0, 0, 0, 0},
      {"400 two-byte characters", Repeat(a, 400), 20, k, 20, 400, 0, 0, 0, 0},
      {"401 two-byte characters", Repeat(a, 401), 20, k, 21, 401, 0, 0, 0, 0},
      {"full stop hangs", Repeat(a, 20) + Sjis("。"), 20, k, 1, 21, 0, 0, 0, 0},
      {"a run of kinsoku characters hangs", Repeat(a, 20) + Sjis("。」い"), 20, k, 2, 23, 0, 0, 0, 0},
      {"hanging, then CR LF", Repeat(a, 20) + Sjis("。") + "\r\n", 20, k, 1, 21, 0, 1, 0, 0},
      {"not full: nothing hangs", Repeat(a, 19) + Sjis("、"), 20, k, 1, 20, 0, 0, 0, 0},
      {"no hang right after a break", Repeat(a, 20) + "\r\n" + Sjis("、"), 20, k, 2, 21, 0, 1, 0, 0},
      {"empty set: nothing hangs", Repeat(a, 20) + Sjis("。"), 20, "", 2, 21, 0, 0, 0, 0},
      {"half-width katakana", Sjis("ｱｲｳ"), 20, k, 1, 3, 1, 0, 0, 0},
      {"voiced mark counts nothing", Sjis("ﾊﾞ"), 20, k, 1, 1, 1, 0, 0, 0},
      {"80 DE DF A0 7F", "\x80\xDE\xDF\xA0\x7F", 20, k, 1, 2, 1, 0, 0, 0},
      {"F0-FC count nothing, the next byte stands alone", "\xF0\x41\xFC\x42", 20, k, 1, 2, 0, 0, 0, 0},
      {"TAB counts nothing", "a\tb", 20, k, 1, 2, 0, 0, 0, 0},
      {"one-byte pattern with the next lead byte", Repeat("x", 20) + "A" + Sjis("、"), 20, k, 1, 21, 0, 0, 0, 0},
      {"one-byte pattern before the terminator", Repeat("x", 21), 20, k, 1, 20, 0, 0, 0, 0},
      {"hanging second byte is half-width katakana", Repeat(a, 20) + Sjis("っい"), 20, Sjis("っ"), 2, 22, 1, 0, 0, 0},
      // 9F of ぁ is a lead byte: it skips the first byte of い, whose second byte A2 is katakana.
      {"hanging second byte is a lead byte", Repeat(a, 20) + Sjis("ぁい"), 20, Sjis("ぁ"), 2, 22, 1, 0, 0, 0},
      // Its second byte 80 counts nothing, so the line keeps one cell free, which b takes.
      {"hanging second byte 80 counts nothing", Repeat(a, 20) + "\x81\x80" + "b", 20, "\x81\x80", 1, 21, 0, 0, 0, 0},
      {"CR skipped as a second byte", "\x81\r\n", 20, k, 1, 1, 0, 0, 0, 1},
      {"lead byte last", "a\x81", 20, k, 1, 2, 0, 0, 0, 0},
      // 81 alone occurs in the set: it hangs, and with no second byte to take its cell back the
      // line ends one cell short.
      {"lead byte last at a full line hangs alone", Repeat(a, 20) + "\x81", 20, k, 1, 20, 0, 0, 0, 0},
      {"lead byte last, not in the set", Repeat(a, 20) + "\xE0", 20, k, 2, 21, 0, 0, 0, 0},
      {"cells per line 1", Repeat(a, 5), 1, k, 5, 5, 0, 0, 0, 0},
      {"cells per line 1, kinsoku run", a + Sjis("。。") + a, 1, k, 2, 4, 0, 0, 0, 0},
      {"cells per line 0 counts as 20", Repeat(a, 21), 0, k, 2, 21, 0, 0, 0, 0},
      {"negative cells per line count as 20", Repeat(a, 40), -7, k, 2, 40, 0, 0, 0, 0},
      {"a NUL ends the text", std::string("ab\0cd\r\n", 7), 20, k, 1, 2, 0, 0, 0, 0},
  };
}

TEST(CountManuscript, TableOfCases) {
  for (const CountCase& c : CountCases()) {
    // The length is passed explicitly, so the row with a NUL hands over all 7 bytes and the count
    // itself has to stop after ab.
    const ManuscriptCount n = CountManuscript(c.text.data(), c.text.size(), c.cells, c.kinsoku.c_str());
    EXPECT_EQ(c.lines, n.lines) << c.what;
    EXPECT_EQ(c.characters, n.characters) << c.what;
    EXPECT_EQ(c.katakana, n.katakana) << c.what;
    EXPECT_EQ(c.win, n.winBreaks) << c.what;
    EXPECT_EQ(c.mac, n.macBreaks) << c.what;
    EXPECT_EQ(c.unix, n.unixBreaks) << c.what;
  }
}

bool SameCount(const ManuscriptCount& x, const ManuscriptCount& y) {
  return x.lines == y.lines && x.characters == y.characters && x.katakana == y.katakana && x.winBreaks == y.winBreaks &&
         x.macBreaks == y.macBreaks && x.unixBreaks == y.unixBreaks;
}

// Fed in pieces, the counter must give what the whole text gives, wherever a piece ends: inside
// a two-byte character, between a CR and its LF, right after a byte held for the kinsoku test.
TEST(ManuscriptCounter, PiecesGiveTheWholeTextsCount) {
  for (const CountCase& c : CountCases()) {
    const ManuscriptCount whole = CountManuscript(c.text.data(), c.text.size(), c.cells, c.kinsoku.c_str());
    // Both ends are included: split 0 and split size() make one of the two pieces empty, which
    // must change nothing.
    for (size_t split = 0; split <= c.text.size(); ++split) {
      ManuscriptCounter counter(c.cells, c.kinsoku.c_str());
      counter.Feed(c.text.data(), split);
      counter.Feed(c.text.data() + split, c.text.size() - split);
      EXPECT_TRUE(SameCount(whole, counter.Finish())) << c.what << " split at " << split;
    }
    ManuscriptCounter bytewise(c.cells, c.kinsoku.c_str());
    // byte is a loop copy, gone after each Feed, so the counter has to remember values and not the
    // pointer. Every CR LF and every two-byte character is cut in the middle here.
    for (char byte : c.text) bytewise.Feed(&byte, 1);
    EXPECT_TRUE(SameCount(whole, bytewise.Finish())) << c.what << " byte by byte";
  }
}

// The rules of the count, step by step as written, over a NUL-terminated text: the yardstick for
// the block-wise scan on long texts.
ManuscriptCount ReferenceCount(const std::string& text, int32_t cells, const std::string& kinsoku) {
  // c_str() ends in a terminator, so t[i + 1] can be read whenever b is not 0. cells must be 1 or
  // more: it is a divisor, and the fallback to 20 is not repeated here.
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text.c_str());
  // lineCells runs on across all grid lines of one source line and returns to 0 at a break.
  // Hanging characters go straight into chars. cr counts every CR, also that of a CR LF.
  int64_t lineCells = 0, lines = 0, chars = 0, crLf = 0, cr = 0;
  bool pendingCr = false, bareLf = false, kana = false;
  for (size_t i = 0;; ++i) {
    const unsigned char b = t[i];
    if (b == 0) {
      // A rest without cells adds no line, so a text ending in a break gains none. With 41 cells
      // on a grid of 20 the result is 1 + 2 = 3 lines.
      if (lineCells % cells != 0) ++lines;
      lines += lineCells / cells;
      chars += lineCells;
      break;
    }
    // The CR has already closed the line, so its LF adds none. Clearing the flag makes a further
    // LF a break of its own.
    if (b == '\n' && pendingCr) {
      pendingCr = false;
      ++crLf;
      continue;
    }
    if (b == '\r' || b == '\n') {
      if (b == '\r') pendingCr = true, ++cr;
      else bareLf = true;
      // Unlike the end of the text, a break with no cells before it does count as a line.
      if (lineCells % cells != 0 || lineCells == 0) ++lines;
      lines += lineCells / cells;
      chars += lineCells;
      lineCells = 0;
      continue;
    }
    pendingCr = false;
    // Only a full line lets a character hang. lineCells != 0 exempts the first character after a
    // break and, on a grid of one cell, the byte after a hang, where lineCells has just dropped to
    // 0.
    if (lineCells % cells == 0 && lineCells != 0 && !kinsoku.empty()) {
      // The search goes by bytes, so a match may straddle two characters of the set: A followed by
      // 81 is found in 、。 (81 41 81 42). Before the terminator the pattern is one byte.
      const std::string pattern = t[i + 1] == 0 ? std::string(1, b) : std::string{char(b), char(t[i + 1])};
      if (kinsoku.find(pattern) != std::string::npos) {
        // Only the first byte is used up; the next goes through the loop on its own and usually
        // takes the cell back. A CR after a hanging lead byte is therefore a break, whereas
        // without the hang it would be skipped.
        --lineCells;
        ++chars;
        continue;
      }
    }
    if (b >= 0x20 && b <= 0x7F) {
      ++lineCells;
    } else if (b >= 0xA0 && b <= 0xDD) {
      ++lineCells;
      kana = true;
    } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
      // The second byte is skipped whatever it is: 81 0D 0A is one character and a bare LF.
      ++lineCells;
      if (t[i + 1] != 0) ++i;  // the terminator is never skipped
    }
  }
  ManuscriptCount n;
  n.lines = lines;
  n.characters = chars;
  n.katakana = kana;
  int64_t win = crLf, mac = cr;
  // Equal totals mean that no CR stood alone. CR CR LF has crLf 1 and cr 2, which sets both flags.
  if (win > 0) {
    if (mac == win) win = 1, mac = 0;
    if (mac > win) win = 1, mac = 1;
  } else if (mac > 0) {
    mac = 1;
  }
  n.winBreaks = int(win);
  n.macBreaks = int(mac);
  n.unixBreaks = bareLf;
  return n;
}

// Random texts of the bytes that matter (runs of lead bytes, breaks, kinsoku characters at full
// lines), long enough for the block-wise scan, whole and in random pieces.
TEST(ManuscriptCounter, LongTextsCountAsTheRulesSay) {
  // Lone lead bytes, CR and LF are atoms too, so that neighbours combine by chance: 81 swallows a
  // following CR, and CR before LF becomes one break.
  AtomTexts random(
      {Sjis("あ"), Sjis("。"), Sjis("、"), Sjis("」"), Sjis("っ"), Sjis("ぁ"), "\r", "\n",   "\r\n", "x",      "A",
       "\x81",     "\x9F",     "\xE0",     "\xA2",     "\xDE",     "\xF0",     "\t", "\x80", " ",    Sjis("ｱ")},
      12345);
  const auto next = [&random] { return random.Next(); };
  const std::vector<std::string> sets = {texts::kKinsokuDefault, "", Sjis("っぁ"), "x\x81\x9F\r"};
  const int32_t gridSizes[] = {1, 2, 3, 7, 20, 33, 64, 100};
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random.Text(60, 400);
    const int32_t cells = gridSizes[next() % 8];
    const std::string& set = sets[next() % sets.size()];
    const ManuscriptCount expected = ReferenceCount(text, cells, set);
    ASSERT_TRUE(SameCount(expected, CountManuscript(text.data(), text.size(), cells, set.c_str())))
        << "round " << round;
    ManuscriptCounter pieces(cells, set.c_str());
    for (size_t at = 0; at < text.size();) {
      // At least one byte per piece, and no more than are left, so the loop ends exactly at the
      // end of the text.
      const size_t n = std::min<size_t>(text.size() - at, 1 + next() % 150);
      pieces.Feed(text.data() + at, n);
      at += n;
    }
    ASSERT_TRUE(SameCount(expected, pieces.Finish())) << "round " << round << " in pieces";
  }
}

// Every line gets a CR LF, the last one too; an empty string gives an empty line.
std::string Lines(std::initializer_list<const char*> utf8Lines) {
  std::string out;
  for (const char* line : utf8Lines) out += Sjis(line) + "\r\n";
  return out;
}

TEST(ComposeManuscriptReport, ExactBytesForTheExample) {
  const std::string text = Sjis("あいう") + "\r\n";
  const ManuscriptCount count = CountManuscript(text.data(), text.size(), 20, texts::kKinsokuDefault);
  EXPECT_EQ(Lines({"", "　◆原稿用紙　縦×横 … 20 × 20", "　　枚数　　　0枚と1行", "　　総行数　　1行",
                   "　　総文字数　3文字", "", "　◇禁則文字", "　　、。「」『』（）", "", "　◆半角カタカナ ---　無", "",
                   "　◆使用改行ｺｰﾄﾞ", "　　Win　1　Mac　0　Unix　0"}),
            ComposeManuscriptReport(20, 20, texts::kKinsokuDefault, count));
}

TEST(ComposeManuscriptReport, SheetsGridFallbackAndFlags) {
  // Filled in by hand, which allows all flags at once. 401 lines at 20 per sheet are 20 sheets and
  // 1 line.
  ManuscriptCount count;
  count.lines = 401;
  count.characters = 8000;
  count.katakana = 1;
  count.winBreaks = 1;
  count.macBreaks = 1;
  count.unixBreaks = 1;
  // Grid sizes below 1 are shown as the 20 the count used; the sheet figure is not rounded up.
  EXPECT_EQ(Lines({"", "　◆原稿用紙　縦×横 … 20 × 20", "　　枚数　　　20枚と1行", "　　総行数　　401行",
                   "　　総文字数　8000文字", "", "　◇禁則文字", "　　っ", "", "　◆半角カタカナ ---　有", "",
                   "　◆使用改行ｺｰﾄﾞ", "　　Win　1　Mac　1　Unix　1"}),
            ComposeManuscriptReport(0, -3, Sjis("っ").c_str(), count));
  const std::string report = ComposeManuscriptReport(40, 30, "", ManuscriptCount{});
  EXPECT_NE(std::string::npos, report.find(Sjis("縦×横 … 40 × 30")));
  EXPECT_NE(std::string::npos, report.find(Sjis("0枚と0行")));
  // An empty set still gets its line, holding only the two full-width spaces.
  EXPECT_NE(std::string::npos, report.find(Sjis("　◇禁則文字\r\n　　\r\n\r\n")));
}

// The sheet line and the half-width katakana line of the report for edge texts, with the default
// settings: whole sheets and the lines left over, never rounded up; the sound marks alone set no flag.
TEST(ComposeManuscriptReport, SheetAndKatakanaLinesOfEdgeTexts) {
  const std::string a = Sjis("あ");
  const struct {
    const char* what;
    std::string text;
    const char* sheets;
    const char* kana;
  } cases[] = {
      {"empty", "", "0枚と0行", "無"},
      {"400 two-byte characters", Repeat(a, 400), "1枚と0行", "無"},
      {"401 two-byte characters", Repeat(a, 401), "1枚と1行", "無"},
      {"half-width katakana", Sjis("ｱｲｳ"), "0枚と1行", "有"},
      {"voiced mark after katakana", Sjis("ﾊﾞ"), "0枚と1行", "有"},
      {"80 DE DF A0 7F", "\x80\xDE\xDF\xA0\x7F", "0枚と1行", "有"},
      {"sound marks alone", "\xDE\xDF", "0枚と0行", "無"},
  };
  for (const auto& c : cases) {
    const ManuscriptCount count = CountManuscript(c.text.data(), c.text.size(), 20, texts::kKinsokuDefault);
    const std::string report = ComposeManuscriptReport(20, 20, texts::kKinsokuDefault, count);
    // The line breaks on both sides tie the match to a complete line, so anything extra after the
    // figures fails.
    EXPECT_NE(std::string::npos, report.find(Sjis("\r\n　　枚数　　　") + Sjis(c.sheets) + "\r\n")) << c.what;
    EXPECT_NE(std::string::npos, report.find(Sjis("\r\n　◆半角カタカナ ---　") + Sjis(c.kana) + "\r\n\r\n")) << c.what;
  }
}

}  // namespace
}  // namespace wrenna::counter
