// The count's block scans, with the kernel of each width, against Step alone: each byte class at
// every offset of two blocks, across piece boundaries, on grids where lines fill at every few
// cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/counter/count.h"
#include "core/counter/count_kernels.h"
#include "core/counter/texts.h"
#include "counter_texts.h"

namespace wrenna::counter {
namespace {

// The count of text fed in pieces that end at the given offsets (then the rest).
ManuscriptCount CountFed(const std::string& text, int32_t cells, const std::string& kinsoku, CountScan scan,
                         std::vector<size_t> cuts) {
  EXPECT_TRUE(UseCountScan(scan));
  ManuscriptCounter counter(cells, kinsoku.c_str());
  cuts.push_back(text.size());
  size_t at = 0;
  for (size_t cut : cuts) {
    if (cut < at || cut > text.size()) continue;
    counter.Feed(text.data() + at, cut - at);
    at = cut;
  }
  UseCountScan(CountScan::kBlocks);
  return counter.Finish();
}

// The block scans this processor runs: the program's choice and each kernel it has.
std::vector<CountScan> BlockScans() {
  std::vector<CountScan> scans;
  for (CountScan scan :
       {CountScan::kBlocks, CountScan::kSse2Blocks, CountScan::kAvx2Blocks, CountScan::kAvx512Blocks}) {
    if (UseCountScan(scan)) scans.push_back(scan);
  }
  UseCountScan(CountScan::kBlocks);
  return scans;
}

// unit at offset in 200 bytes more of ASCII letters or of two-byte characters (an ASCII letter
// before the unit where the offset is odd).
std::string WithUnitAt(const std::string& unit, size_t offset, bool twoByteText) {
  std::string text;
  while (text.size() + 1 < offset) text += twoByteText ? "\x8C\xB4" : "ab";
  if (text.size() < offset) text += 'a';
  text += unit;
  while (text.size() < offset + 200) text += twoByteText ? "\x8C\xB4" : "b";
  return text;
}

TEST(CountScan, EveryByteClassAtEveryOffsetGivesWhatStepGives) {
  // CR, LF and their pairs, kinsoku characters (also as a pattern across two characters), a
  // two-byte character, katakana and its sound marks, control bytes, bytes of no class, a lead
  // byte before a line end, runs of lead bytes, kinsoku characters after bytes without a cell,
  // a hanging character right before a line end, hanging characters one after another. The
  // third set hangs a lead byte before a byte that is then examined as a character of its own
  // (and that byte before a lead byte), so that the bytes after a hang pair up the other way.
  const std::string kUnits[] = {"\r",
                                "\n",
                                "\r\n",
                                "\n\r",
                                "\x81\x41",
                                "\x81\x42\x81\x42",
                                "\x81\x75\x82\xA0",
                                "A\x81\x41",
                                "\x82\xA0",
                                "\xB1\xDE",
                                "\xDF",
                                "\t",
                                "\x80",
                                "\xFF\xF0\x40",
                                "\x82\r\n",
                                "\x82\x82\x82",
                                "\t\x81\x42",
                                "\x80\x61\x62",
                                "\x81\x42\r\n",
                                "\x82\xA0\x82\xA0\x82\xA0",
                                std::string("\0", 1),
                                std::string("\x81\0", 2),
                                std::string("\x81\x41\0", 3)};
  const std::string kinsokuSets[] = {texts::kKinsokuDefault, "ab", "\x82\xA0\x82"};
  const std::vector<CountScan> scans = BlockScans();
  for (const std::string& unit : kUnits) {
    for (int32_t cells : {1, 3, 20}) {
      for (const std::string& kinsoku : kinsokuSets) {
        for (bool pairs : {false, true}) {
          for (size_t offset = 0; offset <= 136; ++offset) {
            const std::string text = WithUnitAt(unit, offset, pairs);
            const std::string expected = Describe(CountFed(text, cells, kinsoku, CountScan::kStepAlone, {}));
            const size_t block = offset - offset % 64;
            for (CountScan scan : scans) {
              for (const std::vector<size_t>& cuts :
                   std::vector<std::vector<size_t>>{{}, {offset}, {offset + 1}, {block, block + 65}}) {
                ASSERT_EQ(expected, Describe(CountFed(text, cells, kinsoku, scan, cuts)))
                    << "unit " << testing::PrintToString(unit) << " at " << offset << " cells " << cells
                    << (pairs ? " after pairs" : " after ASCII") << " set " << kinsoku.size() << " bytes, "
                    << cuts.size() << " cuts, scan " << static_cast<int>(scan);
              }
            }
          }
        }
      }
    }
  }
}

// A kinsoku set of one pair, beginning with a byte of each class from each quarter of the byte
// range (where a block's classes come from different tables), met at every offset of two blocks
// on grids where every cell or every few cells fill a line. A pair may begin with a line end (a
// set with a line break in it), which still takes no kinsoku test.
TEST(CountScan, PairsBeginningWithAnyByteHangAsStepSays) {
  const unsigned char kFirsts[] = {0x09, 0x0A, 0x0D, 0x21, 0x3F, 0x41, 0x7F, 0x80, 0x81, 0x9F,
                                   0xA0, 0xBF, 0xC0, 0xDD, 0xDE, 0xE0, 0xEF, 0xF0, 0xFF};
  for (unsigned char firstByte : kFirsts) {
    const bool lead = (firstByte >= 0x81 && firstByte <= 0x9F) || (firstByte >= 0xE0 && firstByte <= 0xEF);
    const std::string pair = {static_cast<char>(firstByte), lead ? '\x40' : 'x'};
    for (bool twoByteText : {false, true}) {
      for (int32_t cells : {1, 2, 3, 20}) {
        for (size_t offset = 0; offset <= 136; ++offset) {
          const std::string text = WithUnitAt(pair, offset, twoByteText);
          const std::string expected = Describe(CountFed(text, cells, pair, CountScan::kStepAlone, {}));
          for (CountScan scan : BlockScans()) {
            for (const std::vector<size_t>& cuts : std::vector<std::vector<size_t>>{{}, {offset + 1}}) {
              ASSERT_EQ(expected, Describe(CountFed(text, cells, pair, scan, cuts)))
                  << "pair " << testing::PrintToString(pair) << " at " << offset << " cells " << cells
                  << (twoByteText ? " in two-byte text" : " in ASCII") << ", " << cuts.size() << " cuts, scan "
                  << static_cast<int>(scan);
            }
          }
        }
      }
    }
  }
}

// Texts of tens of kilobytes, so that the scans cross many blocks and the NUL search's steps
// ahead of them: fed whole (with bytes after a NUL that must not count) and in pieces of up to
// twenty kilobytes.
TEST(CountScan, LongTextsInLongPiecesGiveWhatStepGives) {
  const char* const kAtoms[] = {"\x82\xA0", "\x81\x42", "\x81\x41", "\x81u", "\r\n", "\n", "\r", "ab", "\t", "\xB1"};
  uint32_t seed = 16;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  for (int round = 0; round < 12; ++round) {
    std::string text;
    while (text.size() < 30000) {
      const uint32_t pick = next() % 40;
      text += kAtoms[pick < 30 ? pick % 3 : pick - 30];  // mostly characters, at times a break or another byte
    }
    const int32_t cells = round % 3 == 0 ? 1 : round % 3 == 1 ? 7 : 20;
    const std::string kinsoku = round % 2 == 0 ? texts::kKinsokuDefault : "ab";
    std::string withNul = text;
    withNul[20000 + next() % 9000] = '\0';
    for (const std::string& fed : {text, withNul}) {
      const std::string expected = Describe(CountFed(fed, cells, kinsoku, CountScan::kStepAlone, {}));
      std::vector<size_t> cuts;
      for (size_t at = next() % 20000; at < fed.size(); at += 1 + next() % 20000) cuts.push_back(at);
      for (CountScan scan : BlockScans()) {
        EXPECT_EQ(expected, Describe(CountFed(fed, cells, kinsoku, scan, {}))) << "round " << round;
        EXPECT_EQ(expected, Describe(CountFed(fed, cells, kinsoku, scan, cuts))) << "round " << round << " in pieces";
      }
      UseCountScan(CountScan::kBlocks);
    }
  }
}

// A NUL at each offset around the first block and around where the NUL search's first window
// ends (the kernels stop there, and take the next window's first blocks): the text ends there.
TEST(CountScan, NulAtAnyOffsetNearAWindowsEndEndsTheText) {
  std::vector<size_t> offsets;
  for (size_t at = 0; at <= 140; ++at) offsets.push_back(at);
  for (size_t at = kNulWindow - 140; at <= kNulWindow + 140; ++at) offsets.push_back(at);
  std::string lines;
  while (lines.size() < kNulWindow + 400)
    lines +=
        "\x82\xA0\x8C\xB4\x81\x41"
        "ab\x81\x42\r\n\x82\xA0\x82\xA0\x81u\x82\xA0\r\n";
  for (const std::string& text : {WithUnitAt("", kNulWindow + 200, true), lines}) {
    for (size_t offset : offsets) {
      std::string withNul = text;
      withNul[offset] = '\0';
      const std::string expected = Describe(CountFed(withNul, 3, texts::kKinsokuDefault, CountScan::kStepAlone, {}));
      for (CountScan scan : BlockScans()) {
        for (const std::vector<size_t>& cuts : std::vector<std::vector<size_t>>{{}, {offset / 2}}) {
          ASSERT_EQ(expected, Describe(CountFed(withNul, 3, texts::kKinsokuDefault, scan, cuts)))
              << "NUL at " << offset << ", " << cuts.size() << " cuts, scan " << static_cast<int>(scan);
        }
      }
    }
  }
}

// One source line of more than 2^30 full rows (a gibibyte of one-cell lines), which the kernels
// leave to Step from there on, then a line end and a line of three cells.
TEST(CountScan, ALineOfAGibibyteOfRowsCountsOn) {
  const std::string piece(1u << 20, 'a');
  const int64_t pieces = 1025;
  ManuscriptCounter counter(1, texts::kKinsokuDefault);
  for (int64_t n = 0; n < pieces; ++n) counter.Feed(piece.data(), piece.size());
  counter.Feed("\r\nabc", 5);
  const ManuscriptCount count = counter.Finish();
  EXPECT_EQ(pieces * static_cast<int64_t>(piece.size()) + 3, count.lines);
  EXPECT_EQ(pieces * static_cast<int64_t>(piece.size()) + 3, count.characters);
}

}  // namespace
}  // namespace wrenna::counter
