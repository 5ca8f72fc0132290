#pragma once
// Answers for the platform's Open and Save As dialogs, and a look into the Open dialog's file list.
#include <windows.h>

#include <functional>
#include <string>

#include "support/modal.h"

// The text of the dialog's file name box.
std::string FileNameBoxText(HWND dialog);
// Types the path into the file name box and presses the dialog's OK button.
ModalCatcher::Responder SaveAsResponder(const std::string& path);
ModalCatcher::Responder OpenResponder(const std::string& path);

// The list view of the Explorer dialog's file list; none while it is not there yet.
HWND FileListView(HWND dialog);
// Selects the list item with this name (only it); false when the list does not show it.
bool SelectListedFile(HWND dialog, const std::string& name);
// The folder the Explorer dialog shows.
std::string DialogFolder(HWND dialog);

// Runs action once the Explorer dialog's file list shows name (polled on a thread timer), or
// after timeoutMs in any case, so that a test reports its failure instead of waiting.
void WhenListed(HWND dialog, const std::string& name, std::function<void()> action, DWORD timeoutMs = 5000);
