/*
 * Builds the texts by plain string replacement and joining, with one shared fallback for a null or
 * empty name.
 */
#include "core/app/messages.h"

#include <cstring>

#include "core/app/texts.h"

namespace wrenna {

namespace {

const char* NameOrUntitled(const char* name) { return (name == nullptr || name[0] == '\0') ? texts::kUntitled : name; }

}  // namespace

std::string FormatNamedWarning(const char* format, const char* name) {
  std::string text(format);
  const std::string::size_type slot = text.find("%s");
  // The name is inserted as data, not used as a format, so a percent sign in it stays as it is.
  if (slot != std::string::npos) text.replace(slot, 2, NameOrUntitled(name));
  return text;
}

std::string FormatSaveAsTitle(const char* fileTitle) {
  return std::string(texts::kProgramName) + " - " + NameOrUntitled(fileTitle);
}

std::string FormatPathTitle(const char* path) { return std::string(texts::kPathTitlePrefix) + path; }

}  // namespace wrenna
