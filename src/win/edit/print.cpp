#include "win/edit/print.h"

int PrintDocument(HINSTANCE, HWND, HWND, const char*) { return 1; }
