#pragma once
// The changes the system tells top-level windows alone of, as the window tests send them.
#include <windows.h>

struct SystemChange {
  UINT message;
  WPARAM wParam;
};

// A changed setting (font smoothing), a screen depth of 32 bits, changed system colours.
inline constexpr SystemChange kSystemChanges[] = {
    {WM_SETTINGCHANGE, SPI_SETFONTSMOOTHING}, {WM_DISPLAYCHANGE, 32}, {WM_SYSCOLORCHANGE, 0}};
