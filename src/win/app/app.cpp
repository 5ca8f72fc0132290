/*
 * Brings the program up and carries its messages. StartApplication fills g_main, registers the
 * window classes and shows the main window. RunMessageLoop then hands each message to
 * DeliverLoopMessage, which tries the menu keys first, then the open Find or Replace dialog, then
 * ordinary dispatch. The window procedures read g_main too, so the order in which start-up fills
 * it matters.
 */
#include "win/app/app.h"

#include "core/app/texts.h"
#include "win/app/main_window.h"
#include "win/counter/counter_window.h"
#include "win/counter/preview_window.h"
#include "win/counter/settings_editor.h"
#include "win/edit/find.h"
#include "win/text/text_view.h"

MainWindowState g_main;

void ResetMainWindowState() { g_main = MainWindowState{}; }

int StartApplication(HINSTANCE instance) {
  GetCurrentDirectoryA(kPathSize, g_main.startDirectory);
  g_main.instance = instance;
  // Our text component stands in for the platform's edit control; it must exist before the
  // main window's creation builds the main edit control.
  if (!RegisterTextViewClass(instance)) return 0;
  if (!RegisterMainWindowClass(instance)) return 0;

  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  // WM_CREATE runs inside this call: g_main.window is still null while the edit control is built,
  // and g_main.instance must already be set. On a 1920 by 1080 screen the window lies at 480, 270
  // and measures 960 by 531.
  g_main.window =
      CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kMainWindowClassName, wrenna::texts::kProgramName, WS_OVERLAPPEDWINDOW,
                      cx / 4, cy / 4, cx / 2, cy / 2 - 9, nullptr, nullptr, instance, nullptr);
  if (g_main.window == nullptr) return 0;
  g_main.menuAccelerators = LoadAcceleratorsA(instance, kMainWindowClassName);
  ShowWindow(g_main.window, SW_SHOWNORMAL);
  UpdateWindow(g_main.window);

  if (!RegisterCounterWindowClass(instance)) return 0;
  if (!RegisterCounterSettingsWindowClass(instance)) return 0;
  if (!RegisterManuscriptPreviewClass(instance)) return 0;
  return 1;
}

ATOM RegisterProgramClass(HINSTANCE instance, WNDPROC procedure, const char* name, const char* menu, HICON icon) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszMenuName = menu;
  wc.lpszClassName = name;
  wc.hIconSm = icon;
  return RegisterClassExA(&wc);
}

bool PassOnToChildren(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SETTINGCHANGE && message != WM_DISPLAYCHANGE && message != WM_SYSCOLORCHANGE) return false;
  MSG passed{};
  passed.message = message;
  passed.wParam = wParam;
  passed.lParam = lParam;
  // Grandchildren are reached too. The enumeration ends before this function returns, so a pointer
  // to the local record is enough.
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        const MSG& m = *reinterpret_cast<const MSG*>(data);
        SendMessageA(child, m.message, m.wParam, m.lParam);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&passed));
  return true;
}

// GetMessageA gives 0 for WM_QUIT and -1 for an error; the test for more than 0 ends the loop on
// both.
int RunMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DeliverLoopMessage(&msg);
  return static_cast<int>(msg.wParam);
}

namespace {

// Runs the menu command whose key msg is, when it was pressed in the main window or the Find
// or Replace dialog (not in the counter's windows, whose keys are their own).
bool TranslateMenuKey(MSG* msg) {
  if (g_main.menuAccelerators == nullptr || msg->hwnd == nullptr) return false;
  HWND top = GetAncestor(msg->hwnd, GA_ROOT);
  // GA_ROOT follows parents, not owners, so an owned dialog is its own root. The null test keeps a
  // missing root from matching g_find.dialog while no dialog is open.
  if (top != g_main.window && (top == nullptr || top != g_find.dialog)) return false;
  return TranslateAcceleratorA(g_main.window, g_main.menuAccelerators, msg) != 0;
}

}  // namespace

void DeliverLoopMessage(MSG* msg) {
  if (TranslateMenuKey(msg)) return;
  if (OfferToFindDialog(msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}
