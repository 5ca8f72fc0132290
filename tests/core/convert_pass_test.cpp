// The four conversion passes: tables of cases, the same results when fed in pieces, the output
// capacity and the cut at the end of a full output block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert_test_support.h"
#include "core/convert/conversion_pass.h"

namespace wrenna::convert {
namespace {

constexpr PassKind kCrLf = PassKind::kLineBreaksToCrLf;
constexpr PassKind kLf = PassKind::kLineBreaksToLf;
constexpr PassKind kEuc = PassKind::kEucToSjis;
constexpr PassKind kSjis = PassKind::kSjisToEuc;

struct PassCase {
  PassKind kind;
  const char* input;     // hex
  const char* expected;  // hex
};

const PassCase kCases[] = {
    // Line ends: every CR, every LF and every CR LF pair is one line end.
    {kCrLf, "61 0A 62 0D 0A 63 0D 64", "61 0D 0A 62 0D 0A 63 0D 0A 64"},
    {kLf, "61 0A 62 0D 0A 63 0D 64", "61 0A 62 0A 63 0A 64"},
    {kCrLf, "0D 0A", "0D 0A"},
    {kLf, "0D 0A", "0A"},
    {kCrLf, "0A 0D", "0D 0A 0D 0A"},
    {kLf, "0A 0D", "0A 0A"},
    {kCrLf, "0D 0D 0A", "0D 0A 0D 0A"},
    {kLf, "0D 0D 0A", "0A 0A"},
    {kCrLf, "0D 0A 0A", "0D 0A 0D 0A"},
    {kLf, "0D 0A 0A", "0A 0A"},
    {kCrLf, "41 0D", "41 0D 0A"},
    {kLf, "41 0D", "41 0A"},
    {kCrLf, "", ""},
    {kLf, "", ""},
    // Control bytes, 0x7F and every byte from 0x80 pass the line-break passes unchanged; a byte
    // between CR and LF makes them two line ends.
    {kCrLf, "09 01 1B 7F 80 82 A0 FF 0D 09 0A", "09 01 1B 7F 80 82 A0 FF 0D 0A 09 0D 0A"},
    {kLf, "09 01 1B 7F 80 82 A0 FF 0D 09 0A", "09 01 1B 7F 80 82 A0 FF 0A 09 0A"},
    // EUC-JP to Shift_JIS.
    {kEuc, "A4 A2 0A 41 09 42 0D 0A", "82 A0 0D 0A 41 42 0D 0A"},
    {kEuc, "8E B1 8E 0A", "B1 0A"},  // the byte after SS2 is taken as it comes, even an LF
    {kEuc, "8F B0 A1", "88 9F"},     // SS3 is dropped, the two bytes after it make a pair
    {kEuc, "41 A4", "41"},           // a lead byte at the end is dropped
    {kEuc, "41 8E", "41"},
    {kEuc, "0D 09 0A", "0D 0A 0D 0A"},
    {kEuc, "7F 80 A0 FF 1B 0C", "7F"},
    {kEuc, "A1 0A 41", "81 AA 41"},  // an LF after a lead byte is its trail byte
    {kEuc, "", ""},
    // Shift_JIS to EUC-JP.
    {kSjis, "82 A0 0D 0A B1 A0 7F 80 F0 40 09", "A4 A2 0A 8E B1 8E A0 7F 40"},
    {kSjis, "F0 9F 41", "DD A2"},  // 0xF0 is no lead byte; 9F 41 is then a pair
    {kSjis, "82", ""},
    {kSjis, "0D 09 0A", "0A 0A"},
    {kSjis, "FC FC E0 40", "DF A1"},  // 0xF0-0xFF are dropped one by one
    {kSjis, "ED 40 EF FC", "F9 A1 FE FE"},
    {kSjis, "82 0A 41", "A3 6B 41"},
    {kSjis, "", ""},
};

std::string Repeat(const std::string& unit, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// The pass over the text fed in the given piece sizes (the last piece takes the rest).
std::string Stream(PassKind kind, const std::string& text, const std::vector<size_t>& pieces) {
  ConversionPass pass(kind);
  std::string out;
  size_t at = 0;
  for (size_t i = 0;; ++i) {
    const size_t n = i < pieces.size() ? std::min(pieces[i], text.size() - at) : text.size() - at;
    std::string room(ConversionPass::MaxOutput(n), '\0');
    const FeedResult r =
        pass.Feed(reinterpret_cast<const uint8_t*>(text.data()) + at, n, reinterpret_cast<uint8_t*>(room.data()));
    EXPECT_LE(r.written, room.size());
    out.append(room, 0, r.written);
    at += r.consumed;
    if (pass.ended() || at >= text.size()) break;
  }
  return out;
}

TEST(ConversionPass, TableOfCases) {
  for (const PassCase& c : kCases) {
    bool full = true;
    EXPECT_EQ(c.expected, ToHex(ConvertAll(c.kind, Hex(c.input), &full))) << "input " << c.input;
    EXPECT_FALSE(full) << "input " << c.input;
  }
}

TEST(ConversionPass, PiecesOfAnySizeGiveTheSameBytes) {
  for (const PassCase& c : kCases) {
    const std::string input = Hex(c.input);
    // Every byte a piece of its own, and every split into two pieces.
    EXPECT_EQ(c.expected, ToHex(Stream(c.kind, input, std::vector<size_t>(input.size() + 1, 1))))
        << "one byte at a time: " << c.input;
    for (size_t split = 0; split <= input.size(); ++split)
      EXPECT_EQ(c.expected, ToHex(Stream(c.kind, input, {split}))) << "split at " << split << ": " << c.input;
  }
}

TEST(ConversionPass, NulEndsThePassAndIsCountedAsRead) {
  struct NulCase {
    PassKind kind;
    std::string input, expected;  // bytes
    size_t consumed;
  };
  // Long texts too, where the NUL falls inside a block of the fast paths, as a trail byte.
  const std::string sjisPairs = Repeat(Hex("82 A0 41"), 40), eucPairs = Repeat(Hex("A4 A2 41"), 40);
  const NulCase kNulCases[] = {
      {kCrLf, Hex("41 0A 00 42 0A"), Hex("41 0D 0A"), 3},
      {kLf, Hex("41 00 42"), Hex("41"), 2},
      {kEuc, Hex("A4 00 A4 A2"), "", 2},  // a lead byte before NUL is dropped
      {kEuc, Hex("8E 00 B1"), "", 2},
      {kSjis, Hex("82 00 82 A0"), "", 2},
      {kSjis, Hex("B1 00"), Hex("8E B1"), 2},
      {kSjis, sjisPairs + Hex("82 00") + sjisPairs, eucPairs, sjisPairs.size() + 2},
      {kEuc, eucPairs + Hex("A4 00") + eucPairs, sjisPairs, eucPairs.size() + 2},
      {kCrLf, sjisPairs + Hex("00") + sjisPairs, sjisPairs, sjisPairs.size() + 1},
  };
  for (const NulCase& c : kNulCases) {
    ConversionPass pass(c.kind);
    std::string out(ConversionPass::MaxOutput(c.input.size()), '\0');
    const FeedResult r = pass.Feed(reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size(),
                                   reinterpret_cast<uint8_t*>(out.data()));
    EXPECT_TRUE(pass.ended()) << ToHex(c.input);
    EXPECT_EQ(c.consumed, r.consumed) << ToHex(c.input);
    EXPECT_EQ(ToHex(c.expected), ToHex(out.substr(0, r.written))) << ToHex(c.input);
    const FeedResult after = pass.Feed(reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size(),
                                       reinterpret_cast<uint8_t*>(out.data()));
    EXPECT_EQ(0u, after.consumed + after.written) << ToHex(c.input);
  }
}

TEST(ConversionPass, OutputCapacity) {
  struct CapacityCase {
    PassKind kind;
    int length, capacity;
  };
  constexpr CapacityCase kCapacities[] = {
      {kCrLf, 0, 2},        {kEuc, 0, 2},          {kSjis, 0, 2},       {kLf, 0, 1},         {kCrLf, 29999, 60000},
      {kEuc, 30000, 60000}, {kSjis, 30001, 60000}, {kLf, 60000, 60001}, {kCrLf, 1000, 2002}, {kEuc, 2000000000, 60000},
  };
  for (const CapacityCase& c : kCapacities)
    EXPECT_EQ(c.capacity, OutputCapacity(c.kind, c.length)) << int(c.kind) << ' ' << c.length;
  EXPECT_TRUE(ShowsTruncationNotice(kCrLf));
  EXPECT_TRUE(ShowsTruncationNotice(kEuc));
  EXPECT_TRUE(ShowsTruncationNotice(kSjis));
  EXPECT_FALSE(ShowsTruncationNotice(kLf));
}

// The editor's case: the capacity its rule gives for the text's length.
PassResult RunAtEditorCapacity(PassKind kind, const std::string& text, std::string& out) {
  const int capacity = OutputCapacity(kind, static_cast<int>(text.size()));
  out.assign(capacity, '\x55');
  const PassResult r = RunPass(kind, text.c_str(), out.data(), out.size());
  EXPECT_EQ('\0', out[r.length]);
  out.resize(r.length);
  return r;
}

TEST(ConversionPass, CutWhereTheOutputFillsTheBlock) {
  struct CutCase {
    PassKind kind;
    std::string input;
    std::string expected;
    bool full;
  };
  const std::string lf = "\n", crlf = "\r\n";
  const std::string kana1 = Hex("B1"), kanaPair1 = Hex("8E B1");
  const std::string noBreaks59999(59999, 'x');
  const std::string highBytes = Repeat(Hex("82 A0"), 30000);
  const CutCase kCuts[] = {
      // 30000 LFs: 29999 line ends and the CR of the last one fill 59999 bytes.
      {kCrLf, Repeat(lf, 30000), Repeat(crlf, 29999) + "\r", true},
      {kCrLf, Repeat(lf, 29999), Repeat(crlf, 29999), false},
      // The last byte of the text fills the block: full, although nothing was cut.
      {kCrLf, noBreaks59999, noBreaks59999, true},
      {kCrLf, noBreaks59999 + "y", noBreaks59999, true},
      // The LF pass never cuts: its block fills only with the last byte of a text without CR LF.
      {kLf, std::string(60000, 'x'), std::string(60000, 'x'), true},
      {kLf, highBytes, highBytes, true},
      {kLf, Repeat(crlf, 30000), Repeat(lf, 30000), false},
      // EUC-JP: the block fills with the Shift_JIS lead byte of the last pair.
      {kEuc, Repeat(lf, 29999) + Hex("A4 A2"), Repeat(crlf, 29999) + Hex("82"), true},
      {kEuc, Repeat(lf, 29999) + "A", Repeat(crlf, 29999) + "A", true},
      // Shift_JIS: the block fills with the SS2 of the last katakana, or the lead of a pair.
      {kSjis, Repeat(kana1, 29999) + Hex("B2"), Repeat(kanaPair1, 29999) + Hex("8E"), true},
      {kSjis, Repeat(kana1, 29999) + Hex("82 A0"), Repeat(kanaPair1, 29999) + Hex("A4"), true},
      {kSjis, Repeat(kana1, 29998) + "A", Repeat(kanaPair1, 29998) + "A", false},
      {kSjis, highBytes + highBytes, Repeat(Hex("A4 A2"), 29999) + Hex("A4"), true},
  };
  for (const CutCase& c : kCuts) {
    std::string out;
    const PassResult r = RunAtEditorCapacity(c.kind, c.input, out);
    EXPECT_EQ(c.full, r.outputFull) << int(c.kind) << " L=" << c.input.size();
    EXPECT_EQ(c.expected.size(), out.size()) << int(c.kind) << " L=" << c.input.size();
    EXPECT_TRUE(c.expected == out) << int(c.kind) << " L=" << c.input.size() << " ends "
                                   << ToHex(out.substr(out.size() > 4 ? out.size() - 4 : 0));
  }
}

TEST(ConversionPass, SmallBlocksKeepWhatFits) {
  struct SmallCase {
    PassKind kind;
    const char* input;
    size_t capacity;
    const char* expected;
    bool full;
  };
  const SmallCase kSmall[] = {
      {kCrLf, "41 0A", 1, "", true},  // no room at all
      {kCrLf, "41 0A", 3, "41 0D", true}, {kCrLf, "41 0A", 4, "41 0D 0A", true}, {kCrLf, "41 0A", 5, "41 0D 0A", false},
      {kEuc, "09 A4 A2", 2, "82", true},  // dropped bytes before the pair give nothing
      {kSjis, "09 09", 1, "", false},     // nothing to write, so nothing was cut
  };
  for (const SmallCase& c : kSmall) {
    std::string out(c.capacity, '\x55');
    const std::string input = Hex(c.input);
    const PassResult r = RunPass(c.kind, input.c_str(), out.data(), out.size());
    EXPECT_EQ(c.expected, ToHex(out.substr(0, r.length))) << c.input << " in " << c.capacity;
    EXPECT_EQ(c.full, r.outputFull) << c.input << " in " << c.capacity;
    EXPECT_EQ('\0', out[r.length]);
  }
}

TEST(ConversionPass, RunningALineBreakPassTwiceChangesNothing) {
  const std::string text = Hex("61 0A 0D 0D 0A 82 A0 0A 0A 0D");
  for (PassKind kind : {kCrLf, kLf}) {
    const std::string once = ConvertAll(kind, text);
    EXPECT_EQ(ToHex(once), ToHex(ConvertAll(kind, once)));
  }
}

TEST(ConversionPass, ShiftJisToEucAndBackGivesTheTextBack) {
  // JIS X 0208 characters, ASCII, half-width katakana and CR LF line ends, long enough that the
  // runs of pairs take the fast path.
  const std::string line = Hex("88 9F 82 A0 81 40 81 7E 81 80 E0 40 EA A4 20 41 7E B1 DF 0D 0A");
  const std::string text = Repeat(line, 50) + Repeat(Hex("93 FA 96 7B"), 40);
  EXPECT_TRUE(text == ConvertAll(kEuc, ConvertAll(kSjis, text)));
}

// Texts of every kind of unit in random order, long enough for the passes' sixteen-byte
// windows: whole, in pieces of a few bytes, and one byte at a time (which never fills a window)
// must all give the same bytes.
TEST(ConversionPass, LongMixedTextsGiveTheSameBytesInAnyPieces) {
  const std::vector<std::string> units = {
      Hex("A4 A2"), Hex("B0 A1"), Hex("DF A1"), Hex("A1 E0"), Hex("FE FE"),    Hex("82 A0"), Hex("88 9F"), Hex("E0 40"),
      Hex("81 7E"), Hex("EF FC"), Hex("ED 40"), Hex("8E B1"), Hex("8F B0 A1"), "A",          "z",          "~",
      Hex("7F"),    "\n",         "\n",         "\r",         "\r\n",          Hex("09"),    Hex("B1"),    Hex("A0"),
      Hex("80"),    Hex("FF"),    Hex("F0 40"), Hex("A1 0A"), Hex("82 0A"),    Hex("A4"),    Hex("82"),    Hex("8E")};
  uint32_t seed = 7;
  for (int round = 0; round < 40; ++round) {
    std::string text;
    const int runLength = 1 + round % 9;  // long runs of pairs as well as short ones
    while (text.size() < 3000) {
      seed = seed * 1103515245u + 12345u;
      const std::string& unit = units[(seed >> 16) % units.size()];
      for (int i = 0; i < (unit.size() == 2 ? runLength : 1); ++i) text += unit;
    }
    for (PassKind kind : {kCrLf, kLf, kEuc, kSjis}) {
      const std::string whole = ConvertAll(kind, text);
      ASSERT_TRUE(whole == Stream(kind, text, std::vector<size_t>(text.size(), 1))) << "round " << round;
      ASSERT_TRUE(whole == Stream(kind, text, std::vector<size_t>(text.size(), 5 + round))) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace wrenna::convert
