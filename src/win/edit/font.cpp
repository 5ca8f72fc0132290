#include "win/edit/font.h"

#include <commdlg.h>

LOGFONTA g_fontDescription = {};
HFONT g_editFont = nullptr;

namespace {
CHOOSEFONTA g_fontDialogRecord;  // filled afresh for every Font dialog
// What the Font dialog works on: the description, copied in before and back only on confirm,
// since the platform's dialog may write into it even when the user cancels.
LOGFONTA g_fontDialogChoice;
// A font of the description that draws the document's code page 932 bytes: a font of a script
// other than Japanese would show them as other letters, so such a choice keeps its face, size and
// effects but is asked for in the Shift_JIS character set (the face gives way where it has no
// Japanese glyphs). The description itself keeps what the user chose.
HFONT CreateDocumentFont(const LOGFONTA& description) {
  LOGFONTA font = description;
  if (font.lfCharSet != SHIFTJIS_CHARSET && font.lfCharSet != DEFAULT_CHARSET && font.lfCharSet != OEM_CHARSET)
    font.lfCharSet = SHIFTJIS_CHARSET;
  return CreateFontIndirectA(&font);
}

}  // namespace

void CreateInitialFont(HWND edit) {
  HGDIOBJ systemFont = GetStockObject(SYSTEM_FONT);
  GetObjectA(systemFont, sizeof g_fontDescription, &g_fontDescription);
  // The control gets a font of its own, never the stock object.
  g_editFont = CreateDocumentFont(g_fontDescription);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(g_editFont), 0);
}

BOOL ChooseEditFont(HWND owner) {
  CHOOSEFONTA& record = g_fontDialogRecord;
  record.lStructSize = sizeof record;
  record.hwndOwner = owner;
  record.hDC = nullptr;
  g_fontDialogChoice = g_fontDescription;
  record.lpLogFont = &g_fontDialogChoice;
  record.iPointSize = 0;
  record.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
  record.rgbColors = 0;  // the colour picked comes back here and is not used
  record.lCustData = 0;
  record.lpfnHook = nullptr;
  record.lpTemplateName = nullptr;
  record.hInstance = nullptr;
  record.lpszStyle = nullptr;
  record.nFontType = 0;
  record.nSizeMin = 0;
  record.nSizeMax = 0;
  const BOOL confirmed = ChooseFontA(&record);
  if (confirmed) g_fontDescription = g_fontDialogChoice;
  return confirmed;
}

void ApplyChosenFont(HWND edit) {
  HFONT replaced = g_editFont;
  g_editFont = CreateDocumentFont(g_fontDescription);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(g_editFont), 0);
  // The control no longer uses the old font now.
  if (replaced != nullptr && replaced != g_editFont) DeleteObject(replaced);
  InvalidateRect(edit, nullptr, TRUE);
  UpdateWindow(edit);
}

BOOL DeleteEditFont() {
  const BOOL deleted = DeleteObject(g_editFont);
  g_editFont = nullptr;
  return deleted;
}
