#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <cstring>
#include <string>

#include "support/app_fixture.h"
#include "win/app/commands.h"
#include "win/edit/font.h"

namespace {

using FontTest = AppTest;

std::string FaceShown(HWND dialog) {
  char face[LF_FACESIZE + 1] = {};
  GetDlgItemTextA(dialog, cmb1, face, sizeof face);
  return face;
}

std::string SystemFontFace() {
  LOGFONTA system = {};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof system, &system);
  return system.lfFaceName;
}

// Picks, in the open Font dialog, a horizontal face other than the one shown; returns it.
std::string PickOtherFace(HWND dialog) {
  HWND faces = GetDlgItem(dialog, cmb1);
  const std::string shown = FaceShown(dialog);
  const int count = static_cast<int>(SendMessageA(faces, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char face[256] = {};
    SendMessageA(faces, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(face));
    if (shown == face || face[0] == '@') continue;
    SendMessageA(faces, CB_SETCURSEL, i, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
    return face;
  }
  return {};
}

TEST_F(FontTest, StartsWithACopyOfTheSystemFont) {
  ASSERT_NE(nullptr, g_editFont);
  EXPECT_NE(GetStockObject(SYSTEM_FONT), g_editFont);
  EXPECT_EQ(SystemFontFace(), g_fontDescription.lfFaceName);
}

TEST_F(FontTest, DialogOpensOnTheSystemFontAndCancelChangesNothing) {
  const HFONT before = g_editFont;
  const LOGFONTA description = g_fontDescription;
  std::string shown;
  bool systemFaceListed = false;
  modal.Then([&](HWND dialog) {
    shown = FaceShown(dialog);
    systemFaceListed = SendMessageA(GetDlgItem(dialog, cmb1), CB_FINDSTRINGEXACT, -1,
                                    reinterpret_cast<LPARAM>(SystemFontFace().c_str())) != CB_ERR;
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Command(kCmdFont);
  ASSERT_EQ(1u, modal.seen().size());
  // Wine's dialog lists no "System" face among the screen fonts and then shows its first face.
  if (systemFaceListed) {
    EXPECT_EQ(SystemFontFace(), shown);
  }
  EXPECT_EQ(before, g_editFont);
  EXPECT_EQ(OBJ_FONT, static_cast<int>(GetObjectType(before)));
  EXPECT_EQ(0, std::memcmp(&description, &g_fontDescription, sizeof description));
}

TEST_F(FontTest, ChosenFontWithUnderlineIsAppliedAndShownNextTime) {
  const HFONT initial = g_editFont;
  std::string chosen;
  modal.Then([&](HWND dialog) {
    chosen = PickOtherFace(dialog);
    SendMessageA(GetDlgItem(dialog, chx2), BM_CLICK, 0, 0);  // underline
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Command(kCmdFont);
  ASSERT_FALSE(chosen.empty());
  EXPECT_EQ(chosen, g_fontDescription.lfFaceName);
  EXPECT_TRUE(g_fontDescription.lfUnderline);
  ASSERT_NE(initial, g_editFont);
  EXPECT_EQ(0u, GetObjectType(initial));  // the replaced font is released
  LOGFONTA applied = {};
  ASSERT_EQ(static_cast<int>(sizeof applied), GetObjectA(g_editFont, sizeof applied, &applied));
  EXPECT_EQ(chosen, applied.lfFaceName);
  EXPECT_TRUE(applied.lfUnderline);

  std::string shown;
  UINT underlineShown = 0;
  modal.Then([&](HWND dialog) {
    shown = FaceShown(dialog);
    underlineShown = IsDlgButtonChecked(dialog, chx2);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Command(kCmdFont);
  EXPECT_EQ(chosen, shown);
  EXPECT_EQ(static_cast<UINT>(BST_CHECKED), underlineShown);
}

}  // namespace

namespace {

// The character set a font really draws with, as a device context reports it.
BYTE CharsetDrawn(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmCharSet;
}

TEST_F(FontTest, AFontOfAnotherScriptStillDrawsTheDocumentAsShiftJis) {
  g_fontDescription = LOGFONTA{};
  g_fontDescription.lfHeight = -16;
  g_fontDescription.lfCharSet = ANSI_CHARSET;
  g_fontDescription.lfUnderline = TRUE;
  std::strcpy(g_fontDescription.lfFaceName, "Tahoma");
  ApplyChosenFont(g_mainEdit);

  EXPECT_EQ(ANSI_CHARSET, g_fontDescription.lfCharSet);  // the choice itself is kept
  LOGFONTA applied = {};
  GetObjectA(g_editFont, sizeof applied, &applied);
  EXPECT_EQ(SHIFTJIS_CHARSET, applied.lfCharSet);
  EXPECT_TRUE(applied.lfUnderline);
  EXPECT_EQ(-16, applied.lfHeight);
  EXPECT_EQ(SHIFTJIS_CHARSET, CharsetDrawn(g_editFont));
}

}  // namespace
