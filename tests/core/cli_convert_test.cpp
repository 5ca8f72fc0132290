// wrenna-cli convert as a user runs it: files and pipes, the same bytes as the editor's passes
// for input of any size, the NUL note, the errors that leave OUT alone, and an OUT that stays
// what it is (symlink, hard links, mode) with no temporary file outliving the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_test_support.h"
#include "convert_test_support.h"
#include "core/convert/conversion_pass.h"
#include "sjis.h"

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

// Mixed text far beyond the editor's 60000 bytes and the tool's pieces of 512 KiB, with pairs and
// line ends falling across the piece boundaries.
std::string LargeMixedText(size_t size = 300000) {
  const std::string line = Hex("A4 A2 88 9F 0D 0A 41 8E B1 E0 40 0A 0D B1 82 A0 09 F0 8F B0 A1 7F 0D");
  std::string text;
  while (text.size() < size) text += line;
  return text;
}

TEST_F(CliConvertTest, FilesGetTheEditorsBytesAtAnySize) {
  const std::vector<std::string> inputs = {"", "a\nb\r\nc\rd",
                                           Hex("A4 A2 0A 41 09 42 0D 0A 8E B1 8E 0A 8F B0 A1 41 A4"),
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

// A file named, standard input from a file (also one a program before has partly read), a pipe
// and a file of the system whose size shows as 0 all give the same bytes, over several pieces.
TEST_F(CliConvertTest, EveryKindOfInputGivesTheSameBytes) {
  const std::string text = LargeMixedText(1300000);
  Write("in", text);
  struct InputCase {
    const char* commandLine;  // CLI: wrenna-cli, SUB: the conversion
    size_t skipped;           // bytes of the input read before wrenna-cli starts
  };
  const InputCase kCases[] = {
      {"CLI convert SUB in", 0},
      {"CLI convert SUB < in", 0},
      {"cat in | CLI convert SUB", 0},
      {"cat in | CLI convert SUB - out && cat out && rm out", 0},
      // The stream stays placed after what wrenna-cli read: the cat after it finds nothing.
      {"{ dd bs=1 count=5 of=/dev/null 2>/dev/null; CLI convert SUB; cat; } < in", 5},
  };
  for (const Subcommand& sub : kSubcommands) {
    const std::string expected = ConvertAll(sub.kind, text);
    for (const InputCase& c : kCases) {
      if (c.skipped > 0 && RunsWindowsExe()) continue;  // Wine's standard input starts anew
      std::string commandLine = c.commandLine;
      commandLine.replace(commandLine.find("SUB"), 3, sub.name);
      const Run run = CliIn(commandLine);
      EXPECT_EQ(0, run.exitCode) << commandLine << ": " << run.err;
      const std::string want = c.skipped > 0 ? ConvertAll(sub.kind, text.substr(c.skipped)) : expected;
      EXPECT_EQ(want.size(), run.out.size()) << commandLine;
      EXPECT_TRUE(want == run.out) << commandLine;
    }
  }
  if (RunsWindowsExe()) return;
  const Run system = Cli("convert to-lf /proc/self/status");
  EXPECT_EQ(0, system.exitCode) << system.err;
  EXPECT_NE(std::string::npos, system.out.find("\nPid:")) << system.out;
}

// A large file is converted in sections that begin at line starts; they must meet anywhere: in
// mixed text, across a stretch of 1.3 MB where no line may begin one (each LF follows a lead
// byte, and may be its second byte), and at a NUL in a late section, which ends the text there.
TEST_F(CliConvertTest, LargeFilesInSectionsGiveTheBytesOfOneRun) {
  std::string noLineStart;
  while (noLineStart.size() < 1300000) noLineStart += Hex("82 0A A4 0A 41 42 E0 0A 8E");
  const std::string text = LargeMixedText(700001) + noLineStart + LargeMixedText(600000);
  const std::string withNul = text + std::string(1, '\0') + LargeMixedText(400000);
  for (const Subcommand& sub : kSubcommands) {
    for (const bool nul : {false, true}) {
      const std::string& input = nul ? withNul : text;
      Write("in", input);
      const Run run = Cli(std::string("convert ") + sub.name + " in");
      EXPECT_EQ(0, run.exitCode) << sub.name << ": " << run.err;
      const std::string expected = ConvertAll(sub.kind, input);
      EXPECT_EQ(expected.size(), run.out.size()) << sub.name << " on " << input.size() << " bytes";
      EXPECT_TRUE(expected == run.out) << sub.name << " on " << input.size() << " bytes";
      const std::string note = "NUL byte at offset " + std::to_string(text.size()) + " ";
      EXPECT_EQ(nul, run.err.find(note) != std::string::npos) << sub.name << ": " << run.err;
    }
  }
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
      {"convert to-lf . out", 1, "cannot read"},  // a folder is no input
      {"convert to-lf in nofolder/out", 1, "nofolder/out"},
      {"convert to-lf in out/", 1, "cannot write"},  // out is no folder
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

// Runs the shell script in the test's folder; its exit status.
int Sh(const std::string& folder, const std::string& script) {
  const int status = std::system(("cd '" + folder + "' && { " + script + "; } >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A small tmpfs mounted at a fresh folder inside the test's folder, unmounted at the end;
// mounting needs root.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, const char* size) : path_(folder + "/disk") {
    mounted_ = Sh(folder, std::string("mkdir disk && mount -t tmpfs -o size=") + size + " wrenna-cli disk") == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount '" + path_ + "'").c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST_F(CliConvertTest, OutStaysWhatItIs) {
  const struct {
    const char* what;
    const char* setUp;  // makes the OUT to convert into, holding "old"
    const char* args;
    const char* file;   // the file that gets the bytes
    const char* check;  // true when OUT is still what it was
  } cases[] = {
      {"symlink", "mkdir real && printf old > real/t && ln -s real/t link", "in link", "real/t",
       "test -L link && [ $(readlink link) = real/t ]"},
      {"symlink converted in place", "mkdir real && cp in real/t && ln -s real/t link", "link link", "real/t",
       "test -L link && [ $(readlink link) = real/t ]"},
      {"hard link", "printf old > a && ln a b", "in b", "a",
       "[ $(stat -c %h a) = 2 ] && [ $(stat -c %i a) = $(stat -c %i b) ]"},
      {"mode 0600", "printf old > p && chmod 600 p", "in p", "p", "[ $(stat -c %a p) = 600 ]"},
      {"mode 0755", "printf old > x && chmod 755 x", "in x", "x", "[ $(stat -c %a x) = 755 ]"},
      {"mode 0640 in place", "cp in x && chmod 640 x", "x x", "x", "[ $(stat -c %a x) = 640 ]"},
  };
  const std::string input = "line\nnext\n" + std::string(70000, 'y');  // beyond one piece
  const std::string converted = ConvertAll(PassKind::kLineBreaksToCrLf, input);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, Sh(folder_, "rm -rf ./*"));
    Write("in", input);
    ASSERT_EQ(0, Sh(folder_, c.setUp));
    const std::vector<std::string> names = Files();
    const Run run = Cli(std::string("convert to-crlf ") + c.args);
    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_TRUE(converted == Read(c.file));
    EXPECT_EQ(0, Sh(folder_, c.check));
    EXPECT_EQ(names, Files());  // no temporary file left
    EXPECT_EQ(0, Sh(folder_, "! ls -A real 2>/dev/null | grep -q wrenna-"));
  }
}

TEST_F(CliConvertTest, OutThatIsNoRegularFileIsRefused) {
  Write("in", "a\n");
  ASSERT_EQ(0, Sh(folder_, "mkfifo pipe && mkdir folder && ln -s folder folderlink && ln -s pipe pipelink"));
  std::vector<std::string> outs = {"pipe", "folder", "folderlink", "pipelink"};
  if (Sh(folder_, "mknod null c 1 3") == 0) outs.push_back("null");  // a copy of /dev/null's device
  const std::vector<std::string> names = Files();
  for (const std::string& out : outs) {
    const Run run = Cli("convert to-lf in " + out);
    EXPECT_EQ(1, run.exitCode) << out;
    EXPECT_NE(std::string::npos, run.err.find("regular file")) << out << ": " << run.err;
  }
  EXPECT_EQ(0, Sh(folder_, "test -p pipe && test -d folder && { ! test -e null || test -c null; }"));
  EXPECT_EQ(names, Files());
}

TEST_F(CliConvertTest, LongAndEmptyOutNames) {
  Write("in", "a\nb");
  const Run empty = Cli("convert to-lf in ''");
  EXPECT_EQ(2, empty.exitCode);
  EXPECT_NE(std::string::npos, empty.err.find("empty file name")) << empty.err;
  EXPECT_EQ((std::vector<std::string>{"in"}), Files());
  // The Windows exe takes paths of at most 259 bytes, folder included: no name of 241 bytes here.
  if (RunsWindowsExe()) return;
  for (const std::size_t length : {241u, 250u, 255u}) {
    const std::string name(length, 'n');
    Write(name, "old");
    const Run run = Cli("convert to-crlf in " + name);
    EXPECT_EQ(0, run.exitCode) << length << ": " << run.err;
    EXPECT_EQ("a\r\nb", Read(name)) << length;
    EXPECT_EQ(0, Cli("convert to-lf " + name + " " + name).exitCode) << length;
    EXPECT_EQ("a\nb", Read(name)) << length;
    EXPECT_EQ((std::vector<std::string>{"in", name}), Files()) << length;
    std::remove(Path(name).c_str());
  }
}

TEST_F(CliConvertTest, FailedWritesLeaveOutWholeAndNothingBehind) {
  SmallDisk disk(folder_, "64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (mounting needs root)";
  const std::string small(4096, 's'), large(40000, 'l');
  Write("small", small);
  Write("large", large);
  Write("disk/old", small);
  // A folder whose path leaves the Windows exe no room for a temporary name beside its files
  // (the exe's paths, "Z:" and the folder's, end at 259 bytes with "\\o.txt").
  const std::string longFolder = "disk/" + std::string(259 - 2 - Path("disk/").size() - 6, 'd');
  ASSERT_EQ(0, Sh(folder_, "mkdir " + longFolder + " && cp small " + longFolder + "/o.txt"));
  const auto diskNames = [this, &longFolder] {
    Sh(folder_, "ls -A disk > .names && ls -A " + longFolder + " >> .names");
    return Read(".names");
  };
  const std::string before = diskNames();
  const auto expectFailure = [&](const std::string& args) {
    const Run run = Cli("convert to-lf " + args);
    EXPECT_EQ(1, run.exitCode) << args;
    EXPECT_NE(std::string::npos, run.err.find("cannot write")) << args << ": " << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("kept")) << args << ": " << run.err;
    EXPECT_EQ(before, diskNames()) << args;
  };
  // 64 KiB take the old files and the large text's temporary copy, not the large text twice:
  // the replacement fails as it grows the old file.
  expectFailure("large disk/old");
  // A full disk.
  ASSERT_EQ(0, Sh(folder_, "head -c 65536 /dev/zero > disk/filler; true"));
  for (const std::string& args : {std::string("small disk/old"), std::string("small disk/new"),
                                  "large " + longFolder + "/o.txt", "small " + longFolder + "/n.txt"}) {
    const Run run = Cli("convert to-lf " + args);
    EXPECT_EQ(1, run.exitCode) << args << ": " << run.err;
    EXPECT_NE(std::string::npos, run.err.find("cannot write")) << args << ": " << run.err;
  }
  std::remove(Path("disk/filler").c_str());
  EXPECT_EQ(before, diskNames());
  EXPECT_TRUE(small == Read("disk/old"));
  EXPECT_TRUE(small == Read(longFolder + "/o.txt"));
  // With room again, the long folder takes a save.
  const std::string medium(20000, 'm');
  Write("medium", medium);
  EXPECT_EQ(0, Cli("convert to-lf medium " + longFolder + "/o.txt").exitCode);
  EXPECT_TRUE(medium == Read(longFolder + "/o.txt"));
  EXPECT_EQ(before, diskNames());
  Write(longFolder + "/o.txt", small);
  // A read-only disk.
  ASSERT_EQ(0, Sh(folder_, "mount -o remount,ro disk"));
  for (const char* out : {"disk/old", "disk/new"}) expectFailure(std::string("small ") + out);
  EXPECT_TRUE(small == Read("disk/old"));
  Sh(folder_, "mount -o remount,rw disk");
}

TEST_F(CliConvertTest, InterruptionRemovesTheTemporaryFile) {
  // wrenna-cli, in the foreground (a background job of a script ignores SIGINT), waits for input
  // that comes later; the signal comes once its temporary file is there.
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    Write("out", "old");
    const std::string script =
        std::string(
            "( i=0; while ! ls -A | grep -q wrenna- && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done; kill -") +
        signal + " $(cat .pid) ) & sleep " + (RunsWindowsExe() ? "5" : "1") + " | sh -c \"echo \\$\\$ > .pid; exec " +
        CliCommand() + " convert to-lf - out\"; echo $? > .status; wait";
    Sh(folder_, script);
    EXPECT_EQ("old", Read("out")) << signal;
    EXPECT_NE("0\n", Read(".status")) << signal;
    for (const char* name : {".status", ".pid"}) std::remove(Path(name).c_str());
    // Wine ends a Windows program on SIGTERM and SIGHUP as on a kill: the next run cleans up.
    if (RunsWindowsExe() && std::string(signal) != "INT") {
      EXPECT_EQ(0, Cli("convert to-lf - out").exitCode);
    }
    EXPECT_EQ((std::vector<std::string>{"out"}), Files()) << signal;
  }
}

TEST_F(CliConvertTest, HelpNamesEveryConversion) {
  for (const char* args : {"convert --help", "convert -h"}) {
    const Run run = Cli(args);
    EXPECT_EQ(0, run.exitCode);
    for (const Subcommand& sub : kSubcommands) EXPECT_NE(std::string::npos, run.out.find(sub.name)) << args;
  }
}

}  // namespace
