#include "win/app/app.h"

#include "core/app/texts.h"
#include "win/app/main_window.h"
#include "win/counter/counter_window.h"
#include "win/counter/preview_window.h"
#include "win/counter/settings_editor.h"
#include "win/edit/find.h"
#include "win/text/text_view.h"

HINSTANCE g_moduleInstance = nullptr;
HWND g_mainWindow = nullptr;
HWND g_mainEdit = nullptr;
char g_startDirectory[kPathSize] = {};
UINT g_findReplaceMessage = 0;
HACCEL g_menuAccelerators = nullptr;

void ResetApplicationState() {
  g_moduleInstance = nullptr;
  g_mainWindow = nullptr;
  g_mainEdit = nullptr;
  g_startDirectory[0] = '\0';
  g_findReplaceMessage = 0;
  g_menuAccelerators = nullptr;
}

int StartApplication(HINSTANCE instance) {
  GetCurrentDirectoryA(kPathSize, g_startDirectory);
  g_moduleInstance = instance;
  // Our text component stands in for the platform's edit control; it must exist before the
  // main window's creation builds the main edit control.
  if (!RegisterTextViewClass(instance)) return 0;
  if (!RegisterMainWindowClass(instance)) return 0;

  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  g_mainWindow =
      CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kMainWindowClassName, wrenna::texts::kProgramName, WS_OVERLAPPEDWINDOW,
                      cx / 4, cy / 4, cx / 2, cy / 2 - 9, nullptr, nullptr, instance, nullptr);
  if (g_mainWindow == nullptr) return 0;
  g_menuAccelerators = LoadAcceleratorsA(instance, kMainWindowClassName);
  ShowWindow(g_mainWindow, SW_SHOWNORMAL);
  UpdateWindow(g_mainWindow);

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

int RunMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DeliverLoopMessage(&msg);
  return static_cast<int>(msg.wParam);
}

namespace {

// Runs the menu command whose key msg is, when it was pressed in the main window or the Find
// or Replace dialog (not in the counter's windows, whose keys are their own).
bool TranslateMenuKey(MSG* msg) {
  if (g_menuAccelerators == nullptr || msg->hwnd == nullptr) return false;
  HWND top = GetAncestor(msg->hwnd, GA_ROOT);
  if (top != g_mainWindow && (top == nullptr || top != g_find.dialog)) return false;
  return TranslateAcceleratorA(g_mainWindow, g_menuAccelerators, msg) != 0;
}

}  // namespace

void DeliverLoopMessage(MSG* msg) {
  if (TranslateMenuKey(msg)) return;
  if (OfferToFindDialog(msg)) return;
  TranslateMessage(msg);
  DispatchMessageA(msg);
}
