// The counter window (command 310), the settings editor (command 305, Save 320) and COUNTER.INI
// through the platform's profile calls.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "core/app/texts.h"
#include "core/counter/texts.h"
#include "support/app_fixture.h"
#include "win/app/commands.h"
#include "win/counter/counter_window.h"
#include "win/counter/settings.h"
#include "win/counter/settings_editor.h"

namespace texts = wrenna::counter::texts;

namespace {

class CounterTest : public AppTest {
 protected:
  // The program starts in a fresh folder: that is its start directory, where COUNTER.INI lives.
  void SetUp() override {
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
    AppTest::SetUp();
  }
  void TearDown() override {
    AppTest::TearDown();
    SetCurrentDirectoryA("C:\\");
  }

  std::string IniPath() const { return folder.File("COUNTER.INI"); }

  // Paints the counter window now, as uncovering it would.
  static void RepaintCounter() {
    RedrawWindow(CounterWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }

  // The section as the profile gives it: entries separated by '|'.
  std::string Section(const char* name) const {
    char list[2000] = {};
    const DWORD n = GetPrivateProfileSectionA(name, list, sizeof list, IniPath().c_str());
    std::string out;
    for (DWORD i = 0; i < n; i += static_cast<DWORD>(strlen(list + i)) + 1) out += std::string(list + i) + "|";
    return out;
  }

  TempFolder folder;
};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(CounterTest, CountCommandTwiceLeavesOneCounterWindow) {
  Command(kCmdCount);
  const HWND first = CounterWindow();
  ASSERT_TRUE(IsWindow(first));
  Command(kCmdCount);
  const HWND second = CounterWindow();
  ASSERT_TRUE(IsWindow(second));
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(1, CountThreadWindowsOfClass("Sorvaline"));

  EXPECT_EQ(texts::kCounterTitle, WindowText(second));
  EXPECT_EQ(nullptr, GetWindow(second, GW_OWNER));
  EXPECT_TRUE(GetWindowLongA(second, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  const LONG style = GetWindowLongA(second, GWL_STYLE);
  EXPECT_EQ(WS_VISIBLE | WS_SYSMENU,
            style & (WS_VISIBLE | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  RECT rect;
  GetWindowRect(second, &rect);
  EXPECT_EQ(300, rect.right - rect.left);
  EXPECT_EQ(300, rect.bottom - rect.top);

  // An empty document, and no settings file: the defaults, and the file is not created.
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("… 20 × 20\r\n　　枚数　　　0枚と0行")));
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("　　、。「」『』（）")));
  EXPECT_FALSE(FileExists(IniPath()));

  // The close box destroys it; the handle is forgotten, and the next command opens a new one.
  SendMessageA(second, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(nullptr, CounterWindow());
  Command(kCmdCount);
  EXPECT_TRUE(IsWindow(CounterWindow()));
}

TEST_F(CounterTest, ReportFollowsDocumentAndSettingsAtTheNextPaint) {
  SetDocumentText(Sjis("あいう") + "\r\n");
  Command(kCmdCount);
  const std::string example = LastManuscriptReport();
  EXPECT_NE(std::string::npos,
            example.find(Sjis("　　枚数　　　0枚と1行\r\n　　総行数　　1行\r\n　　総文字数　3文字\r\n")));
  EXPECT_NE(std::string::npos, example.find(Sjis("　　Win　1　Mac　0　Unix　0\r\n")));

  // A text put straight into the control (no command, no typing) shows at the next paint.
  SetDocumentText(Repeat(Sjis("あ"), 21) + "\n" + Sjis("ｱ"));
  PumpMessages();
  EXPECT_EQ(example, LastManuscriptReport());
  RepaintCounter();
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("　　総行数　　3行\r\n　　総文字数　22文字")));
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("カタカナ ---　有")));
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("Win　0　Mac　0　Unix　1")));

  // A changed file takes effect at the next paint; a grid size of 0 is used and shown as 20.
  WriteFileBytes(IniPath(), Sjis("[CountData]\r\n縦ｻｲｽﾞ=10\r\n横ｻｲｽﾞ=0\r\n禁則=っ\r\n"));
  RepaintCounter();
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("… 10 × 20\r\n")));
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("総行数　　4行")));
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("◇禁則文字\r\n　　っ\r\n")));
  EXPECT_EQ(10, g_counterSettings.cellsPerLine);
  EXPECT_EQ(0, g_counterSettings.linesPerSheet);
}

// The rewrite of the section through the real profile calls.
TEST_F(CounterTest, NormalizingRewritesOnlyTheCountDataSection) {
  NormalizeCounterSettings();
  EXPECT_EQ(Sjis("[CountData]\r\n縦ｻｲｽﾞ=20\r\n横ｻｲｽﾞ=20\r\n禁則=、。「」『』（）\r\n"), ReadFileBytes(IniPath()));

  g_counterSettings.cellsPerLine = 7;
  WriteFileBytes(IniPath(), Sjis("[Before]\r\nx=1\r\n[CountData]\r\n縦ｻｲｽﾞ=0020\r\nextra=9\r\n横ｻｲｽﾞ=abc\r\n禁則=\r\n"
                                 "[After]\r\ny=2\r\n"));
  NormalizeCounterSettings();
  EXPECT_EQ(Sjis("縦ｻｲｽﾞ=20|横ｻｲｽﾞ=0|禁則=、。「」『』（）|"), Section("CountData"));
  EXPECT_EQ("x=1|", Section("Before"));
  EXPECT_EQ("y=2|", Section("After"));
  // The settings in memory are not touched by normalising.
  EXPECT_EQ(7, g_counterSettings.cellsPerLine);

  // A kinsoku value of a full read (255 bytes) is kept whole by a load and by normalising.
  const std::string longest = Repeat(Sjis("、"), 127) + "x";
  WriteFileBytes(IniPath(), Sjis("[CountData]\r\n縦ｻｲｽﾞ=\r\n禁則=") + longest + "\r\n");
  NormalizeCounterSettings();
  EXPECT_EQ(Sjis("縦ｻｲｽﾞ=20|横ｻｲｽﾞ=20|禁則=") + longest + "|", Section("CountData"));
  LoadCounterSettings();
  EXPECT_EQ(longest, g_counterSettings.kinsokuSet);
  EXPECT_EQ(20, g_counterSettings.cellsPerLine);
}

TEST_F(CounterTest, SettingsEditorCreatesTheFileAndShowsTheNormalisedEntries) {
  WriteFileBytes(IniPath(), Sjis("[CountData]\r\n縦ｻｲｽﾞ=+25\r\nother=1\r\n禁則=\r\n"));
  Command(kCmdCounterSettings);
  const HWND editor = CounterSettingsWindow();
  ASSERT_TRUE(IsWindow(editor));
  EXPECT_EQ(texts::kSettingsEditorTitle, WindowText(editor));
  EXPECT_EQ(g_main.window, GetWindow(editor, GW_OWNER));
  EXPECT_NE(nullptr, GetMenu(editor));
  RECT rect;
  GetWindowRect(editor, &rect);
  EXPECT_EQ(300, rect.right - rect.left);
  EXPECT_EQ(140, rect.bottom - rect.top);
  const HWND edit = CounterSettingsEdit();
  ASSERT_TRUE(IsWindow(edit));
  EXPECT_EQ(2, GetDlgCtrlID(edit));
  EXPECT_EQ(Sjis("縦ｻｲｽﾞ=25\r\n横ｻｲｽﾞ=20\r\n禁則=、。「」『』（）\r\n"), WindowText(edit));

  // Opening it again leaves one editor; without a file it creates the defaults file.
  DeleteFileA(IniPath().c_str());
  Command(kCmdCounterSettings);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(1, CountThreadWindowsOfClass("CounterIni"));
  EXPECT_EQ(Sjis("[CountData]\r\n縦ｻｲｽﾞ=20\r\n横ｻｲｽﾞ=20\r\n禁則=、。「」『』（）\r\n"), ReadFileBytes(IniPath()));
  EXPECT_EQ(Sjis("縦ｻｲｽﾞ=20\r\n横ｻｲｽﾞ=20\r\n禁則=、。「」『』（）\r\n"), WindowText(CounterSettingsEdit()));

  // The close box destroys it, and both handles are forgotten.
  SendMessageA(CounterSettingsWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(nullptr, CounterSettingsWindow());
  EXPECT_EQ(nullptr, CounterSettingsEdit());
  EXPECT_EQ(0, CountThreadWindowsOfClass("CounterIni"));
}

TEST_F(CounterTest, SaveWritesTheSectionAndTheCounterReadsTheSameValues) {
  Command(kCmdCounterSettings);
  const HWND editor = CounterSettingsWindow();
  // Saved unchanged, the entries come back with a blank behind each value, and read the same.
  SendMessageA(editor, WM_COMMAND, kCmdSaveCounterSettings, 0);
  EXPECT_EQ(Sjis("[CountData]\r\n縦ｻｲｽﾞ=20 \r\n横ｻｲｽﾞ=20 \r\n禁則=、。「」『』（） \r\n"), ReadFileBytes(IniPath()));
  LoadCounterSettings();
  EXPECT_EQ(20, g_counterSettings.cellsPerLine);
  EXPECT_EQ(20, g_counterSettings.linesPerSheet);
  EXPECT_EQ(Sjis("、。「」『』（）"), g_counterSettings.kinsokuSet);
  modal.Clear();

  SetWindowTextA(CounterSettingsEdit(), Sjis("縦ｻｲｽﾞ=10\r\n横ｻｲｽﾞ=5\r\n禁則=っ\r\nno equals").c_str());
  SendMessageA(editor, WM_COMMAND, kCmdSaveCounterSettings, 0);
  ASSERT_EQ(1u, modal.MessageBoxes().size());
  EXPECT_EQ(texts::kSavedNotice, modal.MessageBoxes()[0].text);
  EXPECT_EQ("counter.ini", modal.MessageBoxes()[0].caption);
  EXPECT_EQ(editor, modal.MessageBoxes()[0].owner);
  EXPECT_TRUE(IsWindow(editor));

  // Each saved line ends in a blank; a line without '=' does not disturb the others.
  EXPECT_NE(std::string::npos,
            ReadFileBytes(IniPath()).find(Sjis("[CountData]\r\n縦ｻｲｽﾞ=10 \r\n横ｻｲｽﾞ=5 \r\n禁則=っ \r\n")));
  SetDocumentText(Repeat(Sjis("あ"), 11));
  Command(kCmdCount);
  EXPECT_EQ(10, g_counterSettings.cellsPerLine);
  EXPECT_EQ(5, g_counterSettings.linesPerSheet);
  EXPECT_EQ(Sjis("っ"), g_counterSettings.kinsokuSet);
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("… 10 × 5\r\n　　枚数　　　0枚と2行")));

  // An empty text leaves the section without entries: the counter falls back to the defaults.
  SetWindowTextA(CounterSettingsEdit(), "");
  SendMessageA(editor, WM_COMMAND, kCmdSaveCounterSettings, 0);
  EXPECT_EQ("", Section("CountData"));
  RepaintCounter();
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("… 20 × 20\r\n")));

  // A text longer than the block is cut to it; the entries that fit are saved.
  SetWindowTextA(CounterSettingsEdit(), (Sjis("縦ｻｲｽﾞ=30\r\n") + Repeat("k=vvvvvvvv\r\n", 150)).c_str());
  SendMessageA(editor, WM_COMMAND, kCmdSaveCounterSettings, 0);
  LoadCounterSettings();
  EXPECT_EQ(30, g_counterSettings.cellsPerLine);
  EXPECT_EQ(3u, modal.MessageBoxes().size());
}

// A write that fails (COUNTER.INI turned into a folder) says so in the file boxes' style, never
// that it saved.
TEST_F(CounterTest, SaveThatCannotWriteShowsTheWriteFailureBox) {
  Command(kCmdCounterSettings);
  const HWND editor = CounterSettingsWindow();
  ASSERT_TRUE(DeleteFileA(IniPath().c_str()));
  ASSERT_TRUE(CreateDirectoryA(IniPath().c_str(), nullptr));
  modal.Clear();
  SendMessageA(editor, WM_COMMAND, kCmdSaveCounterSettings, 0);
  ASSERT_EQ(1u, modal.MessageBoxes().size());
  EXPECT_EQ(wrenna::texts::kCannotOpenWrite, modal.MessageBoxes()[0].caption);
  EXPECT_EQ("", modal.MessageBoxes()[0].text);
  EXPECT_EQ(editor, modal.MessageBoxes()[0].owner);
  EXPECT_TRUE(IsWindow(editor));
  RemoveDirectoryA(IniPath().c_str());

  // Once it can be written again, the notice comes back.
  modal.Clear();
  SendMessageA(editor, WM_COMMAND, kCmdSaveCounterSettings, 0);
  ASSERT_EQ(1u, modal.MessageBoxes().size());
  EXPECT_EQ(texts::kSavedNotice, modal.MessageBoxes()[0].text);
}

TEST_F(CounterTest, ClosingTheMainWindowClosesTheCounterWindowAndTheEditor) {
  Command(kCmdCount);
  Command(kCmdCounterSettings);
  const HWND counter = CounterWindow();
  const HWND editor = CounterSettingsWindow();
  ASSERT_TRUE(IsWindow(counter));
  ASSERT_TRUE(IsWindow(editor));
  Command(kCmdExit);
  EXPECT_FALSE(IsWindow(counter));
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(nullptr, CounterWindow());
  EXPECT_EQ(nullptr, CounterSettingsWindow());
}

// Runs wrenna-cli.exe (beside this test program) with the arguments and an empty standard input;
// its standard output.
std::string RunCli(const std::string& arguments, const TempFolder& folder) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string exe = self;
  exe = exe.substr(0, exe.find_last_of('\\') + 1) + "wrenna-cli.exe";
  const std::string outPath = folder.File("cli-out.txt"), inPath = folder.File("cli-in.txt");
  WriteFileBytes(inPath, "");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr);
  HANDLE in = CreateFileA(inPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = startup.hStdError = out;
  PROCESS_INFORMATION process{};
  std::string command = "\"" + exe + "\" " + arguments;
  const BOOL started =
      CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(out);
  CloseHandle(in);
  if (!started) return "(wrenna-cli did not start)";
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return ReadFileBytes(outPath);
}

// Bytes that code page 932 does not map (85 40, EF A1) go through the editor and back whole.
TEST_F(CounterTest, SettingsEditorKeepsUnmappedBytesOfTheFile) {
  const std::string kinsoku = "\x85\x40\xEF\xA1" + Sjis("。」");
  WriteFileBytes(IniPath(),
                 Sjis("[Other]\r\nx=\xEF\xA1\r\n[CountData]\r\n縦ｻｲｽﾞ=20\r\n横ｻｲｽﾞ=20\r\n禁則=") + kinsoku + "\r\n");
  Command(kCmdCounterSettings);
  const HWND edit = CounterSettingsEdit();
  ASSERT_TRUE(IsWindow(edit));
  char className[32] = {};
  GetClassNameA(edit, className, sizeof className);
  EXPECT_STREQ("WrennaText", className);
  EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL),
            GetWindowLongA(edit, GWL_STYLE) & ~WS_CLIPSIBLINGS);
  RECT client, area;
  GetClientRect(CounterSettingsWindow(), &client);
  GetWindowRect(edit, &area);
  EXPECT_EQ(client.right - 20, area.right - area.left);
  EXPECT_EQ(Sjis("縦ｻｲｽﾞ=20\r\n横ｻｲｽﾞ=20\r\n禁則=") + kinsoku + "\r\n", WindowText(edit));

  SendMessageA(CounterSettingsWindow(), WM_COMMAND, kCmdSaveCounterSettings, 0);
  EXPECT_EQ(Sjis("[Other]\r\nx=\xEF\xA1\r\n[CountData]\r\n縦ｻｲｽﾞ=20 \r\n横ｻｲｽﾞ=20 \r\n禁則=") + kinsoku + " \r\n",
            ReadFileBytes(IniPath()));
  LoadCounterSettings();
  EXPECT_EQ(kinsoku, g_counterSettings.kinsokuSet);
}

// A kinsoku value whose 255-byte cut falls inside a two-byte character: the window and
// wrenna-cli count read the same 254 bytes, and nothing else enters the set.
TEST_F(CounterTest, LongKinsokuValueIsCutOnACharacterAsInTheCommandLineTool) {
  const std::string pairs = Repeat(Sjis("、"), 140);
  WriteFileBytes(IniPath(), Sjis("[CountData]\r\n禁則=") + pairs + "\r\n");
  LoadCounterSettings();
  EXPECT_EQ(pairs.substr(0, 254), g_counterSettings.kinsokuSet);
  Command(kCmdCount);
  const std::string window = LastManuscriptReport();
  EXPECT_NE(std::string::npos, window.find(Sjis("◇禁則文字\r\n　　") + pairs.substr(0, 254) + "\r\n"));
  EXPECT_EQ(window, RunCli("count --settings \"" + IniPath() + "\"", folder));

  // The settings editor shows and saves the same cut value.
  Command(kCmdCounterSettings);
  EXPECT_NE(std::string::npos, WindowText(CounterSettingsEdit()).find(Sjis("禁則=") + pairs.substr(0, 254) + "\r\n"));
}

// The counter follows the text on screen: typing, a conversion and a settings Save each ask it
// to paint again, without painting at once; the next paint counts once.
TEST_F(CounterTest, CounterWindowFollowsTypingAndSavedSettings) {
  Command(kCmdCount);
  const HWND counter = CounterWindow();
  PumpMessages();
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("総文字数　0文字")));
  for (unsigned char byte : Sjis("あいう")) SendMessageA(g_main.edit, WM_CHAR, byte, 1);
  EXPECT_TRUE(GetUpdateRect(counter, nullptr, FALSE));
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("総文字数　0文字")));  // not painted yet
  PumpMessages();
  EXPECT_FALSE(GetUpdateRect(counter, nullptr, FALSE));
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("総文字数　3文字")));

  SetDocumentText("a\nb\n");
  PumpMessages();
  Command(kCmdLineBreaksToCrLf);
  EXPECT_TRUE(GetUpdateRect(counter, nullptr, FALSE));
  PumpMessages();
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("Win　1　Mac　0　Unix　0")));

  SaveCounterSettings(Sjis("縦ｻｲｽﾞ=40\r\n横ｻｲｽﾞ=30\r\n"));
  EXPECT_TRUE(GetUpdateRect(counter, nullptr, FALSE));
  PumpMessages();
  EXPECT_EQ(counter, CounterWindow());  // the same window, not reopened
  EXPECT_NE(std::string::npos, LastManuscriptReport().find(Sjis("… 40 × 30\r\n")));
}

// The document's rows hang the kinsoku set as soon as the settings editor saves it, whether or
// not a counter window is open to read it again.
TEST_F(CounterTest, SavedKinsokuSetRewrapsTheDocumentWithNoCounterOpen) {
  const auto y = [](size_t offset) { return HIWORD(SendMessageA(g_main.edit, EM_POSFROMCHAR, offset, 0)); };
  SetDocumentText(Repeat(Sjis("あ"), 400));
  PumpMessages();
  size_t full = 0;  // bytes on the first row
  while (full < 800 && y(full) == y(0)) full += 2;
  ASSERT_LT(full, 800u);
  SetDocumentText(Repeat(Sjis("あ"), static_cast<int>(full / 2)) + Sjis("ーあ"));
  PumpMessages();
  ASSERT_NE(y(0), y(full));  // ー begins the second row

  SaveCounterSettings(Sjis("禁則=、。ー\r\n"));
  PumpMessages();
  ASSERT_EQ(nullptr, CounterWindow());
  EXPECT_EQ(y(0), y(full));  // ー hangs at the end of the first row
}

}  // namespace
