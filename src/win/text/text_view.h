#pragma once
// Our text component: a window class that answers the edit messages byte-exactly.
#include <windows.h>

inline constexpr char kTextViewClassName[] = "WrennaText";

// Registers the class; the result's low word is 0 on failure.
ATOM RegisterTextViewClass(HINSTANCE instance);
