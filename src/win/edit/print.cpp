#include "win/edit/print.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <optional>

#include "core/edit/print_plan.h"
#include "resource.h"
#include "win/support/handles.h"

namespace {

// Names the job to the spooler: the whole window title ("Wrenna - " and a 512-byte file
// title, or "[Wrenna]-" and a path, fit).
constexpr int kDocumentNameSize = 600;
constexpr char kPrintCancelTemplate[] = "PrintDlgBox";
// Face of the printing font: the Japanese fixed-pitch face of Windows (a Wine prefix maps it
// to an installed Japanese font).
constexpr char kPrintFontFace[] = "MS Gothic";

// Printing, process-wide; every print fills it afresh, so it has no reset.
struct PrintState {
  PRINTDLGA dialog = {};                      // filled afresh at every print
  char documentName[kDocumentNameSize] = {};  // the main window's title at the last print
  DOCINFOA documentInfo = {sizeof(DOCINFOA), documentName, nullptr, nullptr, 0};  // never copied
  HWND cancelDialog = nullptr;  // the print-cancel dialog while it exists
  bool userAbort = false;       // set when the user cancels from that dialog
} g_print;

// The Print dialog opens on the default printer with one copy and the collate box ticked.
void FillPrintDialogRecord(HWND owner) {
  g_print.dialog = PRINTDLGA{};
  g_print.dialog.lStructSize = sizeof(PRINTDLGA);
  g_print.dialog.hwndOwner = owner;
  g_print.dialog.Flags = PD_RETURNDC | PD_COLLATE;
  g_print.dialog.nCopies = 1;
}

// Opens the Print dialog on the default printer's settings turned to landscape: asked for first
// without a dialog. Without a default printer the dialog opens as it would.
void PreferLandscape() {
  g_print.dialog.Flags |= PD_RETURNDEFAULT;
  g_print.dialog.Flags &= ~PD_RETURNDC;
  const bool got = PrintDlgA(&g_print.dialog) != 0;
  g_print.dialog.Flags = PD_RETURNDC | PD_COLLATE;
  if (!got || g_print.dialog.hDevMode == nullptr) return;
  if (auto* mode = static_cast<DEVMODEA*>(GlobalLock(g_print.dialog.hDevMode))) {
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    mode->dmFields |= DM_ORIENTATION;
    GlobalUnlock(g_print.dialog.hDevMode);
  }
}

// A Shift_JIS font of the printer's default font's height and average width, so that code
// page 932 bytes print as Japanese; none when it cannot be made.
HFONT CreatePrintingFont(HDC printer) {
  TEXTMETRICA metrics = {};
  if (!GetTextMetricsA(printer, &metrics)) return nullptr;
  LOGFONTA font = {};
  font.lfHeight = metrics.tmHeight;
  font.lfWidth = metrics.tmAveCharWidth;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  std::memcpy(font.lfFaceName, kPrintFontFace, sizeof kPrintFontFace);
  return CreateFontIndirectA(&font);
}

// The page plan, with no rows yet, from the page size and the metrics of the font selected
// into the printer.
std::optional<wrenna::PrintPlan> PlanForPrinter(HDC printer) {
  TEXTMETRICA metrics = {};
  if (!GetTextMetricsA(printer, &metrics)) return std::nullopt;
  wrenna::PrintMetrics device;
  device.pageWidth = GetDeviceCaps(printer, HORZRES);
  device.pageHeight = GetDeviceCaps(printer, VERTRES);
  device.aveCharWidth = metrics.tmAveCharWidth;
  device.height = metrics.tmHeight;
  device.externalLeading = metrics.tmExternalLeading;
  return wrenna::PlanPrint(device);
}

// Fetches one whole document line into the line buffer (no NUL); returns its length.
int FetchLine(HWND edit, int line, char* lineBuffer, WORD capacity) {
  std::memcpy(lineBuffer, &capacity, sizeof capacity);
  const LRESULT fetched = SendMessageA(edit, EM_GETLINE, line, reinterpret_cast<LPARAM>(lineBuffer));
  return static_cast<int>(std::clamp<LRESULT>(fetched, 0, capacity));
}

// Reads every line once to lay it out on printed rows; the lines are not kept.
void PlanRows(HWND edit, int lineCount, wrenna::PrintPlan& plan, char* lineBuffer, WORD capacity) {
  for (int line = 0; line < lineCount; ++line)
    wrenna::AddLineRows(plan, line, std::string_view(lineBuffer, FetchLine(edit, line, lineBuffer, capacity)));
}

// Prints one page: its rows, each line fetched into the line buffer just before its first row
// on the page is drawn. False when StartPage or EndPage failed.
bool PrintPage(HDC printer, HWND edit, const wrenna::PrintPlan& plan, int page, char* lineBuffer, WORD capacity) {
  if (StartPage(printer) < 0) return false;
  const wrenna::PageRows rows = wrenna::RowsOfPage(plan, page);
  int fetchedLine = -1, fetched = 0;
  for (int r = rows.first; r < rows.end; ++r) {
    const wrenna::PrintedRow& row = plan.rows[r];
    if (row.line != fetchedLine) {
      fetched = FetchLine(edit, row.line, lineBuffer, capacity);
      fetchedLine = row.line;
    }
    const int length = std::max(0, std::min(row.to, fetched) - row.from);
    TextOutA(printer, 0, wrenna::LineTop(plan, r - rows.first), lineBuffer + row.from, length);
  }
  return EndPage(printer) >= 0;
}

// The pages of every copy in the order the Print dialog asks for; stops after the page in
// progress once the user cancelled. False when a page failed. The messages are pumped after
// every page as well: GDI calls the abort procedure when it likes (Wine only in StartDoc), and
// without a pump the print-cancel dialog could not take the user's cancel.
bool PrintJobPages(HDC printer, const PrintedPages& pages) {
  const int copies = g_print.dialog.nCopies;
  const bool collate = (g_print.dialog.Flags & PD_COLLATE) != 0;
  const std::int64_t total = wrenna::PrintedPageCount(pages.count, copies);
  for (std::int64_t i = 0; i < total; ++i) {
    if (!pages.print(printer, wrenna::PrintedPage(pages.count, copies, collate, i))) return false;
    PrintAbortProc(printer, 0);
    if (g_print.userAbort) break;
  }
  return true;
}

}  // namespace

int RunPrintJob(HINSTANCE instance, HWND mainWindow, const char* fileTitle, HDC printer, const PrintedPages& pages) {
  EnableWindow(mainWindow, FALSE);
  g_print.userAbort = false;
  g_print.cancelDialog = CreateDialogParamA(instance, kPrintCancelTemplate, mainWindow, PrintCancelDlgProc, 0);
  SetDlgItemTextA(g_print.cancelDialog, IDC_PRINT_FILE_TITLE, fileTitle);
  SetAbortProc(printer, PrintAbortProc);
  GetWindowTextA(mainWindow, g_print.documentName, sizeof g_print.documentName);
  const bool succeeded = StartDocA(printer, &g_print.documentInfo) > 0 && PrintJobPages(printer, pages);
  if (succeeded) EndDoc(printer);
  if (!g_print.userAbort) {
    EnableWindow(mainWindow, TRUE);
    DestroyWindow(g_print.cancelDialog);
    g_print.cancelDialog = nullptr;
  }
  return succeeded && !g_print.userAbort ? 1 : 0;
}

namespace {

// The document, the print-cancel dialog and the disabled main window for one page plan, whose
// rows are laid out here, once the main window takes no more input. 1 when every page went
// out; 0 on a failure (also no memory for the rows) or a cancel.
int PrintPlanned(HINSTANCE instance, HWND mainWindow, HWND edit, const char* fileTitle, HDC printer, int lineCount,
                 wrenna::PrintPlan& plan) {
  const size_t textLength = static_cast<size_t>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0));
  try {
    plan.rows.reserve(wrenna::PrintedRowBound(static_cast<size_t>(lineCount), textLength));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const WORD capacity = static_cast<WORD>(wrenna::LineBufferCapacity(textLength));
  const HeapBuffer buffer(HEAP_NO_SERIALIZE, capacity + 1);
  char* lineBuffer = buffer.Bytes();
  if (lineBuffer == nullptr) return 0;
  EnableWindow(mainWindow, FALSE);
  PlanRows(edit, lineCount, plan, lineBuffer, capacity);
  const PrintedPages pages{plan.pageCount, [&](HDC p, std::int64_t page) {
                             return PrintPage(p, edit, plan, static_cast<int>(page), lineBuffer, capacity);
                           }};
  return RunPrintJob(instance, mainWindow, fileTitle, printer, pages);
}

// Prints on the printer the dialog returned, in the Shift_JIS printing font; the device
// context itself is released by the caller.
int PrintOnPrinter(HINSTANCE instance, HWND mainWindow, HWND edit, const char* fileTitle, HDC printer) {
  const int lineCount = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
  if (lineCount <= 0) return 1;
  const GdiObject font(CreatePrintingFont(printer));
  const SelectedObject selected(printer, font.Get());  // put back before the font is deleted
  std::optional<wrenna::PrintPlan> plan = PlanForPrinter(printer);
  return plan ? PrintPlanned(instance, mainWindow, edit, fileTitle, printer, lineCount, *plan) : 0;
}

}  // namespace

int PrintWithDialog(HWND owner, bool landscape, const std::function<int(HDC)>& print) {
  FillPrintDialogRecord(owner);
  if (landscape) PreferLandscape();
  int result = 1;
  if (PrintDlgA(&g_print.dialog)) {
    HDC printer = g_print.dialog.hDC;
    result = printer ? print(printer) : 0;
    if (printer) DeleteDC(printer);
  }
  if (g_print.dialog.hDevMode) GlobalFree(g_print.dialog.hDevMode);
  if (g_print.dialog.hDevNames) GlobalFree(g_print.dialog.hDevNames);
  return result;
}

int PrintDocument(HINSTANCE instance, HWND mainWindow, HWND edit, const char* fileTitle) {
  return PrintWithDialog(mainWindow, false,
                         [&](HDC printer) { return PrintOnPrinter(instance, mainWindow, edit, fileTitle, printer); });
}

INT_PTR CALLBACK PrintCancelDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED); return TRUE;
    case WM_COMMAND:
      g_print.userAbort = true;
      EnableWindow(GetParent(dialog), TRUE);
      DestroyWindow(dialog);
      g_print.cancelDialog = nullptr;
      return TRUE;
  }
  return FALSE;
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG message;
  while (!g_print.userAbort && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (g_print.cancelDialog != nullptr && IsDialogMessageA(g_print.cancelDialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return g_print.userAbort ? FALSE : TRUE;
}
