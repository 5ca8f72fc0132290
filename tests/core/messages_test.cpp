/*
 * Pins the exact bytes of warnings, window titles and fixed texts. Sjis turns readable UTF-8 into
 * the code page 932 bytes that the program's constants must hold.
 */
#include "core/app/messages.h"

#include <gtest/gtest.h>

#include "core/app/texts.h"
#include "sjis.h"

namespace wrenna {
namespace {

TEST(NamedWarning, FillsTheOnePlaceholderOrUntitled) {
  EXPECT_EQ("Could not print file a.txt", FormatNamedWarning(texts::kCouldNotPrint, "a.txt"));
  EXPECT_EQ("Could not print file (untitleed)", FormatNamedWarning(texts::kCouldNotPrint, ""));
  // A text that takes no name must come out the same whether one is passed or not.
  EXPECT_EQ("Text not found!", FormatNamedWarning(texts::kTextNotFound, ""));
  EXPECT_EQ("Text not found!", FormatNamedWarning(texts::kTextNotFound, "x"));
}

TEST(Titles, SaveAsAndPathForms) {
  EXPECT_EQ("Wrenna - (untitleed)", FormatSaveAsTitle(""));
  EXPECT_EQ("Wrenna - " + Sjis("原稿.txt"), FormatSaveAsTitle(Sjis("原稿.txt").c_str()));
  EXPECT_EQ("[Wrenna]-C:\\a\\b.txt", FormatPathTitle("C:\\a\\b.txt"));
}

TEST(Texts, AreTheCodePage932BytesOfTheirReadings) {
  EXPECT_EQ(Sjis("6万ﾊﾞｲﾄで切り取られます。"), texts::kTruncationNotice);
  EXPECT_EQ(Sjis("■Editﾒﾓﾘの限界"), texts::kTruncationCaption);
  EXPECT_EQ(Sjis("ﾒﾓﾘの確保が出来ませんでした！"), texts::kMemoryFailure);
  EXPECT_EQ(Sjis("上書きﾌｧｲﾙがありません！"), texts::kNoFileToOverwrite);
  EXPECT_EQ(Sjis("終了しました"), texts::kSaveDone);
  EXPECT_EQ(Sjis("保存しました"), texts::kSavedAs);
  // The length is given because the filter has a NUL inside it: 15 written bytes plus the closing
  // NUL make the 16 that sizeof counts.
  EXPECT_EQ(std::string("\x91S\x82\xC4 (*.*)\0*.*\0", 16),
            std::string(texts::kAllFilesFilter, sizeof texts::kAllFilesFilter));
}

}  // namespace
}  // namespace wrenna
