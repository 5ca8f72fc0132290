#include "core/counter/profile.h"

#include <algorithm>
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

// Calls line(text, header) for each line of file, without its line end; header is the section
// name of a "[name]" line (empty for other lines). Stops when line returns false.
template <typename Line>
void EachLine(std::string_view file, Line line) {
  while (!file.empty()) {
    const size_t end = file.find('\n');
    std::string_view text = file.substr(0, end);
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::string_view trimmed = Trim(text);
    std::string_view header;
    bool isHeader = false;
    if (!trimmed.empty() && trimmed.front() == '[') {
      const size_t close = trimmed.rfind(']');
      if (close != std::string_view::npos) {
        header = trimmed.substr(1, close - 1);
        isHeader = true;
      }
    }
    if (!line(text, isHeader, header)) return;
  }
}

// Calls line(trimmed text) for each line of the first section named section (only the first of
// that name counts), until it returns false.
template <typename Line>
void EachLineOfSection(std::string_view file, const char* section, Line line) {
  bool inSection = false, seen = false;
  EachLine(file, [&](std::string_view text, bool isHeader, std::string_view header) {
    if (isHeader) {
      if (seen) return false;
      inSection = seen = SameName(header, section);
      return true;
    }
    return !inSection || line(Trim(text));
  });
}

}  // namespace

size_t ProfileValueCut(std::string_view value) {
  constexpr size_t kMost = kProfileValueSize - 1;
  if (value.size() <= kMost) return value.size();
  size_t kept = 0;
  while (true) {
    const size_t n = text::CharLengthAt(value.data(), value.size(), kept);
    if (kept + n > kMost) return kept;
    kept += n;
  }
}

std::string ReadProfileSection(std::string_view file, const char* section) {
  std::string list;
  EachLineOfSection(file, section, [&](std::string_view line) {
    if (line.empty() || line.front() == ';') return true;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      list.append(line);
    } else {
      list.append(Trim(line.substr(0, equals)));
      list += '=';
      list.append(Trim(line.substr(equals + 1)));
    }
    list += '\0';
    return true;
  });
  list += '\0';
  return list;
}

std::string ReplaceProfileSection(std::string_view file, const char* section, const char* list) {
  std::string entries = std::string("[") + section + "]\r\n";
  for (const char* entry = list; *entry != '\0'; entry += std::strlen(entry) + 1) {
    if (!Trim(entry).empty()) entries.append(entry).append("\r\n");
  }
  std::string out;
  bool replaced = false, skipping = false;
  size_t pos = 0;
  EachLine(file, [&](std::string_view text, bool isHeader, std::string_view header) {
    // The line with its own line end, as it stands in the file.
    const size_t length =
        std::min(file.size() - pos, text.size() + (file.substr(pos + text.size(), 2) == "\r\n" ? 2 : 1));
    const std::string_view whole = file.substr(pos, length);
    pos += length;
    if (isHeader) skipping = false;
    if (isHeader && !replaced && SameName(header, section)) {
      out += entries;
      replaced = skipping = true;
      return true;
    }
    if (!skipping) out.append(whole);
    return true;
  });
  if (!replaced) {
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    out += entries;
  }
  return out;
}

std::string ReadProfileValue(std::string_view file, const char* section, const char* key) {
  std::string value;
  EachLineOfSection(file, section, [&](std::string_view line) {
    const size_t equals = line.find('=');
    if (!SameName(Trim(line.substr(0, equals)), key)) return true;
    if (equals == std::string_view::npos) return false;
    std::string_view found = Trim(line.substr(equals + 1));
    // A value in matching single or double quotes is given without them.
    if (found.size() >= 2 && (found.front() == '"' || found.front() == '\'') && found.back() == found.front())
      found = found.substr(1, found.size() - 2);
    value.assign(found.substr(0, ProfileValueCut(found)));
    return false;
  });
  return value;
}

}  // namespace wrenna::counter
