// The copies kept for the writer: the recovery copy of unsaved text (at close, at the end of the
// session, and by the autosave on a clock the test drives) and the backups before overwriting.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/kept_copies.h"
#include "support/app_fixture.h"
#include "support/file_dialogs.h"
#include "win/app/commands.h"
#include "win/app/files.h"
#include "win/app/kept_folder.h"
#include "win/app/recovery.h"

namespace {

unsigned long long g_now = 0;  // the autosave's clock in these tests
unsigned long long TestClock() { return g_now; }

class KeptCopiesTest : public AppTest {
 protected:
  void SetUp() override {
    g_recovery.clock = TestClock;
    g_now = 1000000;
    AppTest::SetUp();
  }

  // Types bytes at the caret as one change, as the user's edits reach the main window.
  static void Edit(const std::string& bytes) {
    SendMessageA(g_main.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(bytes.c_str()));
  }

  std::string Folder(const char* name) const { return kept.File(name); }
  std::vector<std::string> Copies() const { return FolderNames(Folder("recovery")); }
  std::string OnlyCopy() const {
    const auto names = Copies();
    return names.size() == 1 ? ReadFileBytes(Folder("recovery") + "\\" + names[0])
                             : "(" + std::to_string(names.size()) + " copies)";
  }

  // Every byte but NUL, with CR, LF, lone lead bytes and EUC-JP pairs: the copy must be exact.
  static std::string AllBytes() {
    std::string bytes;
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes + "\r\n\r\x82\n\xA4\xA2\xA4\xA4\x81";
  }

  TempFolder files;
};

// The main window closed by 270 with unsaved text: its exact bytes are in one copy named by the
// date and time, and nothing was asked or shown.
TEST_F(KeptCopiesTest, ClosingWithUnsavedTextWritesItsRecoveryCopy) {
  Edit(AllBytes());
  EXPECT_TRUE(Copies().empty());  // nothing before the delay or the close
  modal.Clear();
  Command(kCmdExit);
  EXPECT_FALSE(IsWindow(g_main.window));
  EXPECT_TRUE(modal.seen().empty());
  EXPECT_EQ(AllBytes(), OnlyCopy());
  const std::string name = Copies()[0];
  EXPECT_EQ(23u, name.size()) << name;  // YYYYMMDD-HHMMSS-mmm.txt
  EXPECT_EQ(".txt", name.substr(19));
}

TEST_F(KeptCopiesTest, TheCloseBoxAndTheEndOfTheSessionKeepTheTextToo) {
  Edit("first");
  SendMessageA(g_main.window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  EXPECT_EQ("first", OnlyCopy());
  Edit(" second");
  SendMessageA(g_main.window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ("first second", OnlyCopy());  // the same copy, written afresh
  Edit(" third");
  modal.Clear();
  SendMessageA(g_main.window, WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpMessages();
  EXPECT_FALSE(IsWindow(g_main.window));
  EXPECT_TRUE(modal.seen().empty());
  EXPECT_EQ("first second third", OnlyCopy());
}

TEST_F(KeptCopiesTest, NoCopyOfTextThatIsSavedLoadedOrUnchanged) {
  SetDocumentText("set as a whole, like a load");
  Command(kCmdExit);
  EXPECT_TRUE(Copies().empty());
  TearDown();
  SetUp();

  // A save removes the copy the autosave made, and a close after it writes none.
  const std::string path = files.File("saved.txt");
  Edit("to be saved");
  g_now += kRecoveryTickMs + wrenna::kAutosaveDelayMs;
  ASSERT_TRUE(PumpUntil([&] { return Copies().size() == 1; }, 5000));
  ASSERT_EQ(1, SaveDocumentFile(g_main.edit, path.c_str()));
  EXPECT_TRUE(Copies().empty());
  Command(kCmdExit);
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ("to be saved", ReadFileBytes(path));
}

// The autosave writes the copy the delay after the oldest unwritten change, on the window's own
// timer, and again after later changes; a change does not write at once.
TEST_F(KeptCopiesTest, AutosaveWritesTheCopyThirtySecondsAfterAChange) {
  Edit("draft");
  g_now += wrenna::kAutosaveDelayMs - 1;
  Sleep(kRecoveryTickMs + 200);
  PumpMessages();
  EXPECT_TRUE(Copies().empty());
  g_now += 1;
  ASSERT_TRUE(PumpUntil([&] { return Copies().size() == 1; }, 5000));
  EXPECT_EQ("draft", OnlyCopy());

  // Typing on: the copy follows at most the delay after the first change not in it.
  g_now += 5000;
  Edit(" one");
  g_now += 20000;
  Edit(" two");
  SendMessageA(g_main.window, WM_TIMER, kRecoveryTimer, 0);
  EXPECT_EQ("draft", OnlyCopy());
  g_now += 10000;
  SendMessageA(g_main.window, WM_TIMER, kRecoveryTimer, 0);
  EXPECT_EQ("draft one two", OnlyCopy());
  // Nothing more to write: the next close leaves the copy as it is.
  Command(kCmdExit);
  EXPECT_EQ("draft one two", OnlyCopy());
}

TEST_F(KeptCopiesTest, ConvertedTextIsUnsavedAndOnlyTheNewestCopiesStay) {
  const std::string folder = Folder("recovery");
  CreateDirectoryA(folder.c_str(), nullptr);
  for (int day = 1; day <= 25; ++day) {
    wrenna::Stamp old{2020, 1, static_cast<unsigned>(day), 0, 0, 0, 0};
    WriteFileBytes(folder + "\\" + wrenna::KeptCopyName(old, 0, wrenna::kRecoveryCopySuffix), "old");
  }
  WriteFileBytes(folder + "\\notes.txt", "not a copy");
  SetDocumentText("a\nb");
  Command(kCmdLineBreaksToCrLf);
  Command(kCmdExit);
  const auto names = Copies();
  ASSERT_EQ(wrenna::kRecoveryCopiesKept + 1, names.size());
  EXPECT_EQ("20200107-000000-000.txt", names[0]);  // the six oldest went
  EXPECT_EQ("notes.txt", names.back());
  EXPECT_EQ("a\r\nb", ReadFileBytes(folder + "\\" + names[names.size() - 2]));
}

TEST_F(KeptCopiesTest, LoadingOverUnsavedTextKeepsItsCopy) {
  const std::string path = files.File("other.txt");
  WriteFileBytes(path, "the other file");
  Edit("unsaved work");
  modal.Then(OpenResponder(path));
  Command(kCmdLoad);
  ASSERT_EQ("the other file", DocumentText());
  EXPECT_EQ("unsaved work", OnlyCopy());
  // The loaded text is a new document: its changes go to a copy of their own.
  Edit("more ");
  Command(kCmdExit);
  ASSERT_EQ(2u, Copies().size());
  EXPECT_EQ("more the other file", ReadFileBytes(Folder("recovery") + "\\" + Copies()[1]));
}

// Each save over an existing file first keeps its content; unchanged saves keep nothing new,
// and one file name keeps at most its newest versions.
TEST_F(KeptCopiesTest, SavesOverAFileKeepItsPreviousContents) {
  const std::string path = files.File("chapter.txt");
  WriteFileBytes(path, "version 1");
  SetDocumentText("version 2");
  ASSERT_EQ(1, SaveDocumentFile(g_main.edit, path.c_str()));
  SetDocumentText("version 3");
  ASSERT_EQ(1, SaveDocumentFile(g_main.edit, path.c_str()));
  ASSERT_EQ(1, SaveDocumentFile(g_main.edit, path.c_str()));  // the same text again
  const std::string backups = Folder("backup");
  auto names = FolderNames(backups);
  ASSERT_EQ(2u, names.size());
  EXPECT_EQ("version 1", ReadFileBytes(backups + "\\" + names[0]));
  EXPECT_EQ("version 2", ReadFileBytes(backups + "\\" + names[1]));
  EXPECT_EQ(" chapter.txt", names[0].substr(names[0].find(' ')));
  EXPECT_EQ("version 3", ReadFileBytes(path));

  // A new file needs no backup; another name keeps its own versions.
  const std::string other = files.File("other.txt");
  ASSERT_EQ(1, SaveDocumentFile(g_main.edit, other.c_str()));
  for (int i = 4; i <= 15; ++i) {
    SetDocumentText("version " + std::to_string(i));
    ASSERT_EQ(1, SaveDocumentFile(g_main.edit, path.c_str()));
  }
  SetDocumentText("other 2");
  ASSERT_EQ(1, SaveDocumentFile(g_main.edit, other.c_str()));
  names = FolderNames(backups);
  ASSERT_EQ(wrenna::kBackupsKeptPerName + 1, names.size());
  EXPECT_EQ("version 5", ReadFileBytes(backups + "\\" + names[0]));  // 1 to 4 went, oldest first
  EXPECT_EQ("version 14", ReadFileBytes(backups + "\\" + names[9]));
  EXPECT_EQ("version 3", ReadFileBytes(backups + "\\" + names[10]));  // other.txt's one backup
  EXPECT_NE(std::string::npos, names[10].find(" other.txt"));
}

}  // namespace
