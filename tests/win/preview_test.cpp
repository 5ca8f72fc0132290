// The manuscript preview (command 330): one window at most, owned by the main window, a sheet at a
// time as the count lays the document out, moved with the keys and the wheel, following edits.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "core/counter/count.h"
#include "core/counter/layout.h"
#include "core/counter/sheet.h"
#include "support/app_fixture.h"
#include "win/app/commands.h"
#include "win/counter/preview_window.h"

namespace counter = wrenna::counter;

namespace {

class PreviewTest : public AppTest {
 protected:
  // The program starts in a fresh folder, so that COUNTER.INI is the test's own.
  void SetUp() override {
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
    AppTest::SetUp();
  }
  void TearDown() override {
    AppTest::TearDown();
    SetCurrentDirectoryA("C:\\");
  }

  // Paints the preview now and gives its title.
  static std::string PaintedTitle() {
    RedrawWindow(ManuscriptPreview(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return WindowText(ManuscriptPreview());
  }
  static void Key(WPARAM key) {
    SendMessageA(ManuscriptPreview(), WM_KEYDOWN, key, 0);
    UpdateWindow(ManuscriptPreview());
  }
  static void Wheel(int delta) {
    SendMessageA(ManuscriptPreview(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    UpdateWindow(ManuscriptPreview());
  }

  TempFolder folder;
};

std::string SheetTitle(int sheet, int sheets) { return counter::PreviewTitle(sheet - 1, sheets); }

// n source lines of one あ each: n manuscript lines on 20 x 20 paper.
std::string LinesOfOneCharacter(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += Sjis("あ") + "\r\n";
  return text;
}

TEST_F(PreviewTest, OpensOnceOwnedByTheMainWindowWithItsMenu) {
  Command(kCmdManuscriptPreview);
  const HWND first = ManuscriptPreview();
  ASSERT_TRUE(IsWindowVisible(first));
  Command(kCmdManuscriptPreview);
  const HWND second = ManuscriptPreview();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(1, CountThreadWindowsOfClass(kManuscriptPreviewClassName));
  EXPECT_EQ(g_main.window, GetWindow(second, GW_OWNER));
  EXPECT_EQ(SheetTitle(1, 1), PaintedTitle());  // an empty text is one blank sheet

  HMENU menu = GetMenu(second);
  ASSERT_EQ(2, GetMenuItemCount(menu));
  char text[64] = {};
  GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(Sjis("印刷(&P)"), text);
  EXPECT_EQ(kCmdPreviewPrint, static_cast<int>(GetMenuItemID(menu, 0)));
  GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(Sjis("閉じる(&C)"), text);
  EXPECT_EQ(kCmdPreviewClose, static_cast<int>(GetMenuItemID(menu, 1)));

  SendMessageA(second, WM_COMMAND, kCmdPreviewClose, 0);
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(nullptr, ManuscriptPreview());
  // The main window's close takes an open preview with it.
  Command(kCmdManuscriptPreview);
  const HWND third = ManuscriptPreview();
  Command(kCmdExit);
  EXPECT_FALSE(IsWindow(third));
}

// 72 lines are 3枚と12行: the preview shows sheet 1 of 4 and moves between them.
TEST_F(PreviewTest, ShowsSheetOneOfTheCountsSheetsAndMovesBetweenThem) {
  const std::string text = LinesOfOneCharacter(72);
  const counter::ManuscriptCount count = counter::CountManuscript(text.data(), text.size(), 20, "");
  ASSERT_EQ(72, count.lines);
  SetDocumentText(text);
  Command(kCmdManuscriptPreview);
  EXPECT_EQ(SheetTitle(1, 4), PaintedTitle());
  EXPECT_EQ(4, PreviewSheetCount());
  const struct {
    const char* what;
    UINT message;
    int value;
    int sheet;
  } moves[] = {
      {"PageDown", WM_KEYDOWN, VK_NEXT, 2},
      {"PageDown", WM_KEYDOWN, VK_NEXT, 3},
      {"End", WM_KEYDOWN, VK_END, 4},
      {"PageDown at the last", WM_KEYDOWN, VK_NEXT, 4},
      {"PageUp", WM_KEYDOWN, VK_PRIOR, 3},
      {"Home", WM_KEYDOWN, VK_HOME, 1},
      {"PageUp at the first", WM_KEYDOWN, VK_PRIOR, 1},
      {"wheel toward the user", WM_MOUSEWHEEL, -WHEEL_DELTA, 2},
      {"half a notch", WM_MOUSEWHEEL, -WHEEL_DELTA / 2, 2},
      {"the other half", WM_MOUSEWHEEL, -WHEEL_DELTA / 2, 3},
      {"wheel away", WM_MOUSEWHEEL, 2 * WHEEL_DELTA, 1},
  };
  for (const auto& m : moves) {
    if (m.message == WM_KEYDOWN) Key(m.value);
    else Wheel(m.value);
    EXPECT_EQ(m.sheet - 1, PreviewSheet()) << m.what;
    EXPECT_EQ(SheetTitle(m.sheet, 4), WindowText(ManuscriptPreview())) << m.what;
  }
}

// A paint lays the text out again whenever it differs from the last layout's, also when it has
// the same length and came with no notice; a settings file changed by hand shows too.
TEST_F(PreviewTest, RepaintFollowsATextOfTheSameLengthAndSettingsChangedByHand) {
  SetDocumentText(LinesOfOneCharacter(45));  // 180 bytes in 45 lines: 3 sheets
  Command(kCmdManuscriptPreview);
  EXPECT_EQ(SheetTitle(1, 3), PaintedTitle());
  SetDocumentText(std::string(180, 'x'));  // 180 bytes in 9 lines
  EXPECT_EQ(SheetTitle(1, 1), PaintedTitle());
  WriteFileBytes(folder.File("COUNTER.INI"), Sjis("[CountData]\r\n横ｻｲｽﾞ=4\r\n"));
  EXPECT_EQ(SheetTitle(1, 3), PaintedTitle());
}

// The preview follows the document and the settings as the counter window does: an edit, a
// conversion and a settings Save each ask it to paint anew, and a sheet beyond the new end is
// held to the last one.
TEST_F(PreviewTest, FollowsEditsConversionsAndSavedSettings) {
  SetDocumentText(LinesOfOneCharacter(45));
  Command(kCmdManuscriptPreview);
  const HWND preview = ManuscriptPreview();
  EXPECT_EQ(SheetTitle(1, 3), PaintedTitle());
  Key(VK_END);
  SendMessageA(g_main.edit, EM_SETSEL, 0, -1);
  SendMessageA(g_main.edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(LinesOfOneCharacter(25).c_str()));
  EXPECT_TRUE(GetUpdateRect(preview, nullptr, FALSE));
  PumpMessages();  // the preview paints in the loop, as after typing
  EXPECT_EQ(SheetTitle(2, 2), WindowText(preview));
  EXPECT_EQ(1, PreviewSheet());

  SetDocumentText(std::string(41, 'x') + "\n" + std::string(20, 'y') + "\n");  // a whole new text: no notice
  PumpMessages();
  Command(kCmdLineBreaksToCrLf);
  EXPECT_TRUE(GetUpdateRect(preview, nullptr, FALSE));
  PumpMessages();
  EXPECT_EQ(SheetTitle(1, 1), WindowText(preview));

  SaveCounterSettings(Sjis("縦ｻｲｽﾞ=10\r\n横ｻｲｽﾞ=2\r\n"));
  EXPECT_TRUE(GetUpdateRect(preview, nullptr, FALSE));
  PumpMessages();
  EXPECT_EQ(preview, ManuscriptPreview());
  EXPECT_EQ(SheetTitle(1, 4), WindowText(preview));  // 5 + 2 lines of 10 cells, 2 to a sheet
}

// The picture itself: on 4 x 3 paper, "あいうえ。" puts ink in the first column's four cells and
// in the place below its last cell, where the full stop hangs; "ab" upright in the first two
// cells of the second column, and nothing above the grid.
TEST_F(PreviewTest, DrawsTheHangingFullStopBelowTheLastCellOfTheFirstColumn) {
  WriteFileBytes(folder.File("COUNTER.INI"), Sjis("[CountData]\r\n縦ｻｲｽﾞ=4\r\n横ｻｲｽﾞ=3\r\n"));
  SetDocumentText(Sjis("あいうえ。") + "\r\nab");
  Command(kCmdManuscriptPreview);
  const HWND preview = ManuscriptPreview();
  UpdateWindow(preview);
  RECT client;
  GetClientRect(preview, &client);
  const counter::SheetPlan plan = counter::PlanSheet(0, 0, client.right, client.bottom, 4, 3);
  HDC dc = GetDC(preview);
  // Dark pixels inside a rectangle, its border (the ruled lines) left out.
  const auto inked = [&](const counter::SheetRect& r) {
    int dark = 0;
    for (int64_t y = r.top + 2; y < r.bottom - 2; ++y)
      for (int64_t x = r.left + 2; x < r.right - 2; ++x) {
        const COLORREF c = GetPixel(dc, static_cast<int>(x), static_cast<int>(y));
        if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++dark;
      }
    return dark;
  };
  for (int cell = 0; cell < 4; ++cell) EXPECT_GT(inked(plan.Cell(0, cell)), 0) << "cell " << cell;
  EXPECT_GT(inked(plan.Cell(0, 4)), 0) << "the hanging full stop";
  EXPECT_EQ(0, inked(plan.Cell(0, 5)));
  EXPECT_GT(inked(plan.Cell(1, 0)), 0) << "a";
  EXPECT_GT(inked(plan.Cell(1, 1)), 0) << "b";
  for (int cell : {-1, 2, 3}) EXPECT_EQ(0, inked(plan.Cell(1, cell))) << "second column, cell " << cell;
  EXPECT_EQ(0, inked(plan.Cell(0, -1))) << "above the first column";
  ReleaseDC(preview, dc);
}

}  // namespace
