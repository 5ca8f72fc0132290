/*
 * Checks the main window by the messages and commands it gets and the state it leaves: its place
 * on the screen, the text control that fills it, the menu, the edit commands, redrawing and
 * closing. Most tests use Command or SendMessageA and look at the result at once. The two closing
 * tests post their message first and then enter RunMessageLoop, which returns when the window's
 * end has stopped the loop. An empty modal.seen() stands for "no box was shown".
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "support/screen_pixels.h"
#include "support/system_changes.h"
#include "win/app/commands.h"
#include "win/text/text_view.h"

using MainWindowTest = AppTest;

namespace {

// One line of the expected menu tree: depth, text (UTF-8) and command (0 for a pop-up,
// -1 for a separator).
struct MenuLine {
  int depth;
  // Null for a separator, so the command has to be looked at before the text is used.
  const char* text;
  int command;
};

// Appends one line for each item, a pop-up before its own items, so the list keeps the order and
// nesting of the menu. A pop-up X holding a command Y numbered 100 gives "0 X popup" and then "1 Y
// 100".
void CollectMenu(HMENU menu, int depth, std::vector<std::string>& out) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[128] = {};
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    HMENU sub = GetSubMenu(menu, i);
    std::string line = std::to_string(depth) + " ";
    // The pop-up test must come first. For a pop-up, GetMenuState puts the number of items in the
    // second byte, so one with 8 items has 0x0800 set, the same bit as MF_SEPARATOR.
    if (sub != nullptr) {
      line += std::string(text) + " popup";
    } else if (state & MF_SEPARATOR) {
      line += "separator";
    } else {
      line += std::string(text) + " " + std::to_string(GetMenuItemID(menu, i));
    }
    // A grayed, disabled or ticked command gets a mark that no expected line has, so the
    // comparison fails.
    if (!(state & MF_SEPARATOR) && (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED))) line += " (state)";
    out.push_back(line);
    if (sub != nullptr) CollectMenu(sub, depth + 1, out);
  }
}

}  // namespace

TEST_F(MainWindowTest, OpensCentredWithTitleAndEditControl) {
  EXPECT_EQ("Wrenna", Title());
  EXPECT_TRUE(IsWindowVisible(g_main.window));

  // On a screen of 1024 by 768 the window is expected at 256, 192, with a width of 512 and a
  // height of 384 - 9 = 375.
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  RECT r;
  GetWindowRect(g_main.window, &r);
  EXPECT_EQ(cx / 4, r.left);
  EXPECT_EQ(cy / 4, r.top);
  EXPECT_EQ(cx / 2, r.right - r.left);
  EXPECT_EQ(cy / 2 - 9, r.bottom - r.top);
  EXPECT_EQ(WS_EX_OVERLAPPEDWINDOW, GetWindowLongA(g_main.window, GWL_EXSTYLE) & WS_EX_OVERLAPPEDWINDOW);

  ASSERT_NE(nullptr, g_main.edit);
  EXPECT_EQ(g_main.edit, GetDlgItem(g_main.window, kMainEditId));
  char className[64] = {};
  GetClassNameA(g_main.edit, className, sizeof className);
  EXPECT_STREQ(kTextViewClassName, className);
  const LONG style = GetWindowLongA(g_main.edit, GWL_STYLE);
  // These bits must be present; further style bits are allowed, as the check masks them out.
  const LONG wanted = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE;
  EXPECT_EQ(wanted, style & wanted);
}

TEST_F(MainWindowTest, EditControlFillsTheClientAreaAfterEachResize) {
  // The second size is smaller than the first and the third is larger and odd, so the control has
  // to follow in both directions.
  for (const SIZE size : {SIZE{640, 480}, SIZE{300, 200}, SIZE{801, 603}}) {
    SetWindowPos(g_main.window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    RECT client, edit;
    GetClientRect(g_main.window, &client);
    GetWindowRect(g_main.edit, &edit);
    // Converts the two corners from screen to client coordinates, where the client area starts at
    // 0, 0 and can be compared directly.
    MapWindowPoints(nullptr, g_main.window, reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_EQ(0, edit.left);
    EXPECT_EQ(0, edit.top);
    EXPECT_EQ(client.right, edit.right) << size.cx;
    EXPECT_EQ(client.bottom, edit.bottom) << size.cy;
  }
}

TEST_F(MainWindowTest, ActivationPutsTheFocusInTheEditControl) {
  // Takes the focus away first, so the check below cannot pass on a focus left from before.
  SetFocus(nullptr);
  SendMessageA(g_main.window, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(g_main.edit, GetFocus());
  // The second half lets the system send the focus messages itself, by a real SetFocus on the main
  // window.
  SetActiveWindow(g_main.window);
  SetFocus(g_main.window);
  PumpMessages();
  EXPECT_EQ(g_main.edit, GetFocus());
}

TEST_F(MainWindowTest, MenuTreeHasTheTextsAndCommandsInOrder) {
  const MenuLine expected[] = {
      {0, "ﾌｧｲﾙ", 0},
      {1, "上書き保存", 100},
      {1, "名前を付けて保存", 110},
      {1, nullptr, -1},
      {1, "読込み", 150},
      {1, nullptr, -1},
      {1, "[印 刷]", 160},
      {0, "編集", 0},
      {1, "元に戻す", 170},
      {1, nullptr, -1},
      {1, "切取り", 180},
      {1, "ｺﾋﾟｰ", 190},
      {1, "貼付け", 200},
      {1, "ｸﾘｱ", 210},
      {1, nullptr, -1},
      {1, "全てを選択", 220},
      {0, "検索", 0},
      {1, "検索...", 230},
      {1, "次を検索", 240},
      {1, "置換...", 250},
      {0, "ﾌｫﾝﾄ", 260},
      {0, "ｺｰﾄﾞ変換etc", 0},
      {1, "原稿ｶｳﾝﾀｰ", 0},
      {2, "□ｶｳﾝﾄ情報入力", 305},
      {2, nullptr, -1},
      {2, "□ｶｳﾝﾄ", 310},
      {2, nullptr, -1},
      {2, "□原稿用紙ﾌﾟﾚﾋﾞｭｰ", 330},
      {1, nullptr, -1},
      {1, "改行ｺｰﾄﾞのみ変換", 0},
      {2, "UNIXからWINDOWSへ", 318},
      {2, "WINDOWSからUNIXへ", 319},
      {1, nullptr, -1},
      {1, "■漢字ｺｰﾄﾞ変換", 0},
      {2, "UNIXからWINDOWSへ", 316},
      {2, "WINDOWSからUNIXへ", 317},
      {0, "終了", 270},
  };
  std::vector<std::string> want;
  for (const MenuLine& m : expected) {
    std::string line = std::to_string(m.depth) + " ";
    // Builds the same line format as CollectMenu. The texts go through Sjis because the menu is
    // read back with the ANSI functions.
    if (m.command == -1) line += "separator";
    else if (m.command == 0) line += Sjis(m.text) + " popup";
    else line += Sjis(m.text) + " " + std::to_string(m.command);
    want.push_back(line);
  }
  std::vector<std::string> got;
  CollectMenu(GetMenu(g_main.window), 0, got);
  EXPECT_EQ(want, got);
}

TEST_F(MainWindowTest, EditCommandsWorkOnTheSelection) {
  SetDocumentText(Sjis("原稿用紙 abc"));
  Command(kCmdSelectAll);
  // Start values that differ from the expected result, so a message that fills in nothing makes
  // the checks fail.
  DWORD start = 1, end = 0;
  SendMessageA(g_main.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start);
  // Offsets count bytes, not characters: four kanji of two bytes and four single bytes make 12.
  EXPECT_EQ(Sjis("原稿用紙 abc").size(), end);

  Command(kCmdCopy);
  EXPECT_EQ(Sjis("原稿用紙 abc"), ClipboardText());
  EXPECT_EQ(Sjis("原稿用紙 abc"), DocumentText());

  Command(kCmdCut);
  EXPECT_EQ("", DocumentText());
  EXPECT_EQ(Sjis("原稿用紙 abc"), ClipboardText());

  Command(kCmdPaste);
  Command(kCmdPaste);
  EXPECT_EQ(Sjis("原稿用紙 abc原稿用紙 abc"), DocumentText());

  // Takes back the second paste alone; the first one stays.
  Command(kCmdUndo);
  EXPECT_EQ(Sjis("原稿用紙 abc"), DocumentText());

  Command(kCmdSelectAll);
  Command(kCmdClear);
  EXPECT_EQ("", DocumentText());
  EXPECT_TRUE(modal.seen().empty());
}

// The system tells top-level windows alone of a changed setting (font smoothing), screen depth or
// system colours: the main window passes it on, and the text is drawn anew, the same as before
// on an unchanged screen.
TEST_F(MainWindowTest, SystemChangesReachTheEditControlWhichDrawsAnew) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += Sjis("吾輩は猫である。名前はまだ無い。") + "abc\r\n";
  SetDocumentText(text);
  SetFocus(nullptr);  // no caret in the pictures
  UpdateWindow(g_main.edit);
  const std::vector<COLORREF> before = Pixels(g_main.edit);
  for (const SystemChange& change : kSystemChanges) {
    // Empties the update region, so whatever GetUpdateRect finds after the message was caused by
    // that message.
    ValidateRect(g_main.edit, nullptr);
    SendMessageA(g_main.window, change.message, change.wParam, 0);
    EXPECT_TRUE(GetUpdateRect(g_main.edit, nullptr, FALSE)) << change.message;
    UpdateWindow(g_main.edit);
    // Compared inside EXPECT_TRUE, so a failure does not print the two pixel vectors.
    EXPECT_TRUE(before == Pixels(g_main.edit)) << change.message;
  }
}

TEST_F(MainWindowTest, OutOfSpaceNotificationShowsTheErrorBox) {
  // Sends the notification by hand in the form an edit control uses: id in the low word, code in
  // the high word and the control's handle in lParam.
  SendMessageA(g_main.window, WM_COMMAND, MAKEWPARAM(kMainEditId, EN_ERRSPACE), reinterpret_cast<LPARAM>(g_main.edit));
  ASSERT_EQ(1u, modal.seen().size());
  const DialogSeen& box = modal.seen()[0];
  EXPECT_EQ("Edit control out of space.", box.text);
  EXPECT_EQ("Edit", box.caption);
  EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.icon);
  EXPECT_EQ(g_main.window, box.owner);
}

TEST_F(MainWindowTest, OtherEditNotificationsAndUnknownCommandsDoNothing) {
  SetDocumentText("abc");
  for (WORD code : {EN_CHANGE, EN_UPDATE, EN_MAXTEXT, EN_SETFOCUS, EN_KILLFOCUS, EN_VSCROLL})
    SendMessageA(g_main.window, WM_COMMAND, MAKEWPARAM(kMainEditId, code), reinterpret_cast<LPARAM>(g_main.edit));
  Command(999);
  Command(MAKEWPARAM(kCmdSelectAll, EN_CHANGE));  // a notification code in the high word matches no row
  DWORD start = 7, end = 7;
  SendMessageA(g_main.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Had Select All run, the selection would be 0 to 3; an empty one shows that it did not.
  EXPECT_EQ(start, end);
  EXPECT_EQ("abc", DocumentText());
  EXPECT_TRUE(modal.seen().empty());
  EXPECT_TRUE(IsWindow(g_main.window));
}

TEST_F(MainWindowTest, CloseCommandEndsTheLoopWithExitCodeZero) {
  SetDocumentText("unsaved text");
  // Posted before the loop starts, since RunMessageLoop does not return until the loop has ended.
  PostMessageA(g_main.window, WM_COMMAND, kCmdExit, 0);
  EXPECT_EQ(0, RunMessageLoop());
  EXPECT_FALSE(IsWindow(g_main.window));
  EXPECT_TRUE(modal.seen().empty());  // nothing asked, nothing saved
}

TEST_F(MainWindowTest, CloseBoxEndsTheLoopWithExitCodeZero) {
  PostMessageA(g_main.window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(0, RunMessageLoop());
  EXPECT_FALSE(IsWindow(g_main.window));
  // The system destroys child windows together with their parent, so the text control has to be
  // gone too.
  EXPECT_FALSE(IsWindow(g_main.edit));
}
