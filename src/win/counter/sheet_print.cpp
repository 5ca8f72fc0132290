#include "win/counter/sheet_print.h"

#include <algorithm>

#include "core/app/texts.h"
#include "win/app/app.h"
#include "win/app/files.h"
#include "win/counter/sheet_drawing.h"
#include "win/edit/print.h"

namespace {

// Prints the sheets on the printer: the page's printable area, ruled lines of about a fifth of a
// millimetre. The preview is owned by the main window, which the job disables; the preview
// itself is disabled beside it.
int PrintSheetsOn(HWND preview, HDC printer, const wrenna::counter::ManuscriptLayout& layout, const std::string& text) {
  const RECT page = {0, 0, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
  const int lineWidth = std::max(1, GetDeviceCaps(printer, LOGPIXELSX) / 127);
  const std::string face = ManuscriptFaceName();
  const PrintedPages pages{layout.SheetCount(), [&](HDC p, int64_t sheet) {
                             if (StartPage(p) < 0) return false;
                             DrawManuscriptSheet(p, page, layout, text, sheet, face, lineWidth);
                             return EndPage(p) >= 0;
                           }};
  EnableWindow(preview, FALSE);
  const int result = RunPrintJob(g_main.instance, g_main.window, g_files.title, printer, pages);
  EnableWindow(preview, TRUE);
  return result;
}

}  // namespace

int PrintManuscriptSheets(HWND preview, const wrenna::counter::ManuscriptLayout& layout, const std::string& text) {
  const int result =
      PrintWithDialog(preview, true, [&](HDC printer) { return PrintSheetsOn(preview, printer, layout, text); });
  if (result == 0) ShowNamedWarning(preview, wrenna::texts::kCouldNotPrint, g_files.title);
  return result;
}
