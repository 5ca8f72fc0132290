// Fresh starts: a text cut at them, each part converted or counted on its own from scratch and
// the results joined in order, gives what one run over the whole text gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert_test_support.h"
#include "core/convert/conversion_pass.h"
#include "core/counter/count.h"
#include "core/text/sjis.h"
#include "counter_texts.h"

namespace wrenna {
namespace {

using convert::ConversionPass;
using convert::PassKind;
using counter::ManuscriptCounter;

TEST(FreshStart, IsRightAfterAnLfWhoseByteBeforeCannotLead) {
  struct Case {
    std::string text;
    size_t from, expected;
  };
  const Case kCases[] = {
      {"ab\ncd", 0, 3},
      {"ab\ncd", 3, 3},
      {"ab\ncd", 4, text::kNoFreshStart},
      {"\nab", 0, text::kNoFreshStart},  // no byte before the LF
      {"a\r\n", 0, 3},                   // CR LF: the pair is complete
      {"a\n", 2, 2},                     // at the end of the text
      {"\x82\n\x7F\nx", 0, 4},           // after a lead byte the LF may be its second byte
      {"\xA4\n\xE0\n\x8E\nz\n", 0, 8},   // EUC-JP and Shift_JIS lead bytes alike
      {"\x80\n", 0, text::kNoFreshStart},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.expected, text::FindFreshStart(c.text.data(), c.text.size(), c.from)) << c.text << " " << c.from;
}

// The bytes the passes and the count treat apart: lead bytes of both codes (also right before
// line ends), CR, LF and their pairs, half-width katakana, kinsoku characters, control bytes and
// bytes that start nothing.
const std::vector<std::string> kUnits = {"a",        "Z",    "\xA4\xA2", "\x8E",     "\xE0",     "\xEF\xFC",
                                         "\xF0\x40", "\x09", "\x7F",     "\x80",     "\xFD\xFE", "\x82\n",
                                         "\xA4\n",   " ",    "\r",       "\n",       "\r\n",     "\n\r",
                                         "\x82\xA0", "\x82", "\x81\x41", "\x81\x42", "\xB1"};

// The fresh starts of the text, in order.
std::vector<size_t> FreshStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t at = text::FindFreshStart(text.data(), text.size(), 0); at != text::kNoFreshStart;
       at = text::FindFreshStart(text.data(), text.size(), at + 1)) {
    starts.push_back(at);
  }
  return starts;
}

// The text's parts between the cuts (fresh starts, in order).
std::vector<std::string> PartsAt(const std::string& text, const std::vector<size_t>& cuts) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t cut : cuts) {
    parts.push_back(text.substr(at, cut - at));
    at = cut;
  }
  parts.push_back(text.substr(at));
  return parts;
}

// A pass over the parts, each begun afresh, up to the part whose NUL ends its pass.
std::string ConvertParts(PassKind kind, const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    ConversionPass pass(kind);
    std::string out(ConversionPass::MaxOutput(part.size()), '\0');
    const size_t written =
        pass.Feed(reinterpret_cast<const uint8_t*>(part.data()), part.size(), reinterpret_cast<uint8_t*>(out.data()))
            .written;
    joined += out.substr(0, written);
    if (pass.ended()) break;
  }
  return joined;
}

TEST(FreshStart, PartsConvertedAndCountedAfreshJoinToTheWhole) {
  std::mt19937 random(20261220);
  AtomTexts texts(kUnits, 20261220);
  const PassKind kKinds[] = {PassKind::kLineBreaksToCrLf, PassKind::kLineBreaksToLf, PassKind::kEucToSjis,
                             PassKind::kSjisToEuc};
  const char kKinsoku[] = "\x81\x41\x81\x42\xB1";  // 、。 and a half-width katakana
  for (int round = 0; round < 60; ++round) {
    std::string text = texts.Text(200, 3000);
    if (round % 3 == 0) text.insert(random() % text.size(), 1, '\0');  // now and then a NUL
    const std::vector<size_t> starts = FreshStarts(text);
    // Every fresh start, a few of them, and none.
    std::vector<size_t> some;
    for (size_t at : starts)
      if (random() % 7 == 0) some.push_back(at);
    for (const std::vector<size_t>& cuts : {starts, some, std::vector<size_t>()}) {
      const std::vector<std::string> parts = PartsAt(text, cuts);
      for (PassKind kind : kKinds) {
        ASSERT_TRUE(ConvertAll(kind, text) == ConvertParts(kind, parts))
            << "round " << round << ", pass " << static_cast<int>(kind) << ", " << cuts.size() << " cuts";
      }
      for (int32_t cells : {3, 20}) {
        ManuscriptCounter whole(cells, kKinsoku);
        whole.Feed(text.data(), text.size());
        ManuscriptCounter joined(cells, kKinsoku);
        for (const std::string& part : parts) {
          ManuscriptCounter afresh(cells, kKinsoku);
          afresh.Feed(part.data(), part.size());
          joined.Append(afresh);
        }
        EXPECT_EQ(Describe(whole.Finish()), Describe(joined.Finish()))
            << "round " << round << ", " << cells << " cells, " << cuts.size() << " cuts";
      }
    }
  }
}

}  // namespace
}  // namespace wrenna
