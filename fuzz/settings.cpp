// Fuzzes the counter's settings rules with any value bytes of any length: the decimal
// conversion against a reference, the settings taken from the values, the normalised list in
// blocks of any size (bounded, closed by two NULs, stable when normalised again), and the
// editor's two text forms.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/counter/settings.h"
#include "core/counter/texts.h"
#include "fuzz_input.h"

namespace {

using wrenna::fuzz::FuzzInput;
namespace counter = wrenna::counter;
namespace texts = wrenna::counter::texts;

// The decimal conversion by another road: the digits as a string, compared with the bounds.
int32_t ReferenceNumber(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  std::string digits;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') digits += value[i++];
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > 10) return negative ? INT32_MIN : INT32_MAX;
  const long long magnitude = digits.empty() ? 0 : std::stoll(digits);
  const long long v = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// The entries of a section list of `used` bytes; checks that it is closed by an empty entry.
std::vector<std::string> Entries(const char* list, size_t used) {
  std::vector<std::string> entries;
  size_t at = 0;
  for (;;) {
    FUZZ_CHECK(at < used);
    const size_t length = strnlen(list + at, used - at);
    FUZZ_CHECK(at + length < used);
    if (length == 0) break;
    entries.emplace_back(list + at, length);
    at += length + 1;
  }
  FUZZ_CHECK(at + 1 == used);
  return entries;
}

// The normalised list of the three values in a block of exactly size bytes.
std::vector<std::string> Normalize(const std::string values[3], size_t size, std::string* bytes = nullptr) {
  std::unique_ptr<char[]> list(new char[size == 0 ? 1 : size]);
  const size_t used =
      counter::ComposeNormalizedSection(values[0].c_str(), values[1].c_str(), values[2].c_str(), list.get(), size);
  FUZZ_CHECK(used <= size);
  if (size < 2) {
    FUZZ_CHECK(used == 0);
    return {};
  }
  FUZZ_CHECK(used >= 1);
  if (bytes) bytes->assign(list.get(), used);
  return Entries(list.get(), used);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const size_t listSize = input.Bool() ? counter::kNormalizedListSize : input.Below(counter::kNormalizedListSize + 8);
  const size_t displaySize = input.Below(400);
  // Three values split at NULs; any of them may be empty or longer than a profile value.
  const std::string rest = input.Rest();
  std::string values[3];
  size_t at = 0;
  for (std::string& value : values) {
    const size_t end = std::min(rest.find('\0', at), rest.size());
    if (at < rest.size()) value = rest.substr(at, end - at);
    at = end + 1;
  }

  for (const std::string& value : values) {
    FUZZ_CHECK(counter::ParseCounterNumber(value.c_str()) == ReferenceNumber(value));
  }

  const char* keys[3] = {texts::kCellsKey, texts::kLinesKey, texts::kKinsokuKey};
  std::string shown[3];  // the value each key stands for
  for (int k = 0; k < 3; ++k) shown[k] = values[k].empty() ? counter::CounterValueOrDefault(keys[k], "") : values[k];
  FUZZ_CHECK(shown[0] == texts::kGridDefault || !values[0].empty());
  FUZZ_CHECK(shown[2] == texts::kKinsokuDefault || !values[2].empty());

  const counter::CounterSettings settings =
      counter::CounterSettingsFromValues(values[0].c_str(), values[1].c_str(), values[2].c_str());
  FUZZ_CHECK(settings.cellsPerLine == ReferenceNumber(shown[0]));
  FUZZ_CHECK(settings.linesPerSheet == ReferenceNumber(shown[1]));
  FUZZ_CHECK(shown[2].compare(0, counter::kKinsokuSetSize - 1, settings.kinsokuSet) == 0);

  // A full-size list holds all three entries, the kinsoku text cut to a profile value.
  std::string fullBytes;
  const std::vector<std::string> full = Normalize(values, counter::kNormalizedListSize, &fullBytes);
  FUZZ_CHECK(full.size() == 3);
  FUZZ_CHECK(full[0] == std::string(keys[0]) + "=" + std::to_string(ReferenceNumber(shown[0])));
  FUZZ_CHECK(full[1] == std::string(keys[1]) + "=" + std::to_string(ReferenceNumber(shown[1])));
  FUZZ_CHECK(full[2] == std::string(keys[2]) + "=" + shown[2].substr(0, counter::kProfileValueSize - 1));

  // A smaller block holds those entries that fit, in order: a number whole or not at all, the
  // kinsoku entry perhaps cut; the list closes anyway.
  const std::vector<std::string> small = Normalize(values, listSize);
  size_t next = 0;
  for (const std::string& entry : small) {
    while (next < 2 && entry != full[next]) ++next;
    FUZZ_CHECK(next < 3);
    if (next == 2) FUZZ_CHECK(entry.size() > std::strlen(keys[2]) && full[2].compare(0, entry.size(), entry) == 0);
    ++next;
  }

  // Normalising what the normalised list says gives the same list again.
  std::string again[3];
  for (int k = 0; k < 3; ++k) again[k] = full[k].substr(full[k].find('=') + 1);
  std::string againBytes;
  Normalize(again, counter::kNormalizedListSize, &againBytes);
  FUZZ_CHECK(againBytes == fullBytes);

  // The display text: whole entries, each with CR LF, in a block of exactly displaySize bytes.
  std::unique_ptr<char[]> display(new char[displaySize == 0 ? 1 : displaySize]);
  const size_t shownLength =
      counter::ComposeSectionDisplay(fullBytes.data(), fullBytes.size(), display.get(), displaySize);
  if (displaySize == 0) {
    FUZZ_CHECK(shownLength == 0);
  } else {
    FUZZ_CHECK(shownLength < displaySize && display[shownLength] == '\0');
    std::string expected;
    for (const std::string& entry : full) {
      if (expected.size() + entry.size() + 2 >= displaySize) break;
      expected += entry + "\r\n";
    }
    FUZZ_CHECK(std::string(display.get(), shownLength) == expected);

    // Back to a list: CR to blank, LF to NUL, nothing else touched.
    std::string text(display.get(), shownLength);
    std::string edited = text + std::string(2, '\0');
    counter::TextToSectionList(edited.data());
    for (size_t i = 0; i < text.size(); ++i) {
      const char want = text[i] == '\r' ? ' ' : text[i] == '\n' ? '\0' : text[i];
      FUZZ_CHECK(edited[i] == want);
    }
  }
  return 0;
}
