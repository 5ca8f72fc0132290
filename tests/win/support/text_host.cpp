/*
 * Sets up and removes the window classes and the parent window that text views need. Open comes
 * first, since AddView makes its views children of parent_; Close undoes Open once.
 */
#include "support/text_host.h"

#include "win/text/text_view.h"

void TextHost::Open(int width, int height, DWORD style) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // Set before anything can fail, so that Close also cleans up after an Open that got only
  // halfway.
  open_ = true;
  viewClass_ = RegisterTextViewClass(instance);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = parentProc_;
  wc.hInstance = instance;
  wc.lpszClassName = className_;
  parentClass_ = RegisterClassA(&wc);
  parent_ = CreateWindowExA(0, className_, "", style, 0, 0, width, height, nullptr, nullptr, instance, nullptr);
}

HWND TextHost::AddView(DWORD exStyle, DWORD style, int width, int height, int id) const {
  return CreateWindowExA(exStyle, kTextViewClassName, nullptr, style, 0, 0, width, height, parent_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

void TextHost::Close() {
  if (!open_) return;
  open_ = false;
  // The windows go first, because a class cannot be unregistered while a window of it exists.
  if (parent_ != nullptr) DestroyWindow(parent_);
  parent_ = nullptr;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  UnregisterClassA(className_, instance);
  UnregisterClassA(kTextViewClassName, instance);
}
