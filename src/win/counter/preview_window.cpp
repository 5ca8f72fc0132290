#include "win/counter/preview_window.h"

#include <cstring>
#include <string>

#include "core/counter/layout.h"
#include "core/counter/sheet.h"
#include "win/app/app.h"
#include "win/app/commands.h"
#include "win/counter/settings.h"
#include "win/counter/sheet_drawing.h"
#include "win/counter/sheet_print.h"
#include "win/support/handles.h"

namespace counter = wrenna::counter;

namespace {

constexpr char kPreviewMenu[] = "manuscript_preview";

// The preview's state; one preview at most.
struct Preview {
  HWND window = nullptr;                 // the open preview; cleared when it is destroyed
  int64_t sheet = 0;                     // the sheet shown, 0-based; held within the sheets at each paint
  int64_t sheets = 1;                    // sheets at the last layout
  int wheel = 0;                         // wheel movement not yet a whole notch
  std::string text;                      // the document as the last layout saw it
  std::string snapshot;                  // the document as this paint reads it (its storage kept)
  counter::CounterSettings laidOutWith;  // the settings of the last layout
  bool laidOut = false;                  // layout is that of text with laidOutWith
  counter::ManuscriptLayout layout;
};
Preview g_preview;

bool SameSettings(const counter::CounterSettings& a, const counter::CounterSettings& b) {
  return a.cellsPerLine == b.cellsPerLine && a.linesPerSheet == b.linesPerSheet &&
         std::strcmp(a.kinsokuSet, b.kinsokuSet) == 0;
}

// Brings the layout up to the document and the settings of this moment, as the counter counts at
// each paint: laid out anew only when the text or the settings differ from the last layout's.
void LayOutDocument() {
  LoadCounterSettings();
  const int length = GetWindowTextLengthA(g_main.edit);
  g_preview.snapshot.assign(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(g_main.edit, &g_preview.snapshot[0], length + 1);
  g_preview.snapshot.resize(static_cast<size_t>(got > 0 ? got : 0));
  const counter::CounterSettings& s = g_counterSettings;
  if (!g_preview.laidOut || g_preview.snapshot != g_preview.text || !SameSettings(s, g_preview.laidOutWith)) {
    g_preview.laidOut = false;  // until the layout below is whole
    g_preview.text.swap(g_preview.snapshot);
    counter::LayOutManuscript(g_preview.text.data(), g_preview.text.size(), s.cellsPerLine, s.linesPerSheet,
                              s.kinsokuSet, g_preview.layout);
    g_preview.laidOutWith = s;
    g_preview.laidOut = true;
  }
  g_preview.sheets = g_preview.layout.SheetCount();
  if (g_preview.sheet >= g_preview.sheets) g_preview.sheet = g_preview.sheets - 1;
  if (g_preview.sheet < 0) g_preview.sheet = 0;
}

void UpdateTitle(HWND window) {
  const std::string title = counter::PreviewTitle(g_preview.sheet, g_preview.sheets);
  char now[128] = {};
  GetWindowTextA(window, now, sizeof now);
  if (title != now) SetWindowTextA(window, title.c_str());
}

// Paint: the layout brought up to date, then the sheet drawn off screen and copied in one piece.
void PaintPreview(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  try {
    LayOutDocument();
  } catch (...) {
    g_preview.layout = counter::ManuscriptLayout{};  // no memory for the layout: a blank sheet
    g_preview.laidOut = false;
  }
  UpdateTitle(window);
  RECT client;
  GetClientRect(window, &client);
  {
    const MemoryDc memory(CreateCompatibleDC(dc));
    const GdiObject bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
    if (memory.Get() != nullptr && bitmap.Get() != nullptr) {
      const SelectedObject selected(memory.Get(), bitmap.Get());
      DrawManuscriptSheet(memory.Get(), client, g_preview.layout, g_preview.text, g_preview.sheet, ManuscriptFaceName(),
                          1);
      BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
    } else {
      DrawManuscriptSheet(dc, client, g_preview.layout, g_preview.text, g_preview.sheet, ManuscriptFaceName(), 1);
    }
  }  // the bitmap deselected, deleted, then the memory DC
  EndPaint(window, &paint);
}

// Shows another sheet: by a step, or the first or last.
void MoveToSheet(HWND window, int64_t sheet) {
  const int64_t held = sheet < 0 ? 0 : (sheet >= g_preview.sheets ? g_preview.sheets - 1 : sheet);
  if (held == g_preview.sheet) return;
  g_preview.sheet = held;
  InvalidateRect(window, nullptr, FALSE);
}

bool OnKey(HWND window, WPARAM key) {
  switch (key) {
    case VK_NEXT:
    case VK_DOWN:
    case VK_LEFT: MoveToSheet(window, g_preview.sheet + 1); return true;
    case VK_PRIOR:
    case VK_UP:
    case VK_RIGHT: MoveToSheet(window, g_preview.sheet - 1); return true;
    case VK_HOME: MoveToSheet(window, 0); return true;
    case VK_END: MoveToSheet(window, g_preview.sheets - 1); return true;
  }
  return false;
}

// The wheel turns sheets: a notch toward the user is the next sheet.
void OnWheel(HWND window, int delta) {
  g_preview.wheel += delta;
  while (g_preview.wheel <= -WHEEL_DELTA) g_preview.wheel += WHEEL_DELTA, MoveToSheet(window, g_preview.sheet + 1);
  while (g_preview.wheel >= WHEEL_DELTA) g_preview.wheel -= WHEEL_DELTA, MoveToSheet(window, g_preview.sheet - 1);
}

// Prints the sheets as they are now, from a copy: the preview lays out anew when it paints after
// a change while the pages go out.
void PrintSheets(HWND window) {
  LayOutDocument();
  const std::string text = g_preview.text;
  const counter::ManuscriptLayout layout = g_preview.layout;
  PrintManuscriptSheets(window, layout, text);
}

LRESULT HandlePreviewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintPreview(window); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_KEYDOWN:
      if (OnKey(window, wParam)) return 0;
      break;
    case WM_MOUSEWHEEL: OnWheel(window, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCmdPreviewPrint) PrintSheets(window);
      if (LOWORD(wParam) == kCmdPreviewClose) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Forget the handle, so that a later destroy can never reach a window that reuses it.
      if (window == g_preview.window) g_preview.window = nullptr;
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

ATOM RegisterManuscriptPreviewClass(HINSTANCE instance) {
  return RegisterProgramClass(instance, ManuscriptPreviewWndProc, kManuscriptPreviewClassName, kPreviewMenu, nullptr);
}

int OpenManuscriptPreview() {
  return ReopenWindow(&g_preview.window, [] {
    g_preview.sheet = 0;
    g_preview.wheel = 0;
    return CreateWindowExA(0, kManuscriptPreviewClassName, counter::PreviewTitle(0, 1).c_str(), WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, 760, 560, g_main.window, nullptr, g_main.instance, nullptr);
  });
}

void InvalidateManuscriptPreview() {
  if (g_preview.window != nullptr) InvalidateRect(g_preview.window, nullptr, FALSE);
}

LRESULT CALLBACK ManuscriptPreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandlePreviewMessage(window, message, wParam, lParam);
  } catch (...) {
    return 0;  // no exception leaves the procedure
  }
}

HWND ManuscriptPreview() { return g_preview.window; }
int64_t PreviewSheet() { return g_preview.sheet; }
int64_t PreviewSheetCount() { return g_preview.sheets; }
