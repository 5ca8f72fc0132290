// Fuzzes the title and named-warning formatting with any format and name bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/app/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Input: format bytes, a NUL, name bytes (each up to its NUL).
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string::size_type split = input.find('\0');
  const std::string format = input.substr(0, split);
  const std::string name = split == std::string::npos ? "" : input.substr(split + 1).c_str();

  const std::string text = wrenna::FormatNamedWarning(format.c_str(), name.c_str());
  const std::string::size_type slot = format.find("%s");
  const std::string shown = name.empty() ? "(untitleed)" : name;
  const std::string expected =
      slot == std::string::npos ? format : format.substr(0, slot) + shown + format.substr(slot + 2);
  if (text != expected) std::abort();

  if (wrenna::FormatSaveAsTitle(name.c_str()) != "Wrenna - " + shown) std::abort();
  if (wrenna::FormatPathTitle(name.c_str()) != "[Wrenna]-" + name) std::abort();
  return 0;
}
