#pragma once
// The counter's settings and the platform-free rules of COUNTER.INI: the default of an empty
// value, the decimal conversion, the normalised section list, and the editor's two text forms.
#include <cstddef>
#include <cstdint>

namespace wrenna::counter {

inline constexpr int kDefaultGridSize = 20;       // cells per line and lines per sheet by default
inline constexpr size_t kProfileValueSize = 256;  // a profile value: at most 255 bytes and its NUL
// The kinsoku set holds any value a profile read delivers, whole.
inline constexpr size_t kKinsokuSetSize = kProfileValueSize;
// The normalised list: two numeric entries (key, '=', up to 11 digits, NUL: 19 bytes each), the
// kinsoku entry (key, '=', up to 255 bytes, NUL: 261 bytes) and the closing NUL: 300 bytes.
inline constexpr size_t kNormalizedListSize = 304;

struct CounterSettings {
  int32_t cellsPerLine = kDefaultGridSize;   // any value the file gives; the count guards < 1
  int32_t linesPerSheet = kDefaultGridSize;  // likewise
  char kinsokuSet[kKinsokuSetSize] = {};     // NUL-terminated; empty until the first read
};

// A blank around a profile name or value, and before a number: space, or TAB to CR.
constexpr bool IsProfileSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The decimal conversion of a profile value: leading white space, an optional sign, then digits
// up to the first other byte; 0 without digits. Values beyond 32 bits saturate.
int32_t ParseCounterNumber(const char* text);

// The text a key stands for: value itself, or the key's default ("20", or the default kinsoku
// set) when value is empty.
const char* CounterValueOrDefault(const char* key, const char* value);

// The settings the three values read from the file give (each value empty when missing).
// A kinsoku value longer than the set holds is cut to kKinsokuSetSize - 1 bytes.
CounterSettings CounterSettingsFromValues(const char* cellsValue, const char* linesValue, const char* kinsokuValue);

// Writes the normalised section list for the three values read from the file: the entries
// 縦ｻｲｽﾞ=N, 横ｻｲｽﾞ=N and 禁則=TEXT, each NUL-terminated, closed by one more NUL. Never writes past
// size bytes (a kinsoku text too long for the list is cut). Returns the bytes written, closing
// NUL included; 0 when size cannot hold even an empty list.
size_t ComposeNormalizedSection(const char* cellsValue, const char* linesValue, const char* kinsokuValue, char* list,
                                size_t size);

// The editor's display text of a section list (entries closed by an empty string, within
// listSize bytes): each entry followed by CR LF, NUL-terminated. Entries that do not fit whole
// in outSize bytes are left out. Returns the length of the text.
size_t ComposeSectionDisplay(const char* list, size_t listSize, char* out, size_t outSize);

// Turns the editor's text, in place, into a section list: each CR becomes a blank, each LF a
// NUL. The caller keeps a second NUL behind the text, which closes the list.
void TextToSectionList(char* text);

}  // namespace wrenna::counter
