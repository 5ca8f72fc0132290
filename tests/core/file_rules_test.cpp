/*
 * Checks the file rules against tables of inputs and expected results: where the open dialog
 * starts, which paths get a preview, the kb figure, and how much of a file is loaded or previewed.
 * Paths are code page 932 bytes, in which the second byte of a character can equal a backslash.
 * OpenDialogStartPath cuts at such a byte while FolderPrefixLength does not, and the tests hold
 * both to that difference. File sizes are 64-bit, so several tables go past 4 GiB. The tests share
 * no state.
 */
#include "core/app/file_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app/texts.h"
#include "sjis.h"

namespace wrenna {
namespace {

TEST(OpenDialogStartPath, CutsAfterTheLastBackslashByte) {
  const std::string so = Sjis("ソ");  // 0x83 0x5C: its trail byte is a backslash
  // The last case spells out its expected bytes, so the test stops here if the helper yields
  // others.
  ASSERT_EQ("\x83\x5C", so);
  const struct {
    std::string last, start;
  } cases[] = {
      {"", ""},
      {"a.txt", ""},
      {"C:\\docs\\a.txt", "C:\\docs\\*.*"},
      {"C:\\a.txt", "C:\\*.*"},
      {"C:\\docs\\", "C:\\docs\\*.*"},
      {"C:\\docs\\*.*", "C:\\docs\\*.*"},
      {"C:\\docs\\" + so + "x.txt", "C:\\docs\\\x83\\*.*"},  // byte-wise: cut inside the character
  };
  for (const auto& c : cases) EXPECT_EQ(c.start, OpenDialogStartPath(c.last.c_str(), 260)) << c.last;
}

TEST(OpenDialogStartPath, EmptyWhenThePatternWouldNotFit) {
  const std::string folder = "C:\\" + std::string(252, 'd') + "\\";             // 256 bytes
  EXPECT_EQ(folder + "*.*", OpenDialogStartPath((folder + "a").c_str(), 260));  // 259 and a NUL
  // The folder is now 258 bytes and would need 262 with the pattern and the NUL; the result is
  // empty, not a shortened path.
  EXPECT_EQ("", OpenDialogStartPath((folder + "d\\a").c_str(), 260));
}

// The tail counts the dot and runs to the end of the path, even across a backslash: "C:\a.b\c" has
// the tail ".b\c", four bytes, and passes.
TEST(HasPreviewExtension, TailFromTheLastDotIsFourBytes) {
  const struct {
    const char* path;
    bool previewed;
  } cases[] = {
      {"C:\\a.txt", true},   {"C:\\photo.bmp", true},
      {"C:\\main.c", false}, {"C:\\page.html", false},
      {"C:\\README", false}, {"C:\\a.b\\c", true},
      {"C:\\x.tx\\", true},  {".abc", true},
      {"C:\\a.txt.", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.previewed, HasPreviewExtension(c.path)) << c.path;
  EXPECT_TRUE(HasPreviewExtension(("C:\\" + Sjis("原稿") + ".\x83\x5C\x61").c_str()));  // bytes, not characters
}

// For the largest size, adding 1023 before dividing would wrap around to 1022 and give 0 kb.
TEST(SizeFigure, KilobytesRoundUpIn64Bits) {
  const struct {
    std::uint64_t size;
    std::uint64_t kb;
    const char* text;
  } cases[] = {
      {0, 0, "0kb"},
      {1, 1, "1kb"},
      {400, 1, "1kb"},
      {1024, 1, "1kb"},
      {1025, 2, "2kb"},
      {0xFFFFFFFFull, 4194304, "4194304kb"},
      {0x100000000ull + 10, 4194305, "4194305kb"},
      {0xFFFFFFFFFFFFFFFFull, 0x40000000000000ull, "18014398509481984kb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.kb, KilobytesRoundedUp(c.size)) << c.size;
    EXPECT_EQ(c.text, FormatSizeKb(c.size)) << c.size;
  }
}

// The block is one byte more than what is taken, and the notice starts at 59999 itself, where the
// block first reaches 60000.
TEST(LoadRule, TakesAtMost59999BytesAndFlagsTheCut) {
  const struct {
    std::uint64_t fileSize;
    std::size_t block;
    bool notice;
  } cases[] = {
      {0, 1, false},
      {1, 2, false},
      {59998, 59999, false},
      {59999, 60000, true},
      {60000, 60000, true},
      {0xFFFFFFFFull, 60000, true},
      {0x100000000ull + 10, 60000, true},  // the low 32 bits alone would say 10 bytes
      {0xFFFFFFFFFFFFFFFFull, 60000, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.block, LoadBlockSize(c.fileSize)) << c.fileSize;
    EXPECT_EQ(c.notice, LoadShowsTruncationNotice(c.fileSize)) << c.fileSize;
  }
}

TEST(PreviewLength, FirstThreeHundredBytes) {
  EXPECT_EQ(0u, PreviewLength(0));
  EXPECT_EQ(299u, PreviewLength(299));
  EXPECT_EQ(300u, PreviewLength(300));
  EXPECT_EQ(300u, PreviewLength(0x100000000ull + 10));
}

// The prefix includes its closing backslash, so "C:\a.txt" gives 3. A lead byte at the very end
// must not pair with the NUL, or the scan would run past the string.
TEST(FolderPrefixLength, KeepsDoubleByteCharactersWhole) {
  const std::string so = Sjis("ソ");
  const struct {
    std::string path;
    std::size_t prefix;
  } cases[] = {
      {"a.txt", 0},
      {"C:\\a.txt", 3},
      {"C:\\docs\\a.txt", 8},
      {"C:\\docs\\" + so + ".txt", 8},  // the trail 0x5C is not a separator
      {"C:\\" + so + "\\a.txt", 6},     // a folder named ソ
      {"C:\\docs\\\x83", 8},            // a lone lead byte at the end
  };
  for (const auto& c : cases) EXPECT_EQ(c.prefix, FolderPrefixLength(c.path.c_str())) << c.path;
}

TEST(FileTexts, AreTheCodePage932BytesOfTheirReadings) {
  EXPECT_EQ(Sjis("MS Pゴシック"), texts::kPreviewFontFace);
  // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare addresses.
  EXPECT_STREQ("Select file", texts::kOpenDialogTitle);
  EXPECT_STREQ("txt", texts::kDefaultExtension);
}

}  // namespace
}  // namespace wrenna
