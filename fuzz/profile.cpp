// Fuzzes the reader of INI text that the editor and the command-line tool use for COUNTER.INI:
// any file bytes, any section and key names. A value is bounded, trimmed, and comes from the key's own line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/counter/profile.h"
#include "core/counter/settings.h"
#include "core/counter/texts.h"
#include "fuzz_input.h"

namespace {

using wrenna::fuzz::FuzzInput;

bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choice = input.Byte();
  std::string section = input.Counted(), key = input.Counted();
  section = section.substr(0, section.find('\0'));
  key = key.substr(0, key.find('\0'));
  // Mostly the counter's own names, so that the file's sections and keys are found.
  if (choice & 1) section = wrenna::counter::texts::kSection;
  if (choice & 2) key = (choice & 4) ? wrenna::counter::texts::kKinsokuKey : wrenna::counter::texts::kCellsKey;
  const std::string file = input.Rest();

  const std::string value = wrenna::counter::ReadProfileValue(file, section.c_str(), key.c_str());
  FUZZ_CHECK(value.size() <= wrenna::counter::kProfileValueSize - 1);
  if (value.empty()) return 0;
  FUZZ_CHECK(value.find('\n') == std::string::npos);
  // Some line of the file holds the key before its first '=' (blanks around it, ASCII in any
  // case) and the value behind it: trimmed, or the inside of matching quotes.
  // A value cut short (to 255 bytes, or 254 when the cut would split a character) may end in a blank.
  const bool trimmed =
      !Blank(value.front()) && (value.size() >= wrenna::counter::kProfileValueSize - 2 || !Blank(value.back()));
  bool found = false;
  for (size_t lineStart = 0; lineStart <= file.size() && !found;) {
    const size_t lineEnd = std::min(file.find('\n', lineStart), file.size());
    const std::string line = file.substr(lineStart, lineEnd - lineStart);
    const size_t equals = line.find('=');
    size_t at = equals == std::string::npos ? std::string::npos : line.find(value, equals + 1);
    while (at != std::string::npos && !trimmed && !(line[at - 1] == '"' || line[at - 1] == '\''))
      at = line.find(value, at + 1);
    if (at != std::string::npos) {
      size_t a = 0, b = equals;
      while (a < b && Blank(line[a])) ++a;
      while (b > a && Blank(line[b - 1])) --b;
      found = b - a == key.size();
      for (size_t i = 0; found && i < key.size(); ++i) found = Fold(line[a + i]) == Fold(key[i]);
    }
    lineStart = lineEnd + 1;
  }
  FUZZ_CHECK(found);
  return 0;
}
