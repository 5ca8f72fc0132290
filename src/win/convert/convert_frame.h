#pragma once
// The four conversion routines on the main edit control: 1 when the text was replaced (also
// after a cut), 0 when no working memory was obtained and the text is unchanged.
#include <windows.h>

int ConvertLineBreaksToCrLf(HWND edit);
int ConvertLineBreaksToLf(HWND edit);
int ConvertEucToSjis(HWND edit);
int ConvertSjisToEuc(HWND edit);
