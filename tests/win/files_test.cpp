/*
 * Drives loading and saving of the document in the running editor, first through LoadDocumentFile
 * and SaveDocumentFile directly, then through the Load, Save and Save As commands with their
 * dialogs. Bytes go from a file on disk into the edit control and back, and the tests compare the
 * file, the document text, the window title and the boxes shown. The command tests also look at
 * g_files, which carries the current path and the title from one command to the next. Answers to
 * dialogs are queued in modal before the command that opens them, and modal.Clear() separates the
 * boxes of one step from those of the step before.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/app/texts.h"
#include "support/app_fixture.h"
#include "support/file_dialogs.h"
#include "win/app/commands.h"
#include "win/app/files.h"
#include "win/app/open_dialog.h"

namespace {

namespace texts = wrenna::texts;

class FilesTest : public AppTest {
 protected:
  // Bytes without NUL: lines of letters, tabs and CR LF.
  static std::string TextOfLength(std::size_t length) {
    // Each line is 61 bytes, 59 of text and then CR LF. The seven-byte text pattern does not
    // divide 61, so neighbouring lines differ and a lost or shifted block shows up in a
    // comparison.
    std::string text(length, 'a');
    for (std::size_t i = 0; i < length; ++i) text[i] = i % 61 == 59 ? '\r' : i % 61 == 60 ? '\n' : "abc\txyz"[i % 7];
    return text;
  }

  // The one box the step showed: a file box with the caption and an empty text.
  void ExpectOneFileBox(const char* caption) const {
    // A failed ASSERT leaves only this helper, and the caller goes on. The record is not cleared
    // here, so a caller must clear modal before the step it checks.
    const auto boxes = modal.MessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(caption, boxes[0].caption);
    EXPECT_EQ("", boxes[0].text);
    EXPECT_EQ(g_main.window, boxes[0].owner);  // a box owned by the edit control belongs to its window
  }

  // The fixture is built anew for each test, so a listing of this folder shows only what the
  // running test put there.
  TempFolder folder;
};

// The notice depends on reaching the limit, not on losing text: 59999 bytes arrive whole and still
// give it, while 60000 bytes lose their last one.
TEST_F(FilesTest, LoadTakesAtMost59999BytesAndShowsTheNoticeFrom59999) {
  const struct {
    std::size_t size;
    bool notice;
  } cases[] = {{0, false}, {1, false}, {59998, false}, {59999, true}, {60000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string path = folder.File("size" + std::to_string(c.size) + ".txt");
    const std::string bytes = TextOfLength(c.size);
    WriteFileBytes(path, bytes);
    SetDocumentText("old");
    modal.Clear();
    EXPECT_EQ(1, LoadDocumentFile(g_main.edit, path.c_str()));
    // For the sizes below the limit substr returns the whole text, so one comparison serves the
    // cut and the uncut cases.
    EXPECT_EQ(bytes.substr(0, 59999), DocumentText());
    EXPECT_EQ("[Wrenna]-" + path, Title());
    const auto boxes = modal.MessageBoxes();
    ASSERT_EQ(c.notice ? 1u : 0u, boxes.size());
    if (c.notice) {
      EXPECT_EQ(texts::kTruncationNotice, boxes[0].text);
      EXPECT_EQ(texts::kTruncationCaption, boxes[0].caption);
      EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), boxes[0].icon);
      EXPECT_EQ(g_main.window, boxes[0].owner);
    }
  }
}

TEST_F(FilesTest, FileOfMoreThanFourGigabytesLoadsItsFirst59999Bytes) {
  const std::string path = folder.File("huge.txt");
  // One byte more than a load takes, so the text must end inside the written head and not in the
  // empty stretch behind it.
  const std::string head = TextOfLength(60000);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr);
  LARGE_INTEGER end;
  // The low 32 bits of this size are just 10. A load that looked at them alone would bring in ten
  // bytes and show no notice.
  end.QuadPart = 0x100000000LL + 10;  // sparse on the Linux side: only the head takes room
  // SetEndOfFile cuts or extends at the file pointer, so the pointer has to move first.
  ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);

  EXPECT_EQ(1, LoadDocumentFile(g_main.edit, path.c_str()));
  EXPECT_EQ(head.substr(0, 59999), DocumentText());
  const auto boxes = modal.MessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(texts::kTruncationNotice, boxes[0].text);
  DeleteFileA(path.c_str());
}

TEST_F(FilesTest, LoadStopsAtTheFirstNul) {
  const std::string path = folder.File("inner-zero.txt");
  // The length is given because a plain C string would end at the NUL: five bytes before it, the
  // NUL itself and three after it make 9.
  WriteFileBytes(path, std::string("abc\r\n\0def", 9));
  EXPECT_EQ(1, LoadDocumentFile(g_main.edit, path.c_str()));
  EXPECT_EQ("abc\r\n", DocumentText());
}

TEST_F(FilesTest, EveryNonNulByteSurvivesLoadAndSave) {
  std::string bytes(255, '\0');
  // Counts from 1 through 255, wrapping through the negative char values and ending at -1, so zero
  // is never stored.
  std::iota(bytes.begin(), bytes.end(), '\x01');
  // The fixed seed gives the same order on each run, so a failure can be repeated.
  std::shuffle(bytes.begin(), bytes.end(), std::mt19937(20261220));
  const std::string source = folder.File("bytes.bin"), copy = folder.File("copy.bin");
  WriteFileBytes(source, bytes);
  ASSERT_EQ(1, LoadDocumentFile(g_main.edit, source.c_str()));
  ASSERT_EQ(1, SaveDocumentFile(g_main.edit, copy.c_str()));
  EXPECT_EQ(bytes, ReadFileBytes(copy));
}

TEST_F(FilesTest, SaveWritesExactlyTheDocumentBytesAndReplacesLongerFiles) {
  const std::string path = folder.File("out.txt");
  WriteFileBytes(path, std::string(5000, 'x'));  // longer than every text below
  for (const std::string text : {"", "a", "line\r\nnext\n\ttab\r", "\x82\xA0\x82\xA2"}) {
    SCOPED_TRACE(text);
    SetDocumentText(text);
    EXPECT_EQ(1, SaveDocumentFile(g_main.edit, path.c_str()));
    // Compares the whole file, so a tail of the 5000 old bytes left behind a shorter text would
    // fail here.
    EXPECT_EQ(text, ReadFileBytes(path));
    EXPECT_EQ("[Wrenna]-" + path, Title());
  }
  const std::string fresh = folder.File("fresh.txt");
  SetDocumentText("new file");
  EXPECT_EQ(1, SaveDocumentFile(g_main.edit, fresh.c_str()));
  EXPECT_EQ("new file", ReadFileBytes(fresh));
  EXPECT_TRUE(modal.MessageBoxes().empty());
  EXPECT_EQ((std::vector<std::string>{"fresh.txt", "out.txt"}), FolderNames(folder.path()));  // no temporary left
}

TEST_F(FilesTest, FailedWriteShowsTheBoxAndLeavesTheOldFileWhole) {
  const std::string readOnly = folder.File("locked.txt");
  WriteFileBytes(readOnly, "old text");
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  CreateDirectoryA(folder.File("sub.txt").c_str(), nullptr);
  // Three ways to fail: a file with the read-only attribute, a file in a folder that does not
  // exist, and a name already taken by a folder.
  const std::string targets[] = {readOnly, folder.File("missing\\a.txt"), folder.File("sub.txt")};
  SetDocumentText("new text");
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    modal.Clear();
    EXPECT_EQ(0, SaveDocumentFile(g_main.edit, target.c_str()));
    ExpectOneFileBox(texts::kCannotOpenWrite);
    EXPECT_EQ("Wrenna", Title());
  }
  EXPECT_EQ("old text", ReadFileBytes(readOnly));
  // The listing also shows that no temporary file stayed and that the absent folder was not
  // created.
  EXPECT_EQ((std::vector<std::string>{"locked.txt", "sub.txt"}), FolderNames(folder.path()));
}

TEST_F(FilesTest, FailedReadShowsTheBoxAndChangesNothing) {
  const std::string missing = folder.File("missing.txt");
  // A kernel file claims 4096 bytes and delivers a few: a short read.
  const std::string shortRead = "Z:\\sys\\kernel\\mm\\transparent_hugepage\\enabled";
  std::vector<std::string> paths = {missing, folder.path()};
  // Only there when drive Z: shows a Linux file system, as under Wine; elsewhere the other two
  // paths are tested alone.
  if (FileExists(shortRead)) paths.push_back(shortRead);
  SetDocumentText("kept");
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    modal.Clear();
    EXPECT_EQ(0, LoadDocumentFile(g_main.edit, path.c_str()));
    ExpectOneFileBox(texts::kCannotOpenRead);
    EXPECT_EQ("kept", DocumentText());
    EXPECT_EQ("Wrenna", Title());
  }
}

// Save As writes a file but does not make it the target of Save, so Save still has nothing to
// write to afterwards.
TEST_F(FilesTest, SaveWithNoFileLoadedSaysThereIsNothingToOverwrite) {
  SetDocumentText("text");
  modal.Then(SaveAsResponder(folder.File("as.txt")));
  Command(kCmdSaveAs);
  modal.Clear();
  Command(kCmdSave);
  const auto boxes = modal.MessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(texts::kNoFileToOverwrite, boxes[0].text);
  EXPECT_EQ("", boxes[0].caption);
  EXPECT_EQ(g_main.window, boxes[0].owner);  // a box owned by the edit control belongs to its window
}

TEST_F(FilesTest, SaveAsTitlesTheFileButSaveWritesTheFileLastLoaded) {
  const std::string loaded = folder.File("loaded.txt"), other = folder.File("other.txt");
  WriteFileBytes(loaded, "first");
  modal.Then(OpenResponder(loaded));
  Command(kCmdLoad);
  EXPECT_EQ("first", DocumentText());
  EXPECT_EQ("[Wrenna]-" + loaded, Title());

  SetDocumentText("second");
  modal.Clear();
  modal.Then(SaveAsResponder(folder.File("other")));  // typed without an extension
  Command(kCmdSaveAs);
  EXPECT_EQ("second", ReadFileBytes(other));
  // The added extension must reach the stored title as well as the name on disk.
  EXPECT_EQ("other.txt", std::string(g_files.title));
  EXPECT_EQ("[Wrenna]-" + other, Title());
  ExpectOneFileBox(texts::kSavedAs);

  SetDocumentText("third");
  modal.Clear();
  Command(kCmdSave);
  EXPECT_EQ("third", ReadFileBytes(loaded));
  EXPECT_EQ("second", ReadFileBytes(other));
  // Save puts the title back to the loaded file, although Save As had just titled the other one.
  EXPECT_EQ("[Wrenna]-" + loaded, Title());
  ExpectOneFileBox(texts::kSaveDone);

  // A failed load keeps the file that command 100 writes: another program holds this one open.
  const std::string held = folder.File("held.txt");
  WriteFileBytes(held, "x");
  // The holder shares reading and writing, so the refusal comes from the load's own open, which
  // does not tolerate another reader.
  HANDLE holder =
      CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  modal.Clear();
  modal.Then(OpenResponder(held));
  Command(kCmdLoad);
  CloseHandle(holder);
  ExpectOneFileBox(texts::kCannotOpenRead);
  EXPECT_EQ(loaded, g_files.currentPath);
  EXPECT_EQ("[Wrenna]-" + loaded, Title());
  EXPECT_EQ("third", DocumentText());
}

TEST_F(FilesTest, SaveAsOffersThePreviousNameAndAsksBeforeOverwriting) {
  const std::string first = folder.File("first.txt");
  SetDocumentText("one");
  modal.Then(SaveAsResponder(first));
  Command(kCmdSaveAs);
  ASSERT_EQ("one", ReadFileBytes(first));

  std::string offered;
  SetDocumentText("two");
  modal.Clear();
  std::string offeredFolder;
  // The inner function runs after the outer one has returned, so it copies the dialog handle and
  // the path. The two result strings can be captured by reference because they live until the test
  // ends, and Command returns only once the dialog is closed.
  modal.Then([&offered, &offeredFolder, first](HWND dialog) {
    AfterDelay(100, [&offered, &offeredFolder, first, dialog] {
      offered = FileNameBoxText(dialog);
      offeredFolder = DialogFolder(dialog);
      SaveAsResponder(first)(dialog);
    });
  });
  modal.Then(ModalCatcher::Press(IDYES));  // the overwrite question
  Command(kCmdSaveAs);
  EXPECT_EQ("first.txt", offered);
  EXPECT_EQ(folder.path(), offeredFolder);
  ASSERT_EQ(3u, modal.seen().size());  // the dialog, the platform's overwrite question, our box
  EXPECT_TRUE(modal.seen()[1].isMessageBox);
  EXPECT_EQ(texts::kSavedAs, modal.seen()[2].caption);
  EXPECT_EQ("two", ReadFileBytes(first));
}

// The title has two forms: the name alone after "Wrenna - " when the write fails, and the full
// path after "[Wrenna]-" once a save or load has worked.
TEST_F(FilesTest, FailedSaveAsKeepsTheChosenNameInTheTitle) {
  const std::string readOnly = folder.File("ro.txt");
  WriteFileBytes(readOnly, "old");
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  SetDocumentText("new");
  modal.Then(SaveAsResponder(readOnly));
  modal.Then(ModalCatcher::Press(IDYES));
  Command(kCmdSaveAs);
  EXPECT_EQ("Wrenna - ro.txt", Title());
  EXPECT_EQ("old", ReadFileBytes(readOnly));
  const auto boxes = modal.MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  // The overwrite question is recorded as a message box too, so the write error is looked for in
  // the last one.
  EXPECT_EQ(texts::kCannotOpenWrite, boxes.back().caption);
}

TEST_F(FilesTest, FileCommandsPutTheCurrentDirectoryBack) {
  TempFolder elsewhere;
  const std::string chosen = elsewhere.File("c.txt");
  WriteFileBytes(chosen, "c");
  ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
  const auto currentDirectory = [] {
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    return std::string(directory);
  };
  // The order matters: the first load supplies the "c" that Save As writes to d.txt, and the
  // cancelled Save As comes last so that its emptied title can be checked after the loop.
  const struct {
    int command;
    ModalCatcher::Responder answer;
  } steps[] = {
      {kCmdLoad, OpenResponder(chosen)},
      {kCmdLoad, ModalCatcher::Press(IDCANCEL)},
      {kCmdSaveAs, SaveAsResponder(elsewhere.File("d.txt"))},
      {kCmdSaveAs, ModalCatcher::Press(IDCANCEL)},
  };
  for (const auto& step : steps) {
    modal.Then(step.answer);
    Command(step.command);
    EXPECT_EQ(folder.path(), currentDirectory()) << step.command;
  }
  EXPECT_EQ("c", ReadFileBytes(elsewhere.File("d.txt")));
  EXPECT_EQ("", std::string(g_files.title));  // the cancelled Save As emptied it
  // Windows does not remove a folder that is a process's current directory, so the process steps
  // out of it before the test ends.
  SetCurrentDirectoryA("C:\\");
}

}  // namespace
