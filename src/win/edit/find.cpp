#include "win/edit/find.h"

HWND g_findDialog = nullptr;

void CommandFind() {}
void CommandFindNext() {}
void CommandReplace() {}
void HandleFindReplaceMessage(FINDREPLACEA*) {}
