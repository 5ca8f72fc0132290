/*
 * Turns the raw text of COUNTER.INI values into numbers and a kinsoku set, and moves the section
 * between its NUL-separated list form and the editor's CR LF text. The path to the settings and
 * the path to the rewritten section both send their values through the same default step, so they
 * agree on what an empty value means. No state is kept between calls; callers supply the input and
 * the output buffers.
 */
#include "core/counter/settings.h"

#include <cstdio>
#include <cstring>

#include "core/counter/texts.h"

namespace wrenna::counter {
namespace {

// Appends text and its NUL at list[used], if both fit in size; returns whether they did.
bool AppendEntry(const char* text, size_t length, char* list, size_t size, size_t& used) {
  // The extra 1 is the NUL. On failure neither list nor used changes, so no partial entry is left
  // behind.
  if (used + length + 1 > size) return false;
  std::memcpy(list + used, text, length);
  list[used + length] = '\0';
  used += length + 1;
  return true;
}

}  // namespace

int32_t ParseCounterNumber(const char* text) {
  const char* p = text;
  while (IsProfileSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    // Clamping after each digit keeps the next multiplication far inside 64 bits, however long the
    // input. The cap is one above INT32_MAX so that "-2147483648" comes out exactly, while
    // "2147483648" gives 2147483647.
    if (magnitude > INT32_MAX + int64_t{1}) magnitude = INT32_MAX + int64_t{1};
  }
  if (negative) return static_cast<int32_t>(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

const char* CounterValueOrDefault(const char* key, const char* value) {
  if (value[0] != '\0') return value;
  return std::strcmp(key, texts::kKinsokuKey) == 0 ? texts::kKinsokuDefault : texts::kGridDefault;
}

CounterSettings CounterSettingsFromValues(const char* cellsValue, const char* linesValue, const char* kinsokuValue) {
  CounterSettings settings;
  settings.cellsPerLine = ParseCounterNumber(CounterValueOrDefault(texts::kCellsKey, cellsValue));
  settings.linesPerSheet = ParseCounterNumber(CounterValueOrDefault(texts::kLinesKey, linesValue));
  const char* kinsoku = CounterValueOrDefault(texts::kKinsokuKey, kinsokuValue);
  const size_t length = strnlen(kinsoku, kKinsokuSetSize - 1);
  std::memcpy(settings.kinsokuSet, kinsoku, length);
  settings.kinsokuSet[length] = '\0';
  return settings;
}

size_t ComposeNormalizedSection(const char* cellsValue, const char* linesValue, const char* kinsokuValue, char* list,
                                size_t size) {
  if (size < 2) return 0;
  char entry[kProfileValueSize + 16];
  size_t used = 0;
  const struct {
    const char* key;
    const char* value;
  } numbers[] = {{texts::kCellsKey, cellsValue}, {texts::kLinesKey, linesValue}};
  for (const auto& number : numbers) {
    const int length =
        std::snprintf(entry, sizeof entry, "%s=%ld", number.key,
                      static_cast<long>(ParseCounterNumber(CounterValueOrDefault(number.key, number.value))));
    // Passing size - 1 keeps one byte back for the closing NUL.
    AppendEntry(entry, static_cast<size_t>(length), list, size - 1, used);
  }
  // The kinsoku entry takes what room is left, so the list always closes.
  const char* kinsoku = CounterValueOrDefault(texts::kKinsokuKey, kinsokuValue);
  const size_t keyLength = std::strlen(texts::kKinsokuKey) + 1;
  if (used + keyLength + 1 <= size - 1) {
    size_t length = strnlen(kinsoku, kProfileValueSize - 1);
    // With both numbers "20", used is 20 here; a size of 41 then leaves 40 - 20 - 5 - 1 = 14 bytes
    // of kinsoku text.
    if (used + keyLength + length + 1 > size - 1) length = size - 1 - used - keyLength - 1;
    std::memcpy(entry, texts::kKinsokuKey, keyLength - 1);
    entry[keyLength - 1] = '=';
    std::memcpy(entry + keyLength, kinsoku, length);
    AppendEntry(entry, keyLength + length, list, size - 1, used);
  }
  list[used++] = '\0';
  return used;
}

size_t ComposeSectionDisplay(const char* list, size_t listSize, char* out, size_t outSize) {
  size_t pos = 0;
  size_t length = 0;
  if (outSize == 0) return 0;
  while (pos < listSize && list[pos] != '\0') {
    const size_t entryLength = strnlen(list + pos, listSize - pos);
    // Counts CR LF and the final NUL: "A=1" needs 6 free bytes. The first entry that does not fit
    // ends the text, even if a later one is shorter.
    if (length + entryLength + 2 + 1 > outSize) break;
    std::memcpy(out + length, list + pos, entryLength);
    std::memcpy(out + length + entryLength, texts::kLineEnd, 2);
    length += entryLength + 2;
    pos += entryLength + 1;
  }
  out[length] = '\0';
  return length;
}

void TextToSectionList(char* text) {
  // Measured before the loop, because the NULs written below would otherwise end the text early. A
  // CR LF becomes a blank and a NUL, so an empty line gives the entry " " and does not close the
  // list.
  const size_t length = std::strlen(text);
  for (char* p = text; p != text + length; ++p) {
    if (*p == '\r') {
      *p = ' ';
    } else if (*p == '\n') {
      *p = '\0';
    }
  }
}

}  // namespace wrenna::counter
