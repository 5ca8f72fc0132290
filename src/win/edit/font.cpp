#include "win/edit/font.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "core/edit/font_face.h"
#include "win/support/handles.h"

FontState g_font;

void ResetFontState() { g_font = FontState{}; }

namespace {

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

// The face, pitch and character height (without internal leading) the font really draws with.
struct DrawnFont {
  std::string face;
  int pitchAndFamily = 0;  // as a LOGFONT has it
  LONG characterHeight = 0;
};

DrawnFont MeasureDrawnFont(HFONT font) {
  DrawnFont drawn;
  const WindowDc screen(nullptr);
  HDC dc = screen.Get();
  if (dc == nullptr) return drawn;
  const SelectedObject selected(dc, font);
  char face[LF_FACESIZE] = {};
  if (GetTextFaceA(dc, sizeof face, face) > 0) drawn.face = face;
  TEXTMETRICA metrics = {};
  if (GetTextMetricsA(dc, &metrics)) {
    // A text metric's low pitch bit is set for variable pitch; a LOGFONT counts 1 fixed, 2 variable.
    drawn.pitchAndFamily = (metrics.tmPitchAndFamily & 0xF1) + 1;
    drawn.characterHeight = metrics.tmHeight - metrics.tmInternalLeading;
  }
  return drawn;
}

// EnumFontFamiliesExA's callback: records each face once, Japanese when any of its sets is Shift_JIS.
int CALLBACK AddListedFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto& listed = *reinterpret_cast<std::vector<wrenna::edit::ListedFace>*>(data);
  const bool japanese = font->lfCharSet == SHIFTJIS_CHARSET;
  for (auto& face : listed) {
    if (face.name != font->lfFaceName) continue;
    face.japanese = face.japanese || japanese;
    return 1;
  }
  listed.push_back({font->lfFaceName, japanese, font->lfPitchAndFamily});
  return 1;
}

// The face families the Font dialog lists: the screen fonts in every character set.
std::vector<wrenna::edit::ListedFace> ListScreenFaces() {
  std::vector<wrenna::edit::ListedFace> listed;
  const WindowDc screen(nullptr);
  if (screen.Get() == nullptr) return listed;
  LOGFONTA all = {};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(screen.Get(), &all, AddListedFace, reinterpret_cast<LPARAM>(&listed), 0);
  return listed;
}

// What the Font dialog opens on: the description, with the face the document is drawn with (or
// the nearest Japanese face) where the dialog does not list the description's face, as Wine lists
// no "System", and a cell height given as the character height drawn, the size the dialog shows.
LOGFONTA FontDialogStart() {
  LOGFONTA start = g_font.description;
  const DrawnFont drawn = MeasureDrawnFont(g_font.editFont);
  const std::string face =
      wrenna::edit::FontDialogFace(start.lfFaceName, drawn.face, drawn.pitchAndFamily, ListScreenFaces());
  if (!face.empty()) lstrcpynA(start.lfFaceName, face.c_str(), LF_FACESIZE);
  if (start.lfHeight > 0 && drawn.characterHeight > 0) start.lfHeight = -drawn.characterHeight;
  return start;
}

}  // namespace

void CreateInitialFont(HWND edit) {
  HGDIOBJ systemFont = GetStockObject(SYSTEM_FONT);
  GetObjectA(systemFont, sizeof g_font.description, &g_font.description);
  // The control gets a font of its own, never the stock object.
  g_font.editFont = CreateDocumentFont(g_font.description);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(g_font.editFont), 0);
}

BOOL ChooseEditFont(HWND owner) {
  CHOOSEFONTA& record = g_font.dialogRecord;
  record.lStructSize = sizeof record;
  record.hwndOwner = owner;
  record.hDC = nullptr;
  g_font.dialogChoice = FontDialogStart();
  record.lpLogFont = &g_font.dialogChoice;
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
  if (confirmed) g_font.description = g_font.dialogChoice;
  return confirmed;
}

void ApplyChosenFont(HWND edit) {
  HFONT replaced = g_font.editFont;
  g_font.editFont = CreateDocumentFont(g_font.description);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(g_font.editFont), 0);
  // The control no longer uses the old font now.
  if (replaced != nullptr && replaced != g_font.editFont) DeleteObject(replaced);
  InvalidateRect(edit, nullptr, TRUE);
  UpdateWindow(edit);
}

BOOL DeleteEditFont() {
  const BOOL deleted = DeleteObject(g_font.editFont);
  g_font.editFont = nullptr;
  return deleted;
}
