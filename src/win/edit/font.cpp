#include "win/edit/font.h"

#include <commdlg.h>

LOGFONTA g_fontDescription = {};
HFONT g_editFont = nullptr;

namespace {
CHOOSEFONTA g_fontDialogRecord;  // filled afresh for every Font dialog
// What the Font dialog works on: the description, copied in before and back only on confirm,
// since the platform's dialog may write into it even when the user cancels.
LOGFONTA g_fontDialogChoice;
}  // namespace

void CreateInitialFont(HWND edit) {
  HGDIOBJ systemFont = GetStockObject(SYSTEM_FONT);
  GetObjectA(systemFont, sizeof g_fontDescription, &g_fontDescription);
  // The control gets a font of its own, never the stock object.
  g_editFont = CreateFontIndirectA(&g_fontDescription);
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
  g_editFont = CreateFontIndirectA(&g_fontDescription);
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
