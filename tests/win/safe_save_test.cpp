// The editor's save keeps the target what it is: a symlink keeps pointing at its file, which gets
// the bytes; hard links stay one file; the Unix mode stays; devices, pipes and folders are refused;
// a folder that takes no new file still saves its files; left-overs of an interrupted save go
// with the next save of the same file. The files are made and
// looked at from a Unix shell (Wine runs Unix programs through CreateProcess).
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/save_names.h"
#include "core/app/texts.h"
#include "support/app_fixture.h"
#include "support/unix_shell.h"
#include "win/app/files.h"

namespace {

namespace texts = wrenna::texts;

class SafeSaveTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    static int counter = 0;
    unixFolder_ = "/tmp/wrenna-safe-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    if (RunUnix("mkdir -p " + unixFolder_, 10000).status != 0) {
      GTEST_SKIP() << "no Unix shell to make links with";
    }
  }
  void TearDown() override {
    RunUnix("rm -rf " + unixFolder_, 10000);
    AppTest::TearDown();
  }

  // Runs the shell script in the folder; its exit status and output.
  UnixRun InFolder(const std::string& script) const { return RunUnix("cd " + unixFolder_ + " && " + script, 10000); }
  std::string File(const std::string& name) const { return WindowsPath(unixFolder_ + "/" + name); }

  // Saves the document to the file; 1 on success, with no box at all.
  int Save(const std::string& name, const std::string& text) {
    SetDocumentText(text);
    modal.Clear();
    const int saved = SaveDocumentFile(g_main.edit, File(name).c_str());
    if (saved == 1) {
      EXPECT_TRUE(modal.seen().empty());
    }
    return saved;
  }

  std::string unixFolder_;
};

TEST_F(SafeSaveTest, TargetStaysWhatItIs) {
  const struct {
    const char* what;
    const char* setUp;  // makes the file "old" to save over
    const char* saved;  // the name the save is given
    const char* check;  // true when the target is still what it was (no double quotes: sh -c "...")
  } cases[] = {
      {"symlink", "mkdir real && printf old > real/novel.txt && ln -s real/novel.txt link.txt", "link.txt",
       "test -L link.txt && [ $(readlink link.txt) = real/novel.txt ] && test -f real/novel.txt"},
      {"symlink to a symlink", "printf old > f.txt && ln -s f.txt l1 && ln -s l1 l2", "l2",
       "test -L l2 && test -L l1 && test -f f.txt"},
      {"hard link", "printf old > a.txt && ln a.txt b.txt", "b.txt",
       "[ $(stat -c %h a.txt) = 2 ] && [ $(stat -c %i a.txt) = $(stat -c %i b.txt) ]"},
      {"mode 0600", "printf old > p.txt && chmod 600 p.txt", "p.txt", "[ $(stat -c %a p.txt) = 600 ]"},
      {"mode 0755", "printf old > x.txt && chmod 755 x.txt", "x.txt", "[ $(stat -c %a x.txt) = 755 ]"},
  };
  const std::string longer = std::string(5000, 'n') + "\r\n", shorter = "new";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, InFolder(std::string("rm -rf ./* && ") + c.setUp).status);
    const std::vector<std::string> names = FolderNames(WindowsPath(unixFolder_));
    for (const std::string& text : {longer, shorter}) {
      ASSERT_EQ(1, Save(c.saved, text));
      EXPECT_EQ(text, ReadFileBytes(File(c.saved)));
      const UnixRun check = InFolder(c.check);
      EXPECT_EQ(0, check.status) << check.output;
      EXPECT_EQ(names, FolderNames(WindowsPath(unixFolder_)));  // no temporary file left
    }
  }
  // Every name of the hard-linked file shows the new text.
  EXPECT_EQ(0, InFolder("rm -rf ./* && printf old > a.txt && ln a.txt b.txt").status);
  ASSERT_EQ(1, Save("a.txt", "shared"));
  EXPECT_EQ("shared", ReadFileBytes(File("b.txt")));
}

TEST_F(SafeSaveTest, DevicesPipesAndFoldersAreRefused) {
  ASSERT_EQ(0, InFolder("mkfifo pipe && mkdir folder && ln -s folder folderlink").status);
  std::vector<std::string> targets = {"pipe", "folder", "folderlink"};
  // A copy of /dev/null's device, so that a fault cannot replace the system's.
  if (InFolder("mknod null c 1 3").status == 0) targets.push_back("null");
  const std::vector<std::string> names = FolderNames(WindowsPath(unixFolder_));
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    EXPECT_EQ(0, Save(target, "new"));
    const auto boxes = modal.MessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(texts::kCannotOpenWrite, boxes[0].caption);
  }
  const UnixRun check =
      InFolder("test -p pipe && test -d folder && test -L folderlink && { ! test -e null || test -c null; }");
  EXPECT_EQ(0, check.status) << check.output;
  EXPECT_EQ(names, FolderNames(WindowsPath(unixFolder_)));
}

TEST_F(SafeSaveTest, FolderThatTakesNoNewFileStillSavesItsFiles) {
  // An immutable folder takes no new name, while its files may still be written: the temporary
  // copy goes to the temporary folder and is gone afterwards.
  if (InFolder("mkdir locked && printf old > locked/f.txt && chattr +i locked").status != 0) {
    GTEST_SKIP() << "no chattr +i here (it needs root and ext2/3/4)";
  }
  char temporaryFolder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temporaryFolder);
  const std::vector<std::string> temporaryNames = FolderNames(temporaryFolder);
  const int saved = Save("locked/f.txt", "new text");
  const int fresh = Save("locked/g.txt", "new file");
  InFolder("chattr -i locked");
  EXPECT_EQ(1, saved);
  EXPECT_EQ("new text", ReadFileBytes(File("locked/f.txt")));
  EXPECT_EQ(0, fresh);  // a new file needs a new name in the folder
  EXPECT_EQ(std::vector<std::string>{"f.txt"}, FolderNames(File("locked")));
  EXPECT_EQ(temporaryNames, FolderNames(temporaryFolder));
}

TEST_F(SafeSaveTest, LeftOversOfAnInterruptedSaveGoWithTheNextSaveOfThatFile) {
  const std::string realPath = File("n.txt");
  const std::string shortForm = wrenna::SaveTemporaryName("n.txt", realPath, 77, 1, 14);
  ASSERT_EQ('~', shortForm[0]);
  const std::vector<std::string> leftOvers = {"n.txt.wrenna-999-0", "n.txt.wrenna-5-12", shortForm};
  const std::vector<std::string> kept = {"n.txt.wrenna-1", "n.txt.wrenna-1-0.txt", "other.txt.wrenna-1-0"};
  for (const std::string& name : leftOvers) WriteFileBytes(File(name), "partial");
  for (const std::string& name : kept) WriteFileBytes(File(name), "mine");
  WriteFileBytes(realPath, "old");
  ASSERT_EQ(1, Save("n.txt", "new"));
  EXPECT_EQ("new", ReadFileBytes(realPath));
  EXPECT_EQ((std::vector<std::string>{"n.txt", "n.txt.wrenna-1", "n.txt.wrenna-1-0.txt", "other.txt.wrenna-1-0"}),
            FolderNames(WindowsPath(unixFolder_)));
}

}  // namespace
