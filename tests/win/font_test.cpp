/*
 * Runs the Font command against the real common dialog and compares three things: the LOGFONT in
 * g_font.description, the GDI font in g_font.editFont, and what a device context reports when that
 * font is selected. A dialog test queues a callback with modal.Then before Command(kCmdFont),
 * since the command returns after the dialog has closed. The callback reads or changes the
 * controls and posts IDOK or IDCANCEL; the checks after Command look at the globals. The last test
 * needs no dialog: it fills the description itself and calls ApplyChosenFont.
 */
#include <windows.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/app_fixture.h"
#include "win/app/commands.h"
#include "win/edit/font.h"

namespace {

using FontTest = AppTest;

// Reads the text of the face box, cmb1. The buffer starts zeroed, so a missing control gives an
// empty string.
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
    // CB_GETLBTEXT takes no buffer size, so the buffer is far larger than the 32 bytes of
    // LF_FACESIZE.
    SendMessageA(faces, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(face));
    if (shown == face || face[0] == '@') continue;
    SendMessageA(faces, CB_SETCURSEL, i, 0);
    // CB_SETCURSEL sends no notification of its own. Without this message the dialog would not
    // learn of the new face.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
    return face;
  }
  return {};
}

TEST_F(FontTest, StartsWithACopyOfTheSystemFont) {
  ASSERT_NE(nullptr, g_font.editFont);
  // The program needs a handle of its own here, because a later choice deletes the font it
  // replaces.
  EXPECT_NE(GetStockObject(SYSTEM_FONT), g_font.editFont);
  EXPECT_EQ(SystemFontFace(), g_font.description.lfFaceName);
}

// The face and character height (cell height less internal leading) the edit font draws with.
struct Drawn {
  std::string face;
  LONG characterHeight = 0;
};

// Asks GDI instead of reading the LOGFONT, since the font mapper may pick another face than the
// one named.
Drawn DrawnWith(HFONT font) {
  Drawn drawn;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof face, face);
  drawn.face = face;
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  // A cell of 16 pixels with 3 of internal leading gives 13, the height an lfHeight of -13 asks
  // for.
  drawn.characterHeight = metrics.tmHeight - metrics.tmInternalLeading;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return drawn;
}

// A character height in pixels as the Font dialog shows it, in points.
int Points(LONG pixels) { return MulDiv(pixels, 72, 96); }

TEST_F(FontTest, FirstDialogOpensOnTheFaceAndSizeDrawnAndCancelChangesNothing) {
  const HFONT before = g_font.editFont;
  const LOGFONTA description = g_font.description;
  const Drawn drawn = DrawnWith(g_font.editFont);
  ASSERT_FALSE(drawn.face.empty());
  std::string shown, firstListed;
  char size[16] = {};
  modal.Then([&](HWND dialog) {
    shown = FaceShown(dialog);
    GetDlgItemTextA(dialog, cmb3, size, sizeof size);
    char first[256] = {};
    SendMessageA(GetDlgItem(dialog, cmb1), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    firstListed = first;
    // Posted, not sent, so the callback returns to the dialog before it closes.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Command(kCmdFont);
  ASSERT_EQ(1u, modal.seen().size());
  // Wine lists no "System" face among the screen fonts, and lists vertical faces first.
  EXPECT_NE('@', shown[0]) << shown << " (the list starts with " << firstListed << ")";
  EXPECT_EQ(drawn.face, shown);
  // MulDiv rounds to the nearest whole number: 13 pixels are 9.75 points, shown as 10.
  EXPECT_EQ(std::to_string(Points(drawn.characterHeight)), size);
  EXPECT_EQ(before, g_font.editFont);
  EXPECT_EQ(OBJ_FONT, static_cast<int>(GetObjectType(before)));
  EXPECT_EQ(0, std::memcmp(&description, &g_font.description, sizeof description));
}

TEST_F(FontTest, FirstDialogConfirmedAtOnceKeepsTheFaceAndSize) {
  const Drawn before = DrawnWith(g_font.editFont);
  std::string shown;
  modal.Then([&](HWND dialog) {
    shown = FaceShown(dialog);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Command(kCmdFont);
  ASSERT_EQ(1u, modal.seen().size());
  EXPECT_EQ(shown, g_font.description.lfFaceName);  // OK gives what the dialog showed
  EXPECT_NE('@', g_font.description.lfFaceName[0]);
  EXPECT_FALSE(g_font.description.lfEscapement || g_font.description.lfOrientation);
  const Drawn after = DrawnWith(g_font.editFont);
  EXPECT_EQ(before.face, after.face);
  // The dialog speaks whole points: the drawn size stays the same in points, within a pixel.
  EXPECT_EQ(Points(before.characterHeight), Points(after.characterHeight));
  // Rounding to points can move the height: 14 pixels are 10.5 points, rounded to 11, and 11
  // points are 14.67 pixels, which may be drawn as 15. Both heights still count as 11 points.
  EXPECT_NEAR(before.characterHeight, after.characterHeight, 1);
}

TEST_F(FontTest, ChosenFontWithUnderlineIsAppliedAndShownNextTime) {
  const HFONT initial = g_font.editFont;
  std::string chosen;
  modal.Then([&](HWND dialog) {
    chosen = PickOtherFace(dialog);
    SendMessageA(GetDlgItem(dialog, chx2), BM_CLICK, 0, 0);  // underline
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Command(kCmdFont);
  ASSERT_FALSE(chosen.empty());
  EXPECT_EQ(chosen, g_font.description.lfFaceName);
  EXPECT_TRUE(g_font.description.lfUnderline);
  // Fatal, because the next check expects the old handle to be dead, which makes sense just when a
  // new font has taken its place.
  ASSERT_NE(initial, g_font.editFont);
  EXPECT_EQ(0u, GetObjectType(initial));  // the replaced font is released
  LOGFONTA applied = {};
  ASSERT_EQ(static_cast<int>(sizeof applied), GetObjectA(g_font.editFont, sizeof applied, &applied));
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
  g_font.description = LOGFONTA{};
  // A negative height asks for 16 pixels without internal leading; the sign has to survive into
  // the applied font.
  g_font.description.lfHeight = -16;
  g_font.description.lfCharSet = ANSI_CHARSET;
  g_font.description.lfUnderline = TRUE;
  std::strcpy(g_font.description.lfFaceName, "Tahoma");
  ApplyChosenFont(g_main.edit);

  EXPECT_EQ(ANSI_CHARSET, g_font.description.lfCharSet);  // the choice itself is kept
  LOGFONTA applied = {};
  GetObjectA(g_font.editFont, sizeof applied, &applied);
  EXPECT_EQ(SHIFTJIS_CHARSET, applied.lfCharSet);
  EXPECT_TRUE(applied.lfUnderline);
  EXPECT_EQ(-16, applied.lfHeight);
  // lfCharSet is merely a request to the mapper, so the character set of the selected font is
  // checked as well.
  EXPECT_EQ(SHIFTJIS_CHARSET, CharsetDrawn(g_font.editFont));
}

}  // namespace
