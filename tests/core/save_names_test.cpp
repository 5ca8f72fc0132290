/*
 * Checks how temporary names for a save are built and recognised again, and how replacing a file's
 * content splits into growing, overwriting and cutting. The naming tests share one target path,
 * because the short form of a name depends on the whole path while the long form starts with the
 * target's own name.
 */
#include "core/app/save_names.h"

#include <gtest/gtest.h>

#include <string>

namespace wrenna {
namespace {

const std::string kPath = "/home/writer/novel.txt";

TEST(SaveTemporaryName, NamedAfterTheTargetOrShortWhenThatDoesNotFit) {
  // The hash is taken from a real result: 13 bytes hold just "~", 8 hash characters and "-7-0", so
  // the first 9 characters are what the short names below have in common.
  const std::string hashed = SaveTemporaryName("novel.txt", kPath, 7, 0, 13).substr(0, 9);  // "~" and the hash
  ASSERT_EQ('~', hashed[0]);
  const struct {
    std::string targetName;
    std::size_t room;
    // The long name takes 9 + 11 = 20 bytes, hence the boundary between rooms 20 and 19; the short
    // one takes 9 + 4 = 13.
    std::string expected;
  } cases[] = {
      {"novel.txt", 255, "novel.txt.wrenna-7-3"},
      {"novel.txt", 20, "novel.txt.wrenna-7-3"},      // exactly fits
      {"novel.txt", 19, hashed + "-7-3"},             // one byte short: the short form
      {std::string(250, 'n'), 255, hashed + "-7-3"},  // a name of 250 bytes still gets a temporary file
      {"novel.txt", 13, hashed + "-7-3"},
      {"novel.txt", 12, ""},  // nothing fits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, SaveTemporaryName(c.targetName, kPath, 7, 3, c.room)) << c.targetName << " " << c.room;
  }
  // The short form tells targets apart by their whole path.
  EXPECT_NE(SaveTemporaryName("novel.txt", "/x/novel.txt", 7, 0, 13),
            SaveTemporaryName("novel.txt", "/y/novel.txt", 7, 0, 13));
}

TEST(IsSaveTemporaryFor, KnowsBothFormsOfThisTargetOnly) {
  // Room 15 is below the 20 bytes of the long form, which forces the short one.
  const std::string shortForm = SaveTemporaryName("novel.txt", kPath, 1, 0, 15);
  const struct {
    std::string name;
    bool recognised;
  } cases[] = {
      {"novel.txt.wrenna-123-0", true},
      {"novel.txt.wrenna-1-42", true},
      {shortForm, true},
      {SaveTemporaryName("novel.txt", kPath, 99, 5, 255), true},
      {"novel.txt", false},
      {"novel.txt.wrenna-", false},
      {"novel.txt.wrenna-12", false},
      {"novel.txt.wrenna-12-", false},
      {"novel.txt.wrenna--3", false},
      {"novel.txt.wrenna-1-2.bak", false},
      {"novel.txt.wrenna-1-x", false},
      {"other.txt.wrenna-1-0", false},
      {"novel.txt.wrenna-1-0" + std::string("x"), false},
      {SaveTemporaryName("novel.txt", "/elsewhere/novel.txt", 1, 0, 15), false},  // another target's short form
  };
  for (const auto& c : cases) EXPECT_EQ(c.recognised, IsSaveTemporaryFor(c.name, "novel.txt", kPath)) << c.name;
}

TEST(PlanContentReplacement, GrowsFirstThenOverwritesAndCuts) {
  const struct {
    std::uint64_t oldSize, newSize;
    ContentReplacement plan;
  } cases[] = {
      {0, 0, {0, 0, 0, 0}},  {0, 10, {0, 10, 0, 10}},   {4, 10, {4, 6, 4, 10}},
      {10, 4, {4, 0, 4, 4}}, {10, 10, {10, 0, 10, 10}}, {10, 0, {0, 0, 0, 0}},
  };
  // For 4 -> 10, 6 bytes are added at offset 4 and the first 4 overwritten; for 10 -> 4 nothing
  // grows, 4 bytes are overwritten and the size becomes 4.
  for (const auto& c : cases) {
    const ContentReplacement plan = PlanContentReplacement(c.oldSize, c.newSize);
    EXPECT_EQ(c.plan.growOffset, plan.growOffset) << c.oldSize << "->" << c.newSize;
    EXPECT_EQ(c.plan.growLength, plan.growLength) << c.oldSize << "->" << c.newSize;
    EXPECT_EQ(c.plan.overwriteLength, plan.overwriteLength) << c.oldSize << "->" << c.newSize;
    EXPECT_EQ(c.plan.newSize, plan.newSize) << c.oldSize << "->" << c.newSize;
  }
}

}  // namespace
}  // namespace wrenna
