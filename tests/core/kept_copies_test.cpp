// The names and bounds of the recovery copies and the backups, and the autosave rule.
#include "core/app/kept_copies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sjis.h"

namespace wrenna {
namespace {

constexpr Stamp kStamp{2026, 12, 20, 9, 30, 12, 345};

TEST(KeptCopiesTest, NamesCarryDateTimeAttemptAndTail) {
  EXPECT_EQ("20261220-093012-345.txt", KeptCopyName(kStamp, 0, kRecoveryCopySuffix));
  EXPECT_EQ("20261220-093012-345.txt", KeptCopyName(kStamp, 1, kRecoveryCopySuffix));
  EXPECT_EQ("20261220-093012-345-2.txt", KeptCopyName(kStamp, 2, kRecoveryCopySuffix));
  EXPECT_EQ("00010102-030405-006 a.txt", KeptCopyName(Stamp{1, 1, 2, 3, 4, 5, 6}, 0, " a.txt"));
  EXPECT_EQ("20261220-093012-345 novel.txt", BackupName(kStamp, 0, "novel.txt", 255));
  // Cut to the room, never inside a two-byte character (表 ends in the byte 0x5C).
  const std::string name = Sjis("表表.txt");
  EXPECT_EQ("20261220-093012-345 " + Sjis("表"), BackupName(kStamp, 0, name, 20 + 3));
  EXPECT_EQ("", BackupName(kStamp, 0, name, 20 + 1));
  EXPECT_EQ("", BackupName(kStamp, 0, "a", 20));
}

std::vector<KeptFile> Files(const std::vector<std::string>& names, std::uint64_t size = 1) {
  std::vector<KeptFile> files;
  for (const std::string& name : names) files.push_back({name, size});
  return files;
}

TEST(KeptCopiesTest, PruningDropsTheOldestPerTailAndWithinTheBytes) {
  using Names = std::vector<std::string>;
  const Names names = {"20261220-093012-345 a.txt",
                       "20261219-000000-000 a.txt",
                       "20261220-093012-345-2 a.txt",
                       "20261221-000000-000 b.txt",
                       "20261218-000000-000 b.txt",
                       "20261217-000000-000.txt",
                       "notes.txt",
                       "20261217-000000-000.txt.tmp",
                       "2026122-093012-345 a.txt"};
  // Two per tail: the oldest "a.txt" and none of "b.txt" (two only) go; other names never.
  EXPECT_EQ((Names{"20261219-000000-000 a.txt"}), CopiesToPrune(Files(names), 2, 0, ""));
  EXPECT_EQ((Names{"20261218-000000-000 b.txt", "20261219-000000-000 a.txt", "20261220-093012-345 a.txt"}),
            CopiesToPrune(Files(names), 1, 0, ""));
  // The copy just made stays even when it is the oldest of its tail.
  EXPECT_EQ((Names{"20261218-000000-000 b.txt", "20261220-093012-345 a.txt"}),
            CopiesToPrune(Files(names), 1, 0, "20261219-000000-000 a.txt"));
  // The byte bound keeps the newest that fit and removes every older one.
  EXPECT_EQ((Names{"20261217-000000-000.txt", "20261218-000000-000 b.txt", "20261219-000000-000 a.txt",
                   "20261220-093012-345 a.txt"}),
            CopiesToPrune(Files(names, 10), 10, 25, ""));
  EXPECT_EQ(Names{}, CopiesToPrune(Files(names, 10), 10, 0, ""));
  // The recovery copies are one tail.
  EXPECT_EQ((Names{"20261217-000000-000.txt"}),
            CopiesToPrune(Files({"20261217-000000-000.txt", "20261218-000000-000.txt"}), 1, 0, ""));
}

TEST(KeptCopiesTest, AutosaveIsDueThirtySecondsAfterTheOldestUnwrittenChange) {
  EXPECT_FALSE(AutosaveDue(1000, 1000));
  EXPECT_FALSE(AutosaveDue(1000, 1000 + kAutosaveDelayMs - 1));
  EXPECT_TRUE(AutosaveDue(1000, 1000 + kAutosaveDelayMs));
  EXPECT_FALSE(AutosaveDue(5000, 10));  // a clock that went back is never due
  EXPECT_EQ(30000u, kAutosaveDelayMs);
}

}  // namespace
}  // namespace wrenna
