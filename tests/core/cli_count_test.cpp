// wrenna-cli count, run as a user runs it: in a folder, with or without COUNTER.INI.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "cli_test_support.h"
#include "core/counter/count.h"
#include "core/counter/texts.h"
#include "sjis.h"

namespace wrenna::counter {
namespace {

class CliCountTest : public CliFolderTest {
 protected:
  // Runs `wrenna-cli count ARGS` in the folder with stdin from the file "stdin"; returns its exit code.
  int Run(const std::string& args) {
    if (Read("stdin").empty()) Write("stdin", "");
    const auto run = Cli("count " + args, "stdin");
    out = run.out;
    err = run.err;
    return run.exitCode;
  }

  std::string out;
  std::string err;
};

std::string Expected(const std::string& text, int32_t cells, int32_t lines, const std::string& kinsoku) {
  return ComposeManuscriptReport(cells, lines, kinsoku.c_str(),
                                 CountManuscript(text.data(), text.size(), cells, kinsoku.c_str()));
}

TEST_F(CliCountTest, WithoutOptionsUsesCounterIniHereOrTheDefaults) {
  const std::string text = Sjis("あいう") + "\r\n";
  Write("stdin", text);
  ASSERT_EQ(0, Run("")) << err;
  EXPECT_EQ(Expected(text, 20, 20, texts::kKinsokuDefault), out);
  EXPECT_NE(std::string::npos, out.find(Sjis("　　Win　1　Mac　0　Unix　0\r\n")));

  Write("COUNTER.INI", Sjis("[CountData]\r\n縦ｻｲｽﾞ = 10 \r\n横ｻｲｽﾞ=abc\r\n禁則=\r\n"));
  ASSERT_EQ(0, Run("")) << err;
  EXPECT_EQ(Expected(text, 10, 0, texts::kKinsokuDefault), out);
  EXPECT_NE(std::string::npos, out.find(Sjis("… 10 × 20\r\n")));
}

TEST_F(CliCountTest, SettingsFileOverridesAndInputFile) {
  const std::string text = std::string(30, 'x') + Sjis("っ") + "\n";
  Write("in.txt", text);
  Write("other.ini", Sjis("[CountData]\n縦ｻｲｽﾞ=15\n横ｻｲｽﾞ=4\n禁則=っ\n"));
  Write("COUNTER.INI", Sjis("[CountData]\n縦ｻｲｽﾞ=99\n"));
  ASSERT_EQ(0, Run("--settings other.ini in.txt")) << err;
  EXPECT_EQ(Expected(text, 15, 4, Sjis("っ")), out);
  ASSERT_EQ(0, Run("--settings other.ini --cells 5 --lines 3 --kinsoku '" + Sjis("。") + "' in.txt")) << err;
  EXPECT_EQ(Expected(text, 5, 3, Sjis("。")), out);
  ASSERT_EQ(0, Run("--cells 0 -")) << err;  // stdin; 0 falls back to 20
  EXPECT_NE(std::string::npos, out.find(Sjis("… 20 × 20\r\n")));
}

// Input far larger than a document is counted in pieces with the whole text's result.
TEST_F(CliCountTest, LargeInputCountsLikeTheWholeText) {
  std::string text;
  const std::string line = Sjis("吾輩は猫である。名前はまだ無い。「どこで生れたか」ｶﾀｶﾅ") + "\r\n";
  while (text.size() < (3u << 20)) text += line + std::string(text.size() % 7, 'a') + "\n";
  Write("big.txt", text);
  ASSERT_EQ(0, Run("big.txt")) << err;
  EXPECT_EQ(Expected(text, 20, 20, texts::kKinsokuDefault), out);
  const auto piped = CliIn("cat big.txt | CLI count");  // read by a second thread, not mapped
  ASSERT_EQ(0, piped.exitCode) << piped.err;
  EXPECT_EQ(out, piped.out);
}

// A large file is counted in sections that begin at line starts; they must meet anywhere: in
// prose whose lines fill and hang, across a stretch of 1.2 MB where no line may begin one (each
// LF follows a lead byte, which takes it as its second byte), and at a NUL in a late section.
TEST_F(CliCountTest, LargeFilesInSectionsCountAsOneText) {
  const std::string line = Sjis("吾輩は猫である。名前はまだ無い。どこで生れたか頓と見当がつかぬ。「ｶﾀｶﾅ」") + "\r\n";
  std::string prose, noLineStart;
  while (prose.size() < 900001) prose += line + std::string(prose.size() % 23, 'a') + "\n";
  while (noLineStart.size() < 1200000) noLineStart += Sjis("猫。") + "\x82\n\x88\r\n";
  const std::string text = prose + noLineStart + prose.substr(0, 500000);
  const std::string withNul = text + std::string(1, '\0') + prose;
  for (const std::string& input : {text, withNul}) {
    Write("big.txt", input);
    ASSERT_EQ(0, Run("big.txt")) << err;
    EXPECT_EQ(Expected(input, 20, 20, texts::kKinsokuDefault), out) << input.size();
  }
}

TEST_F(CliCountTest, ErrorsGoToStandardErrorWithAnExitCode) {
  const struct {
    const char* args;
    int status;
  } cases[] = {{"--cells", 2},     {"--cells x2", 2},  {"--lines 3.5", 2},           {"--bogus", 2},
               {"a.txt b.txt", 2}, {"missing.txt", 1}, {"--settings missing.ini", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.status, Run(c.args)) << c.args;
    EXPECT_EQ("", out) << c.args;
    EXPECT_NE("", err) << c.args;
  }
  EXPECT_EQ(2, Run("--kinsoku " + std::string(256, 'k')));
  EXPECT_EQ(0, Run("--kinsoku " + std::string(255, 'k')));
}

// A folder where a settings file should be, and output that cannot be written, end with 1 and a
// message (never an abort); the text's NUL ends the reading, so an endless input of NULs ends.
TEST_F(CliCountTest, FoldersOutputErrorsAndTheEndingNul) {
  Write("in.txt", std::string("ab\0cd\n", 6));
  ASSERT_EQ(0, mkdir(Path("folder").c_str(), 0700));
  EXPECT_EQ(1, Run("--settings folder in.txt"));
  EXPECT_NE(std::string::npos, err.find("cannot read folder")) << err;
  ASSERT_EQ(0, mkdir(Path("COUNTER.INI").c_str(), 0700));
  EXPECT_EQ(1, Run("in.txt"));
  EXPECT_NE(std::string::npos, err.find("cannot read COUNTER.INI")) << err;
  ASSERT_EQ(0, rmdir(Path("COUNTER.INI").c_str()));

  ASSERT_EQ(0, Run("in.txt")) << err;
  EXPECT_EQ(Expected("ab", 20, 20, texts::kKinsokuDefault), out);
  const std::string cli = "cd '" + folder_ + "' && timeout 60 '" WRENNA_CLI_PATH "' count ";
  EXPECT_EQ(0, WEXITSTATUS(std::system((cli + "/dev/zero >.out").c_str())));
  EXPECT_EQ(Expected("", 20, 20, texts::kKinsokuDefault), Read(".out"));

  for (const char* output : {">/dev/full", ">&-"}) {
    const int status = std::system((cli + "in.txt " + output + " 2>.err").c_str());
    EXPECT_EQ(1, WEXITSTATUS(status)) << output;
    EXPECT_NE(std::string::npos, Read(".err").find("cannot write the report")) << output << Read(".err");
  }
}

}  // namespace
}  // namespace wrenna::counter
