// The pair transforms: worked pairs, broken pairs, the exact round trip, and agreement with
// glibc's iconv for every JIS X 0208 character and every half-width katakana.
#include <gtest/gtest.h>

#include <string>

#include "convert_test_support.h"
#include "core/convert/conversion_pass.h"
#include "core/convert/pair_transform.h"

namespace wrenna::convert {
namespace {

// glibc's "EUC-JP" and "SHIFT_JIS" both encode the JIS X 0208 tables as published: every one of
// the 6879 characters goes EUC-JP -> Unicode -> SHIFT_JIS and back to the same bytes. "CP932"
// is no fit for the peer: it maps six characters (～ ∥ － ￠ ￡ ￢) to other code points than
// EUC-JP does, so its round trip through Unicode breaks on exactly those.
constexpr char kEucJp[] = "EUC-JP";
constexpr char kShiftJis[] = "SHIFT_JIS";

struct PairCase {
  uint8_t euc1, euc2, sjis1, sjis2;
};

// Worked pairs: あ, ideographic space, ×, ÷, 亜, 漾, and the last assigned character 熙.
constexpr PairCase kWorkedPairs[] = {
    {0xA4, 0xA2, 0x82, 0xA0}, {0xA1, 0xA1, 0x81, 0x40}, {0xA1, 0xDF, 0x81, 0x7E}, {0xA1, 0xE0, 0x81, 0x80},
    {0xB0, 0xA1, 0x88, 0x9F}, {0xDF, 0xA1, 0xE0, 0x40}, {0xF4, 0xA6, 0xEA, 0xA4},
};

TEST(PairTransform, WorkedPairsBothWays) {
  for (const PairCase& c : kWorkedPairs) {
    uint8_t lead = c.euc1, trail = c.euc2;
    EucPairToSjis(lead, trail);
    EXPECT_EQ(c.sjis1, lead) << std::hex << int(c.euc1) << ' ' << int(c.euc2);
    EXPECT_EQ(c.sjis2, trail) << std::hex << int(c.euc1) << ' ' << int(c.euc2);
    SjisPairToEuc(lead, trail);
    EXPECT_EQ(c.euc1, lead);
    EXPECT_EQ(c.euc2, trail);
  }
}

TEST(PairTransform, BrokenTrailBytesGoThroughTheSameArithmetic) {
  struct Broken {
    bool fromEuc;
    uint8_t in1, in2, out1, out2;
  };
  constexpr Broken kCases[] = {
      {true, 0xA1, 0x0A, 0x81, 0xAA},   // EUC-JP lead byte followed by LF
      {false, 0x82, 0x0A, 0xA3, 0x6B},  // Shift_JIS lead byte followed by LF
      {false, 0x81, 0x7F, 0xA1, 0xE0},  // 0x7F is no trail byte; it falls together with 0x80
      {false, 0xED, 0x40, 0xF9, 0xA1},  // code page 932 extension rows land in 0xF9-0xFC
      {false, 0xEE, 0xFC, 0xFC, 0xFE}, {true, 0xFE, 0xFE, 0xEF, 0xFC},  // unassigned row 94
  };
  for (const Broken& c : kCases) {
    uint8_t lead = c.in1, trail = c.in2;
    if (c.fromEuc) {
      EucPairToSjis(lead, trail);
    } else {
      SjisPairToEuc(lead, trail);
    }
    EXPECT_EQ(ToHex({char(c.out1), char(c.out2)}), ToHex({char(lead), char(trail)}))
        << "from " << ToHex({char(c.in1), char(c.in2)});
  }
}

TEST(PairTransform, EveryEucPairComesBackUnchanged) {
  for (int e1 = 0xA1; e1 <= 0xFE; ++e1) {
    for (int e2 = 0xA1; e2 <= 0xFE; ++e2) {
      uint8_t lead = static_cast<uint8_t>(e1), trail = static_cast<uint8_t>(e2);
      EucPairToSjis(lead, trail);
      ASSERT_TRUE((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF)) << e1 << ' ' << e2;
      ASSERT_TRUE((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)) << e1 << ' ' << e2;
      SjisPairToEuc(lead, trail);
      ASSERT_EQ(e1, lead);
      ASSERT_EQ(e2, trail);
    }
  }
}

// Every assigned JIS X 0208 character, as EUC-JP pairs that glibc decodes.
std::string AllJisX0208InEuc() {
  std::string all, unused;
  for (int e1 = 0xA1; e1 <= 0xFE; ++e1) {
    for (int e2 = 0xA1; e2 <= 0xFE; ++e2) {
      const std::string pair{static_cast<char>(e1), static_cast<char>(e2)};
      if (IconvConvert("UTF-8", kEucJp, pair, unused)) all += pair;
    }
  }
  return all;
}

TEST(PairTransform, AgreesWithIconvOnEveryJisX0208Character) {
  const std::string euc = AllJisX0208InEuc();
  ASSERT_EQ(2u * 6879, euc.size());
  std::string sjis;
  ASSERT_TRUE(IconvConvert(kShiftJis, kEucJp, euc, sjis));
  ASSERT_EQ(euc.size(), sjis.size());
  for (size_t i = 0; i < euc.size(); i += 2) {
    uint8_t lead = euc[i], trail = euc[i + 1];
    EucPairToSjis(lead, trail);
    ASSERT_EQ(ToHex(sjis.substr(i, 2)), ToHex({char(lead), char(trail)})) << "EUC-JP " << ToHex(euc.substr(i, 2));
    uint8_t back1 = sjis[i], back2 = sjis[i + 1];
    SjisPairToEuc(back1, back2);
    ASSERT_EQ(ToHex(euc.substr(i, 2)), ToHex({char(back1), char(back2)})) << "Shift_JIS " << ToHex(sjis.substr(i, 2));
  }
  // The same characters as one text through the passes, both ways.
  EXPECT_TRUE(ConvertAll(PassKind::kEucToSjis, euc) == sjis);
  EXPECT_TRUE(ConvertAll(PassKind::kSjisToEuc, sjis) == euc);
}

TEST(PairTransform, AgreesWithIconvOnEveryHalfWidthKatakana) {
  std::string euc, sjis;
  for (int b = 0xA1; b <= 0xDF; ++b) {
    sjis.push_back(static_cast<char>(b));
    euc += {'\x8E', static_cast<char>(b)};
  }
  ASSERT_EQ(63u, sjis.size());
  std::string peerSjis, peerEuc;
  ASSERT_TRUE(IconvConvert(kShiftJis, kEucJp, euc, peerSjis));
  ASSERT_TRUE(IconvConvert(kEucJp, kShiftJis, sjis, peerEuc));
  EXPECT_EQ(ToHex(peerSjis), ToHex(ConvertAll(PassKind::kEucToSjis, euc)));
  EXPECT_EQ(ToHex(peerEuc), ToHex(ConvertAll(PassKind::kSjisToEuc, sjis)));
}

}  // namespace
}  // namespace wrenna::convert
