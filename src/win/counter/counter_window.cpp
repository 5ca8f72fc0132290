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

// The counter window, process-wide.
struct CounterWindowState {
  HWND window = nullptr;   // the open counter window; cleared when it is destroyed
  std::string lastReport;  // the report of the last paint
} g_counter;

// Paint: reload the settings, snapshot the document into a zero-filled movable block, count
// and draw. Without memory for the snapshot the window shows only its background.
void PaintCounterWindow(HWND window) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  LoadCounterSettings();
  const int length = GetWindowTextLengthA(g_main.edit);
  {
    const LockedBlock block(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(length) + 1);
    if (char* snapshot = block.Bytes()) {
      GetWindowTextA(g_main.edit, snapshot, length + 1);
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
  return ReopenWindow(&g_counter.window, [] {
    return CreateWindowExA(WS_EX_TOOLWINDOW, kCounterWindowClassName, counter::texts::kCounterTitle,
                           WS_VISIBLE | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 300, 300, nullptr, nullptr,
                           g_main.instance, nullptr);
  });
}

void DestroyCounterWindow() {
  if (g_counter.window != nullptr) DestroyWindow(g_counter.window);
}

void InvalidateCounterViews() {
  if (g_counter.window != nullptr) InvalidateRect(g_counter.window, nullptr, TRUE);
  InvalidateManuscriptPreview();
}

HWND CounterWindow() { return g_counter.window; }

const std::string& LastManuscriptReport() { return g_counter.lastReport; }

int DrawManuscriptReport(HWND window, const char* snapshot) {
  const counter::CounterSettings& settings = g_counterSettings;
  const counter::ManuscriptCount count =
      counter::CountManuscript(snapshot, std::strlen(snapshot), settings.cellsPerLine, settings.kinsokuSet);
  try {
    g_counter.lastReport =
        counter::ComposeManuscriptReport(settings.cellsPerLine, settings.linesPerSheet, settings.kinsokuSet, count);
  } catch (...) {
    // No memory for the report text: this paint draws nothing, and no exception leaves the paint.
    g_counter.lastReport.clear();
    return 1;
  }
  const WindowDc dc(window);
  RECT outer;
  GetWindowRect(window, &outer);
  RECT area = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
  DrawTextA(dc.Get(), g_counter.lastReport.c_str(), -1, &area, DT_WORDBREAK);
  return 1;
}

LRESULT CALLBACK CounterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintCounterWindow(window); break;
    case WM_DESTROY:
      // Forget the handle, so that a later destroy can never reach a window that reuses it.
      if (window == g_counter.window) g_counter.window = nullptr;
      return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
