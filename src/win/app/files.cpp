#include "win/app/files.h"

#include "core/app/messages.h"
#include "core/app/texts.h"
#include "win/app/app.h"

char g_fileTitle[kFileTitleSize] = {};

void InitFileDialogStruct(HWND) {}
void CommandSave() {}
void CommandSaveAs() {}
void CommandLoad() {}
int LoadDocumentFile(HWND, const char*) { return 0; }
int SaveDocumentFile(HWND, const char*) { return 0; }

void SetTitleFromFileTitle(HWND window, const char* fileTitle) {
  SetWindowTextA(window, wrenna::FormatSaveAsTitle(fileTitle).c_str());
}

void ShowNamedWarning(HWND owner, const char* format, const char* name) {
  MessageBoxA(owner, wrenna::FormatNamedWarning(format, name).c_str(), wrenna::texts::kProgramName,
              MB_ICONEXCLAMATION);
}
