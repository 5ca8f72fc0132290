// The block kernels against the byte loop: each kernel this processor runs must give the bytes
// of the scalar reference for every byte class at every offset of a block, across the boundary
// of two blocks and of two pieces, for blocks of many added and dropped bytes, and for long texts
// that mix all classes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "convert_test_support.h"
#include "core/convert/conversion_pass.h"
#include "core/convert/pass_kernels.h"

namespace wrenna::convert {
namespace {

constexpr PassKind kKinds[] = {PassKind::kLineBreaksToCrLf, PassKind::kLineBreaksToLf, PassKind::kEucToSjis,
                               PassKind::kSjisToEuc};

// Makes the passes use the given kernels while it lives.
class KernelsInUse {
 public:
  explicit KernelsInUse(KernelChoice choice) : available_(UseKernels(choice)) {}
  ~KernelsInUse() { UseBestKernels(); }
  bool available() const { return available_; }

 private:
  bool available_;
};

// The pass over text fed in pieces that end at the given offsets (then the rest), each piece
// and its output in a block of its exact size, so that a read or write past either is caught.
std::string Fed(PassKind kind, const std::string& text, std::vector<size_t> cuts) {
  cuts.push_back(text.size());
  ConversionPass pass(kind);
  std::string out;
  size_t at = 0;
  for (size_t cut : cuts) {
    if (cut < at || cut > text.size() || pass.ended()) continue;
    const size_t n = cut - at;
    std::unique_ptr<uint8_t[]> piece(new uint8_t[n + 1]);
    std::memcpy(piece.get(), text.data() + at, n);
    std::unique_ptr<uint8_t[]> room(new uint8_t[ConversionPass::MaxOutput(n) + 1]);
    const FeedResult r = pass.Feed(piece.get(), n, room.get());
    out.append(reinterpret_cast<const char*>(room.get()), r.written);
    at += r.consumed;
  }
  return out;
}

std::string Reference(PassKind kind, const std::string& text, const std::vector<size_t>& cuts = {}) {
  KernelsInUse scalar(KernelChoice::kScalar);
  return Fed(kind, text, cuts);
}

constexpr size_t kWidestBlock = 64;  // the input bytes of one block of the AVX2 and AVX-512 kernels

const char* const kUnits[] = {
    "0A",    "0D",    "0D 0A",    "0A 0D", "0D 0D",       "00",       "09",       "1B",    "7F",       "80",
    "A0",    "FF",    "FE",       "A4 A2", "B0 A1 DF A1", "8E B1",    "8E 8E B1", "8E 0A", "8E 0D 0A", "8E 00",
    "8E",    "A4 0A", "A4 0D",    "A4 00", "A4",          "A4 8E B1", "8F B0 A1", "82 A0", "82 0A",    "82 0D 0A",
    "82 00", "82",    "82 82 82", "E0 40", "EF FC",       "F0 40",    "FC FC",    "B1",    "DF",       "81 0D 0A 0D",
};

// Each vector kernel in turn; a kernel this build or processor lacks is skipped.
class BlockKernels : public ::testing::TestWithParam<KernelChoice> {
 protected:
  void SetUp() override {
    if (!UseKernels(GetParam())) GTEST_SKIP() << "this processor has no such kernels";
    UseBestKernels();
  }
};

TEST_P(BlockKernels, EveryByteClassAtEveryOffsetGivesTheReferenceBytes) {
  for (PassKind kind : kKinds) {
    const std::string pair = Hex(kind == PassKind::kEucToSjis ? "A4 A2" : "82 A0");
    for (const char* unitHex : kUnits) {
      const std::string unit = Hex(unitHex);
      // Two blocks of the widest kernel and a little more, after plain ASCII or after pairs.
      for (size_t offset = 0; offset <= 2 * kWidestBlock + 8; ++offset) {
        for (bool pairs : {false, true}) {
          std::string text;
          while (text.size() + 1 < offset) text += pairs ? pair : "aa";
          if (text.size() < offset) text += 'a';
          text += unit;
          while (text.size() < offset + 200) text += pairs ? pair : "a";
          const std::string expected = Reference(kind, text);
          KernelsInUse kernels(GetParam());  // after the reference, which leaves the widest in use
          const std::string where = std::string(ActiveKernels().name) + " pass " + std::to_string(int(kind)) +
                                    " unit " + unitHex + " at " + std::to_string(offset) +
                                    (pairs ? " after pairs" : " after ASCII");
          const std::string whole = Fed(kind, text, {});
          ASSERT_TRUE(expected == whole) << where << "\n" << ToHex(expected) << "\n" << ToHex(whole);
          // Pieces that end right before the unit, inside it, and right after it, and a piece
          // of two blocks that starts at the unit's block.
          for (const std::vector<size_t>& cuts : std::vector<std::vector<size_t>>{
                   {offset},
                   {offset + 1},
                   {offset + unit.size()},
                   {offset - offset % kWidestBlock, offset - offset % kWidestBlock + 2 * kWidestBlock}}) {
            const std::string fed = Fed(kind, text, cuts);
            ASSERT_TRUE(expected == fed) << where << ", cut at " << cuts[0] << "\n"
                                         << ToHex(expected) << "\n"
                                         << ToHex(fed);
          }
        }
      }
    }
  }
}

TEST_P(BlockKernels, MixedTextsGiveTheReferenceBytesInAnyPieces) {
  std::vector<std::string> units;
  for (const char* hex : kUnits)
    if (std::string(hex) != "00") units.push_back(Hex(hex));
  for (const char* common : {"A4 A2", "82 A0", "41", "0A", "0D 0A"})
    for (int i = 0; i < 6; ++i) units.push_back(Hex(common));
  uint32_t seed = 11;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 60; ++round) {
    std::string text;
    while (text.size() < 2000) text += units[next() % units.size()];
    std::vector<size_t> cuts;
    for (size_t at = 0; at < text.size(); at += 1 + next() % 97) cuts.push_back(at);
    for (PassKind kind : kKinds) {
      const std::string expected = Reference(kind, text);
      KernelsInUse kernels(GetParam());
      ASSERT_TRUE(expected == Fed(kind, text, {})) << ActiveKernels().name << " round " << round;
      ASSERT_TRUE(expected == Fed(kind, text, cuts)) << ActiveKernels().name << " round " << round;
    }
  }
}

// Blocks whose bytes out come near 64 from either side: runs of units that add a byte (a
// katakana byte, an LF) and of units that drop one (a control byte, the CR of CR LF), of every
// length in either order.
TEST_P(BlockKernels, BlocksOfManyAddedAndDroppedBytesGiveTheReferenceBytes) {
  for (PassKind kind : kKinds) {
    for (const char* addsHex : {"B1", "0A"}) {
      for (const char* dropsHex : {"01", "0D 0A"}) {
        const std::string adds = Hex(addsHex), drops = Hex(dropsHex);
        for (int added = 0; added <= 64; ++added) {
          for (int dropped : {0, 1, 2, 3, 8, 16, 31, 32, 33}) {
            for (bool addsFirst : {true, false}) {
              std::string run;
              for (int i = 0; i < added; ++i) run += adds;
              std::string dropRun;
              for (int i = 0; i < dropped; ++i) dropRun += drops;
              const std::string text =
                  "abc" + (addsFirst ? run + "xyz" + dropRun : dropRun + "xyz" + run) + std::string(200, 'a');
              const std::string expected = Reference(kind, text);
              KernelsInUse kernels(GetParam());
              const std::string fed = Fed(kind, text, {});
              ASSERT_TRUE(expected == fed) << ActiveKernels().name << " pass " << int(kind) << " " << added << " x "
                                           << addsHex << ", " << dropped << " x " << dropsHex << "\n"
                                           << ToHex(expected) << "\n"
                                           << ToHex(fed);
            }
          }
        }
      }
    }
  }
}

std::string WidthName(const ::testing::TestParamInfo<KernelChoice>& info) {
  switch (info.param) {
    case KernelChoice::kScalar: return "Scalar";
    case KernelChoice::kSse2: return "Sse2";
    case KernelChoice::kAvx2: return "Avx2";
    case KernelChoice::kAvx512: return "Avx512";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(EachWidth, BlockKernels,
                         ::testing::Values(KernelChoice::kSse2, KernelChoice::kAvx2, KernelChoice::kAvx512), WidthName);

TEST(KernelSwitch, TheSwitchKnowsWhatThisProcessorRuns) {
  EXPECT_TRUE(UseKernels(KernelChoice::kScalar));
  EXPECT_STREQ("scalar", ActiveKernels().name);
  EXPECT_TRUE(UseKernels(KernelChoice::kSse2));  // every x86-64 processor has SSE2
  EXPECT_STREQ("sse2", ActiveKernels().name);
  EXPECT_TRUE(UseKernels(KernelChoice::kAvx512) ? std::string("avx512") == ActiveKernels().name
                                                : std::string("sse2") == ActiveKernels().name);
  UseBestKernels();
  const bool avx2 = UseKernels(KernelChoice::kAvx2);
  UseBestKernels();
  const bool avx512 = UseKernels(KernelChoice::kAvx512);
  UseBestKernels();
  EXPECT_STREQ(avx512 ? "avx512" : avx2 ? "avx2" : "sse2", ActiveKernels().name);
}

}  // namespace
}  // namespace wrenna::convert
