#pragma once
// Our text component: a window class that answers the edit messages byte-exactly.
#include <windows.h>

inline constexpr char kTextViewClassName[] = "WrennaText";

// Sets the kinsoku characters (lParam: NUL-terminated code page 932 bytes) whose closing ones hang
// at the end of a wrapped row; the rows are wrapped anew when the set changes.
inline constexpr UINT kSetKinsokuSet = WM_USER + 0x201;

// Registers the class; the result's low word is 0 on failure.
ATOM RegisterTextViewClass(HINSTANCE instance);
