// wrenna-cli convert as a user runs it: files and pipes, the same bytes as the editor's passes
// for input of any size, the NUL note, and the errors that leave OUT alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test_support.h"
#include "convert_test_support.h"
#include "sjis.h"
#include "core/convert/conversion_pass.h"

namespace {

using wrenna::convert::PassKind;

using CliConvertTest = CliFolderTest;

struct Subcommand {
  const char* name;
  PassKind kind;
};

constexpr Subcommand kSubcommands[] = {
    {"to-crlf", PassKind::kLineBreaksToCrLf},
    {"to-lf", PassKind::kLineBreaksToLf},
    {"euc-to-sjis", PassKind::kEucToSjis},
    {"sjis-to-euc", PassKind::kSjisToEuc},
};

// Mixed text far beyond the editor's 60000 bytes and the tool's 64 KiB pieces, with pairs and
// line ends falling across every piece boundary.
std::string LargeMixedText() {
  const std::string line = Hex("A4 A2 88 9F 0D 0A 41 8E B1 E0 40 0A 0D B1 82 A0 09 F0 8F B0 A1 7F 0D");
  std::string text;
  while (text.size() < 300000) text += line;
  return text;
}

TEST_F(CliConvertTest, FilesGetTheEditorsBytesAtAnySize) {
  const std::vector<std::string> inputs = {
      "", "a\nb\r\nc\rd", Hex("A4 A2 0A 41 09 42 0D 0A 8E B1 8E 0A 8F B0 A1 41 A4"),
      Hex("82 A0 0D 0A B1 A0 7F 80 F0 40 09 F0 9F 41 82"), LargeMixedText()};
  for (const Subcommand& sub : kSubcommands) {
    for (const std::string& input : inputs) {
      Write("in", input);
      const Run run = Cli(std::string("convert ") + sub.name + " in out");
      EXPECT_EQ(0, run.exitCode) << sub.name << ": " << run.err;
      EXPECT_EQ("", run.err);
      const std::string out = Read("out");
      const std::string editor = ConvertAll(sub.kind, input);
      EXPECT_EQ(editor.size(), out.size()) << sub.name << " on " << input.size() << " bytes";
      EXPECT_TRUE(editor == out) << sub.name << " on " << input.size() << " bytes";
    }
  }
  EXPECT_EQ((std::vector<std::string>{"in", "out"}), Files());
}

TEST_F(CliConvertTest, PipesAndDashStandForStandardStreams) {
  const std::string sjis = Sjis("吾輩は猫である。\r\nｶﾀｶﾅ\r\n");
  const std::string euc = ConvertAll(PassKind::kSjisToEuc, sjis);
  Write("text.sjis", sjis);
  Write("text.euc", euc);
  const Run piped = Cli("convert sjis-to-euc", "text.sjis");
  EXPECT_EQ(0, piped.exitCode);
  EXPECT_EQ(ToHex(euc), ToHex(piped.out));
  const Run dashes = Cli("convert euc-to-sjis - -", "text.euc");
  EXPECT_EQ(0, dashes.exitCode);
  EXPECT_EQ(ToHex(sjis), ToHex(dashes.out));
  const Run fileToPipe = Cli("convert to-lf text.sjis");
  EXPECT_EQ(ToHex(ConvertAll(PassKind::kLineBreaksToLf, sjis)), ToHex(fileToPipe.out));
  const Run inPlace = Cli("convert to-lf text.sjis text.sjis");
  EXPECT_EQ(0, inPlace.exitCode);
  EXPECT_EQ(fileToPipe.out, Read("text.sjis"));
}

TEST_F(CliConvertTest, NulEndsTheTextAndSaysSoWhenInputFollows) {
  struct NulCase {
    std::string input, expected;
    bool note;
  };
  const std::string afterPiece = std::string(70000, 'x');  // input going on past the first piece
  const NulCase kCases[] = {
      {std::string("ab\ncd\0ef", 8), "ab\r\ncd", true},
      {std::string("ab\n\0", 4), "ab\r\n", false},
      {std::string(65536, 'y') + std::string("\0z", 2), std::string(65536, 'y'), true},
      {std::string(65535, 'y') + std::string("\0", 1) + afterPiece, std::string(65535, 'y'), true},
  };
  for (const NulCase& c : kCases) {
    Write("in", c.input);
    const Run run = Cli("convert to-crlf in");
    EXPECT_EQ(0, run.exitCode);
    EXPECT_TRUE(c.expected == run.out) << c.input.size();
    EXPECT_EQ(c.note, run.err.find("NUL") != std::string::npos) << c.input.size() << ": " << run.err;
  }
}

TEST_F(CliConvertTest, ErrorsExitNonZeroAndLeaveOutAlone) {
  Write("in", "a\n");
  Write("out", "old");
  struct ErrorCase {
    std::string args;
    int exitCode;
    const char* says;
  };
  const ErrorCase kErrors[] = {
      {"convert", 2, "no conversion"},
      {"convert to-utf8 in out", 2, "unknown conversion"},
      {"convert to-lf in out extra", 2, "too many"},
      {"convert to-lf missing out", 1, "missing"},
      {"convert to-lf . out", 1, "cannot read"},         // a folder is no input
      {"convert to-lf in nofolder/out", 1, "nofolder/out"},
      {"convert to-lf in out/", 1, "cannot write"},      // out is no folder
  };
  for (const ErrorCase& c : kErrors) {
    const Run run = Cli(c.args);
    EXPECT_EQ(c.exitCode, run.exitCode) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.says)) << c.args << ": " << run.err;
    EXPECT_EQ("", run.out) << c.args;
    EXPECT_EQ("old", Read("out")) << c.args;
    EXPECT_EQ((std::vector<std::string>{"in", "out"}), Files()) << c.args;
  }
  // A full device takes nothing: the failed write is reported.
  const Run full = Cli("convert to-crlf in", "", "/dev/full");
  EXPECT_EQ(1, full.exitCode);
  EXPECT_NE(std::string::npos, full.err.find("cannot write")) << full.err;
}

TEST_F(CliConvertTest, HelpNamesEveryConversion) {
  for (const char* args : {"convert --help", "convert -h"}) {
    const Run run = Cli(args);
    EXPECT_EQ(0, run.exitCode);
    for (const Subcommand& sub : kSubcommands) EXPECT_NE(std::string::npos, run.out.find(sub.name)) << args;
  }
}

}  // namespace
