#pragma once
// A top-level parent window of a class of its own for the text component's window tests: it
// registers that class and the text view class, holds the text views the test makes, and takes
// the window and both classes away again.
#include <windows.h>

class TextHost {
 public:
  // The parent class is className, served by parentProc (the parent's WM_COMMAND notices).
  TextHost(const char* className, WNDPROC parentProc) : className_(className), parentProc_(parentProc) {}
  ~TextHost() { Close(); }
  TextHost(const TextHost&) = delete;
  TextHost& operator=(const TextHost&) = delete;

  // Registers both classes and creates the parent at 0, 0, width x height, with style.
  void Open(int width, int height, DWORD style);
  // A text view child at 0, 0 of width x height with the control id, or null.
  HWND AddView(DWORD exStyle, DWORD style, int width, int height, int id = 0) const;
  // Destroys the parent (its views with it) and unregisters both classes; again it does nothing.
  void Close();

  ATOM viewClass() const { return viewClass_; }
  ATOM parentClass() const { return parentClass_; }
  HWND parent() const { return parent_; }

 private:
  const char* className_;
  WNDPROC parentProc_;
  ATOM viewClass_ = 0;    // RegisterTextViewClass's result; 0 before Open or on failure
  ATOM parentClass_ = 0;  // RegisterClassA's result for className_
  HWND parent_ = nullptr;
  bool open_ = false;  // Open ran and Close has not yet
};
