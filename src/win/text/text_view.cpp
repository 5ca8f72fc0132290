/*
 * Registers the window class and routes its messages to per-window state. The state object is
 * created at WM_NCCREATE, its pointer is kept in the window's extra bytes, and it is freed at
 * WM_NCDESTROY. In between, each message is offered to the four group handlers in turn until one
 * takes it; what none takes gets the default handling.
 */
#include "win/text/text_view.h"

#include <exception>
#include <new>

#include "win/text/view_state.h"

namespace wrenna::textview {

// The send is synchronous: the parent's handler has run by the time this returns. Without a parent
// nothing is sent.
void Notify(TextView& view, WORD code) {
  if (view.parent == nullptr) return;
  const int id = GetDlgCtrlID(view.window);
  SendMessageA(view.parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(view.window));
}

namespace {

// Null until OnNcCreate stores the pointer, since Windows zeroes the extra bytes, and again once
// OnNcDestroy clears it.
TextView* ViewOf(HWND window) { return reinterpret_cast<TextView*>(GetWindowLongPtrA(window, 0)); }

// Creation: the state object, the drawing DC, the system font and the initial text.
LRESULT OnNcCreate(HWND window, CREATESTRUCTA* create) {
  TextView* view = nullptr;
  try {
    view = new TextView(window);
  } catch (...) {
    return FALSE;
  }
  try {
    view->parent = create->hwndParent;
    view->style = static_cast<DWORD>(create->style);
    HDC screen = GetDC(nullptr);
    view->dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (view->dc == nullptr) throw std::bad_alloc();
    // Noted before a font or back bitmap is selected, so that teardown can put them back.
    view->initialBitmap = GetCurrentObject(view->dc, OBJ_BITMAP);
    view->initialFont = GetCurrentObject(view->dc, OBJ_FONT);
    ApplyFont(*view, nullptr);
    if (create->lpszName != nullptr) view->buffer.SetText(create->lpszName);
    Rewrap(*view);
  } catch (...) {
    // The DC is released here because its handle is lost with the view; FALSE then makes the
    // window's creation fail.
    if (view->dc != nullptr) DeleteDC(view->dc);
    delete view;
    return FALSE;
  }
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(view));
  // The text lives in the buffer only: the default handling must not keep a copy of its own.
  CREATESTRUCTA withoutName = *create;
  withoutName.lpszName = nullptr;
  return DefWindowProcA(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&withoutName));
}

void OnNcDestroy(HWND window, TextView* view) {
  // Cleared first, so a message arriving during teardown finds no view and gets the default
  // handling.
  SetWindowLongPtrA(window, 0, 0);
  // Needs the DC alive: it selects the initial bitmap back before deleting its own.
  FreeBackBuffer(*view);
  FreeGlyphCells(*view);
  CloseBarTheme(*view);
  SelectObject(view->dc, view->initialFont);
  DeleteDC(view->dc);
  delete view;
}

// The window procedure: each message group goes to its handler; nothing thrown gets out.
LRESULT CALLBACK TextViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return OnNcCreate(window, reinterpret_cast<CREATESTRUCTA*>(lParam));
  TextView* view = ViewOf(window);
  if (view == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    OnNcDestroy(window, view);
    return DefWindowProcA(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  try {
    if (HandleImeMessage(*view, message, wParam, lParam, &result)) return result;
    if (HandleContentMessage(*view, message, wParam, lParam, &result)) return result;
    if (HandleInputMessage(*view, message, wParam, lParam, &result)) return result;
    if (HandleViewMessage(*view, message, wParam, lParam, &result)) return result;
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported to the parent; other exceptions end the message silently
    // with 0.
    Notify(*view, EN_ERRSPACE);
    return 0;
  } catch (...) {
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace
}  // namespace wrenna::textview

ATOM RegisterTextViewClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  // Without this style Windows sends no double-click messages.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = wrenna::textview::TextViewWndProc;
  wc.cbWndExtra = sizeof(wrenna::textview::TextView*);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  wc.hbrBackground = nullptr;  // the whole client area is painted by the control
  wc.lpszClassName = kTextViewClassName;
  return RegisterClassExA(&wc);
}
