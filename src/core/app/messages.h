#pragma once
// Formatting of the main window's titles and of the named warning, free of the platform.
#include <string>

namespace wrenna {

// The named warning's text: format with its one "%s" (if any) filled with name, or with
// "(untitleed)" when name is empty. A format without "%s" comes back unchanged.
std::string FormatNamedWarning(const char* format, const char* name);

// "Wrenna - <file title>", "(untitleed)" standing for an empty title.
std::string FormatSaveAsTitle(const char* fileTitle);

// "[Wrenna]-" followed by the path as given.
std::string FormatPathTitle(const char* path);

}  // namespace wrenna
