// The keys of the menu commands, pressed as a user presses them: a key message through the
// message loop's steps, in the document, in the Find dialog and in the counter's editor.
#include <windows.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "win/app/commands.h"
#include "win/counter/settings_editor.h"
#include "win/edit/find.h"

namespace {

// Menu commands the main window received from keys, recorded instead of run while recording.
std::vector<int> g_keyCommands;
bool g_recording = false;
WNDPROC g_mainProc = nullptr;

LRESULT CALLBACK RecordingMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_recording && message == WM_COMMAND && HIWORD(wParam) == 1) {  // 1: from an accelerator
    g_keyCommands.push_back(LOWORD(wParam));
    return 0;
  }
  return CallWindowProcA(g_mainProc, window, message, wParam, lParam);
}

class MenuKeysTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    g_keyCommands.clear();
    g_recording = true;
    g_mainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(g_main.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingMainProc)));
  }
  void TearDown() override {
    g_recording = false;
    SetModifierKeys(false, false);
    AppTest::TearDown();
  }

  // Posts a key press (down and up) to window and runs the loop's steps until the queue is empty.
  static void Press(HWND window, UINT key, bool control = false, bool shift = false) {
    SetModifierKeys(control, shift);
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DeliverLoopMessage(&msg);
    SetModifierKeys(false, false);
  }
  static std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    SendMessageA(g_main.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

TEST_F(MenuKeysTest, EachKeyRunsItsMenuCommand) {
  const struct {
    UINT key;
    bool control;
    int command;
  } keys[] = {
      {'S', true, kCmdSave}, {'O', true, kCmdLoad},        {'P', true, kCmdPrint},
      {'F', true, kCmdFind}, {VK_F3, false, kCmdFindNext}, {'H', true, kCmdReplace},
  };
  for (const auto& k : keys) {
    g_keyCommands.clear();
    Press(g_main.edit, k.key, k.control);
    EXPECT_EQ(std::vector<int>{k.command}, g_keyCommands) << "key " << k.key;
  }
  // Without Ctrl the letters are typed; with Shift as well they are no command either.
  g_keyCommands.clear();
  SetDocumentText("");
  Press(g_main.edit, 'S');
  Press(g_main.edit, 'S', true, true);
  EXPECT_TRUE(g_keyCommands.empty());
  EXPECT_EQ("s", DocumentText());
}

// Ctrl+A, Z, Y, X, C and V are the text component's own keys, not commands.
TEST_F(MenuKeysTest, EditingKeysStillReachTheDocument) {
  SetDocumentText("one two");
  Press(g_main.edit, 'A', true);
  EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{7}), Selection());
  Press(g_main.edit, 'C', true);
  Press(g_main.edit, 'X', true);
  EXPECT_EQ("", DocumentText());
  Press(g_main.edit, 'V', true);
  Press(g_main.edit, 'V', true);
  EXPECT_EQ("one twoone two", DocumentText());
  Press(g_main.edit, 'Z', true);
  EXPECT_EQ("one two", DocumentText());
  Press(g_main.edit, 'Y', true);
  EXPECT_EQ("one twoone two", DocumentText());
  EXPECT_TRUE(g_keyCommands.empty());
}

// In the Find dialog the keys of the commands work too (F3 finds the next hit), while its own
// keys reach it: letters are typed into its find box, Tab moves on, Escape closes it.
TEST_F(MenuKeysTest, KeysInTheFindDialog) {
  g_recording = false;
  SetDocumentText("abc abc abc");
  SendMessageA(g_main.edit, EM_SETSEL, 0, 0);
  modal.Then(ModalCatcher::Keep());
  Press(g_main.edit, 'F', true);  // opens the dialog for real
  HWND dialog = g_find.dialog;
  ASSERT_NE(nullptr, dialog);
  HWND findBox = GetDlgItem(dialog, edt1);
  SetActiveWindow(dialog);
  SetFocus(findBox);
  for (char c : std::string("ABC")) Press(findBox, c);
  EXPECT_EQ("abc", WindowText(findBox));
  Press(findBox, VK_RETURN);  // the dialog's Find Next
  EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{3}), Selection());
  Press(findBox, VK_F3);  // command 240 from inside the dialog: the next hit
  EXPECT_EQ(std::make_pair(DWORD{4}, DWORD{7}), Selection());
  Press(findBox, VK_F3);
  EXPECT_EQ(std::make_pair(DWORD{8}, DWORD{11}), Selection());
  Press(GetFocus(), VK_TAB);
  EXPECT_NE(findBox, GetFocus());
  Press(GetFocus(), VK_ESCAPE);
  EXPECT_EQ(nullptr, g_find.dialog);
  EXPECT_EQ("abc abc abc", DocumentText());
  EXPECT_TRUE(modal.MessageBoxes().empty());
}

// Ctrl+S saves the document, not the counter settings the editor window shows.
TEST_F(MenuKeysTest, KeysRunTheirCommandsForRealAndNotInTheCounterEditor) {
  g_recording = false;
  Press(g_main.edit, 'S', true);  // no file loaded yet: the box says so
  ASSERT_EQ(1u, modal.MessageBoxes().size());
  EXPECT_EQ(Sjis("上書きﾌｧｲﾙがありません！"), modal.MessageBoxes()[0].text);
  modal.Clear();
  g_recording = true;
  SendMessageA(g_main.window, WM_COMMAND, kCmdCounterSettings, 0);
  PumpMessages();
  HWND editor = FindWindowA("CounterIni", nullptr);
  ASSERT_NE(nullptr, editor);
  HWND focus = GetWindow(editor, GW_CHILD);
  ASSERT_NE(nullptr, focus);
  Press(focus, 'S', true);
  Press(focus, VK_F3);
  EXPECT_TRUE(g_keyCommands.empty());
  EXPECT_TRUE(modal.MessageBoxes().empty());
}

}  // namespace
