// Load and save under faults: a file held open by another handle, a full disk (also one that
// fills while the old file is replaced), a read-only folder, paths of 259 bytes, names whose second bytes are 0x5C, and a file that a program
// outside the platform's sharing rules shrinks and regrows while it is loaded. Each fault gives
// its box and loses nothing: the old file stays whole, a failed load leaves the document as it was.
//
// The full disk and the read-only folder are small tmpfs mounts made by a Unix shell that the
// test starts (Wine runs Unix programs through CreateProcess); without the right to mount, those
// tests are skipped with the reason.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/texts.h"
#include "support/app_fixture.h"
#include "support/unix_shell.h"
#include "win/app/files.h"

namespace {

namespace texts = wrenna::texts;

// A tmpfs of the given size mounted at a fresh Unix folder, unmounted at the end.
class SmallMount {
 public:
  explicit SmallMount(const std::string& size)
      : unixPath_("/tmp/wrenna-mount-" + std::to_string(GetCurrentProcessId()) + "-" + size) {
    mounted_ = RunUnix("mkdir -p " + unixPath_ + " && mount -t tmpfs -o size=" + size + " wrenna " + unixPath_, 10000)
                   .status == 0;
    if (!mounted_) RunUnix("rmdir " + unixPath_, 10000);
  }
  ~SmallMount() {
    if (mounted_) RunUnix("umount " + unixPath_ + " && rmdir " + unixPath_, 10000);
  }
  bool mounted() const { return mounted_; }
  const std::string& unixPath() const { return unixPath_; }
  std::string File(const std::string& name) const { return WindowsPath(unixPath_) + "\\" + name; }

 private:
  std::string unixPath_;
  bool mounted_ = false;
};

class FileFaultsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetWindowTextA(g_main.window, "Wrenna");
  }

  // A document text of length bytes: letters, two-byte characters and CR LF.
  static std::string Document(size_t length) {
    const std::string piece = "abc" + Sjis("表示ソ") + "\r\n";
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
  }

  // Exactly one box since the last Clear, with this caption over an empty text.
  void ExpectOneBox(const char* caption) {
    const auto boxes = modal.MessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(caption, boxes[0].caption);
    EXPECT_EQ("", boxes[0].text);
    modal.Clear();
  }

  // A load of path that must fail: its box, the document and the title as they were.
  void ExpectFailedLoad(const std::string& path) {
    const std::string before = DocumentText(), title = Title();
    modal.Clear();
    EXPECT_EQ(0, LoadDocumentFile(g_main.edit, path.c_str()));
    ExpectOneBox(texts::kCannotOpenRead);
    EXPECT_EQ(before, DocumentText());
    EXPECT_EQ(title, Title());
  }

  // A save to path that must fail: its box, and the file as it was (or still missing).
  void ExpectFailedSave(const std::string& path) {
    const bool existed = FileExists(path);
    const std::string old = ReadFileBytes(path);
    modal.Clear();
    EXPECT_EQ(0, SaveDocumentFile(g_main.edit, path.c_str()));
    ExpectOneBox(texts::kCannotOpenWrite);
    EXPECT_EQ(existed, FileExists(path));
    EXPECT_EQ(old, ReadFileBytes(path));
  }

  // A save to path and a load back that must both work, with the bytes exact and the path titled.
  void ExpectRoundTrip(const std::string& path, const std::string& text) {
    SetDocumentText(text);
    modal.Clear();
    ASSERT_EQ(1, SaveDocumentFile(g_main.edit, path.c_str())) << path;
    EXPECT_EQ(text, ReadFileBytes(path));
    SetDocumentText("other");
    ASSERT_EQ(1, LoadDocumentFile(g_main.edit, path.c_str())) << path;
    EXPECT_EQ(text, DocumentText());
    EXPECT_EQ("[Wrenna]-" + path, Title());
    EXPECT_TRUE(modal.seen().empty());
  }

  TempFolder folder;
};

TEST_F(FileFaultsTest, FileHeldOpenElsewhereGivesTheBoxesAndStaysWhole) {
  const struct {
    const char* what;
    DWORD access;
    DWORD share;
  } holds[] = {
      {"read, no sharing", GENERIC_READ, 0},
      {"read, shared for reading", GENERIC_READ, FILE_SHARE_READ},
      {"write, shared for reading and writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"read, shared for everything", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
  };
  const std::string path = folder.File("held.txt");
  for (const auto& hold : holds) {
    SCOPED_TRACE(hold.what);
    WriteFileBytes(path, "old text");
    HANDLE other = CreateFileA(path.c_str(), hold.access, hold.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    SetDocumentText("kept");
    ExpectFailedLoad(path);
    ExpectFailedSave(path);
    CloseHandle(other);
    EXPECT_EQ("old text", ReadFileBytes(path));
    EXPECT_EQ(std::vector<std::string>{"held.txt"}, FolderNames(folder.path()));  // no temporary file left
  }
}

TEST_F(FileFaultsTest, FullDiskKeepsTheOldFileAndLeavesNoFileBehind) {
  SmallMount disk("64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (mounting needs root): full disk not tested";
  const std::string old = disk.File("old.txt"), fresh = disk.File("new.txt"), filler = disk.File("filler");
  WriteFileBytes(old, "old text");
  // A folder too long for a temporary name beside its files: the save there writes directly.
  const std::string base = WindowsPath(disk.unixPath()) + "\\";
  const std::string longFolder = base + std::string(249 - base.size(), 'd');
  ASSERT_TRUE(CreateDirectoryA(longFolder.c_str(), nullptr));
  const std::string freshInLongFolder = longFolder + "\\n.txt", oldInLongFolder = longFolder + "\\o.txt";
  // Its temporary files go to the temporary folder, which is not full: the save fails later, on
  // the target's own disk.
  WriteFileBytes(oldInLongFolder, "old text");
  char temporaryFolder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temporaryFolder);
  const std::vector<std::string> temporaryNames = FolderNames(temporaryFolder);
  // Fill the disk to the last byte.
  HANDLE fill = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, fill);
  const std::string block(4096, 'f');
  DWORD written = 0;
  while (WriteFile(fill, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
         written == block.size()) {
  }
  while (WriteFile(fill, "f", 1, &written, nullptr) && written == 1) {
  }
  CloseHandle(fill);
  const std::vector<std::string> names = FolderNames(WindowsPath(disk.unixPath()));

  SetDocumentText(Document(20000));
  ExpectFailedSave(old);
  ExpectFailedSave(fresh);
  ExpectFailedSave(freshInLongFolder);
  ExpectFailedSave(oldInLongFolder);
  EXPECT_EQ("old text", ReadFileBytes(old));
  EXPECT_EQ(std::vector<std::string>{"o.txt"}, FolderNames(longFolder));
  EXPECT_EQ(temporaryNames, FolderNames(temporaryFolder));
  EXPECT_EQ(names, FolderNames(WindowsPath(disk.unixPath())));

  // With room again, the same save goes through.
  DeleteFileA(filler.c_str());
  ExpectRoundTrip(old, Document(20000));
}

TEST_F(FileFaultsTest, DiskFillingWhileTheOldFileIsReplacedKeepsItWhole) {
  // 64 KiB: room for the old file and the new text's temporary copy, not for the new text twice.
  SmallMount disk("64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (mounting needs root): full disk not tested";
  const std::string path = disk.File("old.txt"), old = Document(4096);
  WriteFileBytes(path, old);
  SetDocumentText(Document(40000));
  ExpectFailedSave(path);
  EXPECT_EQ(old, ReadFileBytes(path));
  EXPECT_EQ(std::vector<std::string>{"old.txt"}, FolderNames(WindowsPath(disk.unixPath())));
  // A shorter text needs no room beyond the temporary copy.
  ExpectRoundTrip(path, Document(20000));
}

TEST_F(FileFaultsTest, ReadOnlyFolderRefusesSavesAndStillLoads) {
  SmallMount disk("64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs (mounting needs root): read-only folder not tested";
  ASSERT_EQ(
      0, RunUnix("printf 'old text' > " + disk.unixPath() + "/old.txt && mount -o remount,ro " + disk.unixPath(), 10000)
             .status);
  const std::string old = disk.File("old.txt");
  SetDocumentText("new text");
  ExpectFailedSave(old);
  ExpectFailedSave(disk.File("new.txt"));
  EXPECT_EQ(std::vector<std::string>{"old.txt"}, FolderNames(WindowsPath(disk.unixPath())));
  modal.Clear();
  ASSERT_EQ(1, LoadDocumentFile(g_main.edit, old.c_str()));
  EXPECT_EQ("old text", DocumentText());
  RunUnix("mount -o remount,rw " + disk.unixPath(), 10000);
}

TEST_F(FileFaultsTest, NamesWithTrailByte5CSaveBesideThemselves) {
  // ソ is 83 5C and 表 is 95 5C: a byte search for '\' would cut these names in two.
  const std::string inner = folder.File(Sjis("ソ表"));
  ASSERT_TRUE(CreateDirectoryA(inner.c_str(), nullptr));
  const std::vector<std::string> names = {Sjis("表示.txt"), Sjis("ソ"), Sjis("a表")};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    WriteFileBytes(inner + "\\" + name, "old");
    ExpectRoundTrip(inner + "\\" + name, Document(3000));
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, FolderNames(inner));  // no temporary file left beside them
  EXPECT_EQ(std::vector<std::string>{Sjis("ソ表")}, FolderNames(folder.path()));
}

TEST_F(FileFaultsTest, PathsOf259BytesSaveAndLoad) {
  // Two shapes: a long folder with a short name, and a short folder with a long name, each path
  // 259 bytes with its double-byte characters (the most a 260-byte path buffer holds).
  const std::string base = folder.path() + "\\";
  const std::string longFolder = base + std::string(253 - base.size() - 2, 'd') + Sjis("表");
  ASSERT_TRUE(CreateDirectoryA(longFolder.c_str(), nullptr)) << longFolder.size();
  const std::string shortName = longFolder + "\\a.txt";
  const std::string longName = base + Sjis("ソ") + std::string(259 - base.size() - 2 - 4, 'n') + ".txt";
  for (const std::string& path : {shortName, longName}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(259u, path.size());
    ExpectRoundTrip(path, Document(5000));
    // Saving over it again replaces it whole.
    ExpectRoundTrip(path, Document(700));
  }
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, FolderNames(longFolder));
}

TEST_F(FileFaultsTest, FileShrinkingAndGrowingWhileLoadedGivesABoxOrAWholePrefix) {
  // A Unix program, which the platform's sharing rules do not stop, empties the file and
  // writes it again, over and over, while the editor loads it: the size taken at open may be
  // more than the read then finds (a box) or less (the text up to that size).
  const std::string unixFolder = "/tmp/wrenna-churn-" + std::to_string(GetCurrentProcessId());
  const std::string file = unixFolder + "/churn.txt", stop = unixFolder + "/stop";
  const std::string content = Document(50000);
  if (RunUnix("mkdir -p " + unixFolder, 10000).status != 0) GTEST_SKIP() << "no Unix shell to change the file from";
  WriteFileBytes(WindowsPath(unixFolder + "/pattern"), content);
  WriteFileBytes(WindowsPath(file), content);
  ASSERT_TRUE(StartUnix("end=$(( $(date +%s) + 20 )); while [ ! -e " + stop +
                        " ] && [ $(date +%s) -lt $end ]; do : > " + file + "; cat " + unixFolder + "/pattern > " +
                        file + "; done; rm -rf " + unixFolder));

  const std::string path = WindowsPath(file);
  int failed = 0, loaded = 0, partial = 0;
  SetDocumentText("start");
  for (int i = 0; i < 200; ++i) {
    const std::string before = DocumentText(), title = Title();
    modal.Clear();
    if (LoadDocumentFile(g_main.edit, path.c_str()) == 1) {
      ++loaded;
      const std::string text = DocumentText();
      ASSERT_EQ(content.substr(0, text.size()), text) << "load " << i << " gave bytes the file never held";
      partial += text.size() < content.size();
      EXPECT_EQ("[Wrenna]-" + path, Title());
      EXPECT_TRUE(modal.seen().empty());
    } else {
      ++failed;
      ExpectOneBox(texts::kCannotOpenRead);
      ASSERT_EQ(before, DocumentText()) << "a failed load " << i << " changed the document";
      EXPECT_EQ(title, Title());
    }
  }
  WriteFileBytes(WindowsPath(stop), "");
  RecordProperty("loaded", loaded);
  RecordProperty("failed", failed);
  std::printf("churn: %d loads (%d of them shorter than the whole file), %d short reads refused\n", loaded, partial,
              failed);
}

}  // namespace
