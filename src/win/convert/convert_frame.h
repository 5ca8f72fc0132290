#pragma once
// The four conversion routines on the main edit control: 1 when the text was replaced (also
// after a cut), 0 when no working memory was obtained and the text is unchanged.
#include <windows.h>

int ConvertLineBreaksToCrLf(HWND edit);
int ConvertLineBreaksToLf(HWND edit);
int ConvertEucToSjis(HWND edit);
int ConvertSjisToEuc(HWND edit);

// For tests: which working block the next conversion fails to obtain (1 the input block, 2 the
// output block), as when memory is short; 0 for none. Every conversion sets it back to 0.
extern int g_conversionBlockToFail;
