#include "win/counter/counter_window.h"

#include <cstring>

#include "core/counter/count.h"
#include "core/counter/texts.h"
#include "win/app/app.h"
#include "win/counter/preview_window.h"
#include "win/counter/settings.h"
#include "win/support/handles.h"

namespace counter = wrenna::counter;

namespace {

HWND g_counterWindow = nullptr;  // the open counter window; cleared when it is destroyed
std::string g_lastReport;        // the report of the last paint

// Paint: reload the settings, snapshot the document into a zero-filled movable block, count
// and draw. Without memory for the snapshot the window shows only its background.
void PaintCounterWindow(HWND window) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  LoadCounterSettings();
  const int length = GetWindowTextLengthA(g_mainEdit);
  {
    const LockedBlock block(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(length) + 1);
    if (char* snapshot = block.Bytes()) {
      GetWindowTextA(g_mainEdit, snapshot, length + 1);
      snapshot[length] = '\0';
      DrawManuscriptReport(window, snapshot);
    }
  }
  EndPaint(window, &paint);
}

}  // namespace

ATOM RegisterCounterWindowClass(HINSTANCE instance) {
  return RegisterProgramClass(instance, CounterWndProc, kCounterWindowClassName, nullptr, nullptr);
}

int OpenCounterWindow() {
  if (g_counterWindow != nullptr) DestroyWindow(g_counterWindow);
  g_counterWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kCounterWindowClassName, counter::texts::kCounterTitle,
                                    WS_VISIBLE | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 300, 300,
                                    nullptr, nullptr, g_moduleInstance, nullptr);
  if (g_counterWindow == nullptr) return 0;
  ShowWindow(g_counterWindow, SW_SHOWNORMAL);
  UpdateWindow(g_counterWindow);
  return 1;
}

void DestroyCounterWindow() {
  if (g_counterWindow != nullptr) DestroyWindow(g_counterWindow);
}

void InvalidateCounterViews() {
  if (g_counterWindow != nullptr) InvalidateRect(g_counterWindow, nullptr, TRUE);
  InvalidateManuscriptPreview();
}

HWND CounterWindow() { return g_counterWindow; }

const std::string& LastManuscriptReport() { return g_lastReport; }

int DrawManuscriptReport(HWND window, const char* snapshot) {
  const counter::CounterSettings& settings = g_counterSettings;
  const counter::ManuscriptCount count =
      counter::CountManuscript(snapshot, std::strlen(snapshot), settings.cellsPerLine, settings.kinsokuSet);
  try {
    g_lastReport = counter::ComposeManuscriptReport(settings.cellsPerLine, settings.linesPerSheet,
                                                    settings.kinsokuSet, count);
  } catch (...) {
    // No memory for the report text: this paint draws nothing, and no exception leaves the paint.
    g_lastReport.clear();
    return 1;
  }
  const WindowDc dc(window);
  RECT outer;
  GetWindowRect(window, &outer);
  RECT area = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
  DrawTextA(dc.Get(), g_lastReport.c_str(), -1, &area, DT_WORDBREAK);
  return 1;
}

LRESULT CALLBACK CounterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintCounterWindow(window);
      break;
    case WM_DESTROY:
      // Forget the handle, so that a later destroy can never reach a window that reuses it.
      if (window == g_counterWindow) g_counterWindow = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
