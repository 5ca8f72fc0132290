#include "core/counter/profile.h"

#include <cstring>

#include "core/counter/settings.h"
#include "core/text/sjis.h"

namespace wrenna::counter {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsProfileSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsProfileSpace(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether a profile name equals name: ASCII letters in any case, double-byte characters exactly.
bool SameName(std::string_view a, std::string_view name) {
  if (a.size() != name.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (text::IsLeadByte(static_cast<uint8_t>(a[i])) && i + 1 < a.size()) {
      if (a[i] != name[i] || a[i + 1] != name[i + 1]) return false;
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(name[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string ReadProfileValue(std::string_view file, const char* section, const char* key) {
  bool inSection = false;
  while (!file.empty()) {
    const size_t end = file.find('\n');
    const std::string_view line = Trim(file.substr(0, end));
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    if (!line.empty() && line.front() == '[') {
      const size_t close = line.rfind(']');
      if (close == std::string_view::npos) continue;
      if (inSection) return {};  // only the first section of that name counts
      inSection = SameName(line.substr(1, close - 1), section);
      continue;
    }
    if (!inSection) continue;
    const size_t equals = line.find('=');
    if (!SameName(Trim(line.substr(0, equals)), key)) continue;
    if (equals == std::string_view::npos) return {};
    std::string_view value = Trim(line.substr(equals + 1));
    // A value in matching single or double quotes is given without them.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (value.size() > kProfileValueSize - 1) value = value.substr(0, kProfileValueSize - 1);
    return std::string(value);
  }
  return {};
}

}  // namespace wrenna::counter
