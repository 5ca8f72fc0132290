// The input method's composition as the text component marks it: clause runs and the cursor.
#include "core/text/composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sjis.h"

namespace wrenna::text {
namespace {

// The runs as "start-end:style" words, for readable expectations (i input, c converted,
// t target, T target input).
std::string Runs(const Composition& c) {
  // Each run adds a word with a trailing space, so a non-empty expectation must end in one too; no
  // runs give an empty string.
  std::string out;
  for (const ClauseRun& r : c.runs) {
    const char style = r.style == ClauseStyle::kInput       ? 'i'
                       : r.style == ClauseStyle::kConverted ? 'c'
                       : r.style == ClauseStyle::kTarget    ? 't'
                                                            : 'T';
    out += std::to_string(r.start) + "-" + std::to_string(r.end) + ":" + style + " ";
  }
  return out;
}

TEST(Composition, ClausesAndAttributesGiveTheRuns) {
  // Characters start at bytes 0, 2, 4, 6 and 8, so any odd offset in the cases below falls inside
  // a character.
  const std::string text = Sjis("日本語です");  // 10 bytes: 日本語 6, です 4
  const struct {
    // Attributes hold one byte for each text byte. In the case with boundaries inside a character,
    // clause offsets 3 and 7 move back to 2 and 6, and the attribute change at byte 5 takes effect
    // only at 6, since the character at 4 begins with a target byte.
    const char* name;
    std::string attributes;
    std::vector<uint32_t> clauses;
    long cursor;
    const char* runs;
    // Expected cursor in bytes: -1 and 99 both end up at the text's end, 10, while 5 and 3 move
    // back to the character starts 4 and 2.
    size_t at;
  } cases[] = {
      {"reading, one clause", std::string(10, '\0'), {0, 10}, 10, "0-10:i ", 10},
      {"target then converted", std::string(6, '\1') + std::string(4, '\2'), {0, 6, 10}, 6, "0-6:t 6-10:c ", 6},
      {"two converted clauses of one style", std::string(10, '\2'), {0, 6, 10}, 0, "0-6:c 6-10:c ", 0},
      {"target input", std::string(4, '\3') + std::string(6, '\0'), {0, 4, 10}, 4, "0-4:T 4-10:i ", 4},
      {"no clauses: the attributes alone", std::string(6, '\1') + std::string(4, '\2'), {}, -1, "0-6:t 6-10:c ", 10},
      {"missing attributes are input", std::string(2, '\2'), {}, 99, "0-2:c 2-10:i ", 10},
      {"boundaries inside a character move back",
       std::string(5, '\1') + std::string(5, '\2'),
       {0, 3, 7, 10},
       5,
       "0-2:t 2-6:t 6-10:c ",
       4},
      {"clauses out of order are ignored", std::string(10, '\0'), {0, 8, 4, 12, 10}, 3, "0-8:i 8-10:i ", 2},
  };
  for (const auto& c : cases) {
    const Composition composition = MakeComposition(text, c.attributes, c.clauses, c.cursor);
    EXPECT_EQ(text, composition.text) << c.name;
    EXPECT_EQ(c.runs, Runs(composition)) << c.name;
    EXPECT_EQ(c.at, composition.cursor) << c.name;
  }
}

TEST(Composition, EmptyAndNulTerminatedStrings) {
  const Composition empty = MakeComposition("", "", {0}, 0);
  EXPECT_TRUE(empty.runs.empty());
  EXPECT_EQ(0u, empty.cursor);
  // The explicit length 5 carries the NUL and "cd" into the string; without it the literal would
  // already end at "ab". Cursor 4 then lies past the two bytes kept and becomes 2.
  const Composition cut = MakeComposition(std::string("ab\0cd", 5), "", {}, 4);
  EXPECT_EQ("ab", cut.text);
  EXPECT_EQ("0-2:i ", Runs(cut));
  EXPECT_EQ(2u, cut.cursor);
  // Values above 3 are checked directly: 5 counts as converted, 4 and 200 as input.
  EXPECT_EQ(ClauseStyle::kInput, StyleOfAttribute(4));
  EXPECT_EQ(ClauseStyle::kConverted, StyleOfAttribute(5));
  EXPECT_EQ(ClauseStyle::kInput, StyleOfAttribute(200));
}

}  // namespace
}  // namespace wrenna::text
