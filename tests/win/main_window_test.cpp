#include <gtest/gtest.h>
#include <windows.h>

#include "support/app_fixture.h"
#include "win/app/commands.h"
#include "win/text/text_view.h"

using MainWindowTest = AppTest;

TEST_F(MainWindowTest, OpensCentredWithTitleAndEditControl) {
  char title[64] = {};
  GetWindowTextA(g_mainWindow, title, sizeof title);
  EXPECT_STREQ("Wrenna", title);

  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  RECT r;
  GetWindowRect(g_mainWindow, &r);
  EXPECT_EQ(cx / 4, r.left);
  EXPECT_EQ(cy / 4, r.top);
  EXPECT_EQ(cx / 2, r.right - r.left);
  EXPECT_EQ(cy / 2 - 9, r.bottom - r.top);

  ASSERT_NE(nullptr, g_mainEdit);
  EXPECT_EQ(g_mainEdit, GetDlgItem(g_mainWindow, kMainEditId));
  char className[64] = {};
  GetClassNameA(g_mainEdit, className, sizeof className);
  EXPECT_STREQ(kTextViewClassName, className);
}

TEST_F(MainWindowTest, CloseCommandEndsTheLoopWithExitCodeZero) {
  PostMessageA(g_mainWindow, WM_COMMAND, kCmdExit, 0);
  EXPECT_EQ(0, RunMessageLoop());
  EXPECT_FALSE(IsWindow(g_mainWindow));
}
