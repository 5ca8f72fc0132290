#include "win/edit/font.h"

void CreateInitialFont(HWND) {}
BOOL ChooseEditFont(HWND) { return FALSE; }
void ApplyChosenFont(HWND) {}
BOOL DeleteEditFont() { return TRUE; }
