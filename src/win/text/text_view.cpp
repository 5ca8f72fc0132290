#include "win/text/text_view.h"

// Placeholder until the component lands: the platform's control under our class name.
ATOM RegisterTextViewClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExA(nullptr, "EDIT", &wc)) return 0;
  wc.cbSize = sizeof wc;
  wc.hInstance = instance;
  wc.lpszClassName = kTextViewClassName;
  return RegisterClassExA(&wc);
}
