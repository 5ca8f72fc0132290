/*
 * Opens the Load command's file dialog for real and checks the strip at its right, where one pane
 * shows a file's first bytes and the other its size in kb. A test writes files to a temporary
 * folder, and WithOpenDialog then queues a callback, runs the command and waits until the list
 * shows a given name before the test's own checks run. Those checks select files and read the
 * panes, and the dialog is then cancelled, so nothing is loaded. g_openDialog.path links one
 * dialog to the next: it decides the starting folder and holds what the last dialog left.
 */
#include <windows.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/texts.h"
#include "support/app_fixture.h"
#include "support/file_dialogs.h"
#include "support/system_changes.h"
#include "support/unix_shell.h"
#include "win/app/commands.h"
#include "win/app/files.h"
#include "win/app/open_dialog.h"
#include "win/text/text_view.h"

namespace {

// The handles belong to the dialog, so they are of use just while it is open. A pane that is not
// found stays null.
struct Panes {
  HWND content = nullptr;
  HWND size = nullptr;
};

std::string ClassOf(HWND window) {
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  return className;
}

// The two preview panes: the dialog's children with the panes' id, told apart by ES_MULTILINE.
Panes FindPanes(HWND dialog) {
  Panes panes;
  // GetDlgItem would give one window for an id that both panes share, so the children are walked
  // one by one.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) != kPreviewPaneId) continue;
    (GetWindowLongA(child, GWL_STYLE) & ES_MULTILINE ? panes.content : panes.size) = child;
  }
  return panes;
}

// The pane's rectangle in the dialog's client coordinates: left, top, right, bottom.
std::vector<LONG> ClientRectIn(HWND dialog, HWND pane) {
  RECT r;
  GetWindowRect(pane, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

// Returns zero for messages other than WM_INITDIALOG, which leaves them to the dialog's default
// handling.
UINT_PTR CALLBACK PlainHook(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class OpenDialogTest : public AppTest {
 protected:
  void SetUp() override {
    // The path is set after the base fixture has started the program, so that start-up cannot
    // replace it.
    AppTest::SetUp();
    // The dialog starts in the test's folder: the path is cut back to it.
    lstrcpynA(g_openDialog.path, folder.File("start").c_str(), kPathSize);
  }

  // Runs command 150; check runs inside the dialog once the file list shows name, then the
  // dialog is cancelled.
  void WithOpenDialog(const std::string& name, std::function<void(HWND dialog)> check) {
    // The inner callback may run after the outer one has returned, so name, check and dialog are
    // captured by value. A failed ASSERT inside check leaves check alone; the cancel is still
    // posted and Command can return.
    modal.Then([name, check](HWND dialog) {
      WhenListed(dialog, name, [dialog, check] {
        check(dialog);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      });
    });
    Command(kCmdLoad);
  }

  TempFolder folder;
};

TEST_F(OpenDialogTest, WidensByTheStripCentresAndAddsBothPanes) {
  WriteFileBytes(folder.File("a.txt"), "a");
  // The platform's own width, from the same dialog with a hook that adds nothing.
  LONG plainWidth = 0;
  modal.Then([&plainWidth](HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    plainWidth = r.right - r.left;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  char file[MAX_PATH] = {};
  OPENFILENAMEA plain = {};
  plain.lStructSize = sizeof plain;
  plain.hwndOwner = g_main.window;
  plain.lpstrFile = file;
  plain.nMaxFile = sizeof file;
  plain.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_HIDEREADONLY;
  plain.lpfnHook = PlainHook;
  GetOpenFileNameA(&plain);
  // Fatal, because the expected positions below are worked out from this width.
  ASSERT_GT(plainWidth, 0);

  WithOpenDialog("a.txt", [plainWidth](HWND dialog) {
    RECT outer;
    GetWindowRect(dialog, &outer);
    const LONG width = outer.right - outer.left, height = outer.bottom - outer.top;
    // With a plain width of 500 the dialog is 610 wide, and on a screen 1024 wide its left edge is
    // at (1024 - 610) / 2 = 207.
    EXPECT_EQ(plainWidth + 110, width);
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - width) / 2, outer.left);
    // A third of the free height goes above the dialog, so it sits higher than the middle: 400
    // high on a screen of 768 gives 122.
    EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - height) / 3, outer.top);
    EXPECT_EQ(wrenna::texts::kOpenDialogTitle, WindowText(dialog));

    const Panes panes = FindPanes(dialog);
    ASSERT_NE(nullptr, panes.content);
    ASSERT_NE(nullptr, panes.size);
    // For a plain width of 500 the content pane spans 500 to 590 and the size pane below it 497 to
    // 593, three pixels more on each side.
    EXPECT_EQ((std::vector<LONG>{plainWidth, 35, plainWidth + 90, 125}), ClientRectIn(dialog, panes.content));
    EXPECT_EQ((std::vector<LONG>{plainWidth - 3, 135, plainWidth + 93, 155}), ClientRectIn(dialog, panes.size));
    EXPECT_EQ(kTextViewClassName, ClassOf(panes.content));  // shows the bytes as they are
    EXPECT_EQ("Edit", ClassOf(panes.size));
    EXPECT_TRUE(GetWindowLongA(panes.content, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongA(panes.size, GWL_STYLE) & ES_READONLY);

    LOGFONTA font = {};
    HFONT sizeFont = reinterpret_cast<HFONT>(SendMessageA(panes.size, WM_GETFONT, 0, 0));
    ASSERT_NE(nullptr, sizeFont);
    GetObjectA(sizeFont, sizeof font, &font);
    EXPECT_STREQ(wrenna::texts::kPreviewFontFace, font.lfFaceName);
    // A positive lfHeight means the whole cell, leading included, unlike the negative heights that
    // count the characters alone.
    EXPECT_EQ(12, font.lfHeight);
    EXPECT_EQ(6, font.lfWidth);
    EXPECT_NE(sizeFont, reinterpret_cast<HFONT>(SendMessageA(panes.content, WM_GETFONT, 0, 0)));
  });
  EXPECT_EQ(wrenna::texts::kProgramName, Title());  // cancelled: nothing loaded
}

// One selection in the file list and what both panes show after it.
struct PreviewStep {
  std::string name;
  std::string size;     // the size pane after the selection
  std::string content;  // the content pane after the selection
};

// Steps run in order in one dialog, and a step may expect text left by the step before it.
void ExpectPreviewSteps(HWND dialog, const std::vector<PreviewStep>& steps) {
  const Panes panes = FindPanes(dialog);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(SelectListedFile(dialog, step.name));
    // Lets messages still in the queue reach the dialog before the panes are read.
    PumpMessages();
    EXPECT_EQ(step.size, WindowText(panes.size));
    EXPECT_EQ(step.content, WindowText(panes.content));
  }
}

TEST_F(OpenDialogTest, PreviewShowsTheSizeAndFirstBytesOfFilesWithAThreeByteExtension) {
  std::string text400(400, 'x');
  // Repeats the alphabet, so a preview that starts or stops at the wrong byte looks different: the
  // last of 300 bytes, at index 299, is 'n'.
  for (std::size_t i = 0; i < text400.size(); ++i) text400[i] = static_cast<char>('a' + i % 26);
  WriteFileBytes(folder.File("t400.txt"), text400);
  WriteFileBytes(folder.File("e0.txt"), "");
  WriteFileBytes(folder.File("e1.txt"), "A");
  // This file and the next stand on both sides of a rounding step: 1024 bytes are 1kb, 1025 are
  // 2kb.
  WriteFileBytes(folder.File("k1024.dat"), std::string(1024, 'k'));
  WriteFileBytes(folder.File("k1025.dat"), std::string(1025, 'm'));
  // The length is given because a plain literal would end at the NUL. The pane's text does end
  // there, at "ab".
  WriteFileBytes(folder.File("zero.txt"), std::string("ab\0cd", 5));
  WriteFileBytes(folder.File("main.c"), "int main;");
  WriteFileBytes(folder.File("README"), "read me");
  const std::string huge = folder.File("huge.txt");
  HANDLE file = CreateFileA(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER end;
  // Ten bytes past 4 GiB, so the size needs more than 32 bits. Rounded up it is 4194305kb; the low
  // 32 bits alone would give 1kb.
  end.QuadPart = 0x100000000LL + 10;
  SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  CloseHandle(file);

  // The order matters: main.c and README each follow a file with a preview, so panes that kept
  // their text differ from panes that were emptied or filled anew.
  const std::vector<PreviewStep> steps = {
      {"t400.txt", "1kb", text400.substr(0, 300)},
      {"main.c", "1kb", text400.substr(0, 300)},  // not previewed: both panes keep their text
      {"e0.txt", "0kb", ""},
      {"e1.txt", "1kb", "A"},
      {"k1024.dat", "1kb", std::string(300, 'k')},
      {"README", "1kb", std::string(300, 'k')},
      {"k1025.dat", "2kb", std::string(300, 'm')},
      {"zero.txt", "1kb", "ab"},
      {"huge.txt", "4194305kb", ""},
  };
  WithOpenDialog("README", [&steps](HWND dialog) { ExpectPreviewSteps(dialog, steps); });
  DeleteFileA(huge.c_str());
}

// The system sends these to the top-level dialog alone; the content pane must draw anew.
TEST_F(OpenDialogTest, SystemChangesReachTheContentPane) {
  WriteFileBytes(folder.File("a.txt"), "first bytes");
  WithOpenDialog("a.txt", [](HWND dialog) {
    ExpectPreviewSteps(dialog, {{"a.txt", "1kb", "first bytes"}});
    const HWND content = FindPanes(dialog).content;
    ASSERT_NE(nullptr, content);
    for (const SystemChange& change : kSystemChanges) {
      UpdateWindow(content);
      // Drops whatever still waits to be drawn, so an update region found after the message comes
      // from it.
      ValidateRect(content, nullptr);
      SendMessageA(dialog, change.message, change.wParam, 0);
      EXPECT_TRUE(GetUpdateRect(content, nullptr, FALSE)) << change.message;
    }
  });
}

TEST_F(OpenDialogTest, PreviewTakesTheSelectedItemItselfNotTheNameBox) {
  WriteFileBytes(folder.File("first.txt"), "first" + std::string(2000, '.'));
  WriteFileBytes(folder.File("second.txt"), "second");
  WriteFileBytes(folder.File("gone.txt"), "gone");
  ASSERT_TRUE(CreateDirectoryA(folder.File("dir.abc").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(folder.File("plain").c_str(), nullptr));
  // The file has 2005 bytes, shown as 2kb; its first 300 are the word and 295 dots.
  const std::string first = "first" + std::string(295, '.');
  WithOpenDialog("gone.txt", [&](HWND dialog) {
    ASSERT_TRUE(DeleteFileA(folder.File("gone.txt").c_str()));  // still listed
    // The folder and the missing file each follow first.txt. The expected 2kb is therefore its
    // size left standing, while the content pane is emptied.
    ExpectPreviewSteps(dialog, {
                                   {"first.txt", "2kb", first},
                                   {"dir.abc", "2kb", ""},  // a folder named like a file: nothing to show
                                   {"second.txt", "1kb", "second"},
                                   {"plain", "1kb", "second"},  // no extension: both panes keep
                                   {"first.txt", "2kb", first},
                                   {"gone.txt", "2kb", ""},  // a missing file
                                   {"second.txt", "1kb", "second"},
                               });
  });
  RemoveDirectoryA(folder.File("dir.abc").c_str());
  RemoveDirectoryA(folder.File("plain").c_str());
}

TEST_F(OpenDialogTest, PreviewShowsNothingOfAPathThatIsNotARegularFile) {
  // A shell makes the pipe, as Win32 has no call that puts a FIFO into an ordinary folder. The
  // folder's name is printed without a line break, so the output can be used as a path directly.
  const UnixRun made =
      RunUnix("d=$(mktemp -d) && printf a > \"$d/a.txt\" && mkfifo \"$d/pipe.txt\" && printf %s \"$d\"");
  ASSERT_EQ(0, made.status) << made.output;
  const std::string unixFolder = made.output;
  const std::string windowsFolder = WindowsPath(unixFolder);
  lstrcpynA(g_openDialog.path, (windowsFolder + "\\start").c_str(), kPathSize);
  bool listed = false;
  modal.Then([&](HWND dialog) {
    WhenListed(dialog, "a.txt", [&, dialog] {
      listed = SelectListedFile(dialog, "pipe.txt");
      // Opening a FIFO for reading normally blocks until a writer comes, so a preview that tried
      // it could hang the dialog. Selecting a.txt again shows that the preview still works
      // afterwards.
      if (listed) ExpectPreviewSteps(dialog, {{"a.txt", "1kb", "a"}, {"pipe.txt", "1kb", ""}, {"a.txt", "1kb", "a"}});
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
  });
  Command(kCmdLoad);
  // Removed before the skip below, which leaves the test at once.
  RunUnix("rm -r '" + unixFolder + "'");
  if (!listed) GTEST_SKIP() << "the file list shows no named pipe";
}

TEST_F(OpenDialogTest, NextDialogOpensInTheFolderOfTheFileChosen) {
  // A folder other than the one SetUp chose, so the second dialog can show it just by following
  // the chosen file.
  TempFolder other;
  const std::string chosen = other.File("chosen.txt");
  WriteFileBytes(chosen, "chosen text");
  modal.Then(OpenResponder(chosen));
  Command(kCmdLoad);
  ASSERT_EQ("chosen text", DocumentText());
  EXPECT_EQ(chosen, g_files.currentPath);

  std::string shownFolder;
  WithOpenDialog("chosen.txt", [&shownFolder](HWND dialog) { shownFolder = DialogFolder(dialog); });
  EXPECT_EQ(other.path(), shownFolder);
  EXPECT_EQ(other.File("*.*"), g_openDialog.path);  // what the cancelled dialog left
}

}  // namespace
