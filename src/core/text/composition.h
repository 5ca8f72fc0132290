#pragma once
// An input method's composition as the text component shows it before it is committed: the
// string, how each clause of it is marked, and where the caret stands in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wrenna::text {

// How a stretch of the composition is marked.
enum class ClauseStyle : uint8_t {
  kInput,        // typed, not converted yet: a dotted underline
  kConverted,    // converted, not the clause being worked on: a thin underline
  kTarget,       // the clause being converted: highlighted
  kTargetInput,  // the clause being worked on, not converted: a thick underline
};

// The style an input method's attribute byte asks for (ATTR_INPUT 0, ATTR_TARGET_CONVERTED 1,
// ATTR_CONVERTED 2, ATTR_TARGET_NOTCONVERTED 3, ATTR_INPUT_ERROR 4, ATTR_FIXEDCONVERTED 5);
// an unknown value reads as input.
ClauseStyle StyleOfAttribute(uint8_t attribute);

// A stretch [start, end) of the composition string in one style, within one clause.
struct ClauseRun {
  size_t start = 0, end = 0;
  ClauseStyle style = ClauseStyle::kInput;
};

struct Composition {
  std::string text;             // code page 932 bytes; no NUL
  std::vector<ClauseRun> runs;  // cover text in order; each starts and ends on a character start
  size_t cursor = 0;            // the caret: a character start in text, <= text.size()
};

// The composition from what the input method reports: the string (up to any NUL), one
// attribute byte per byte of it (missing ones count as input), the clause offsets (byte offsets
// that rise from 0 to the string's length; offsets out of order or past the end are ignored)
// and the cursor position (clamped to the string; a negative one is its end). Every boundary is
// moved back onto a character start, so no run splits a two-byte character.
Composition MakeComposition(std::string_view text, std::string_view attributes, const std::vector<uint32_t>& clauses,
                            long cursor);

}  // namespace wrenna::text
