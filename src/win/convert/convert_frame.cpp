#include "win/convert/convert_frame.h"

int ConvertLineBreaksToCrLf(HWND) { return 1; }
int ConvertLineBreaksToLf(HWND) { return 1; }
int ConvertEucToSjis(HWND) { return 1; }
int ConvertSjisToEuc(HWND) { return 1; }
