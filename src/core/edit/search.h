#pragma once
// The byte search of find and replace, free of the platform.
//
// A search runs forward from a search offset, compares bytes exactly (case-sensitive) and takes
// no account of two-byte characters: a hit may start on the second byte of one.
#include <cstddef>
#include <string>
#include <string_view>

namespace wrenna::edit {

inline constexpr size_t kNoHit = static_cast<size_t>(-1);

// The first occurrence of pattern in text that starts at or after offset, or kNoHit. An offset
// outside the text (negative, or beyond its end) finds nothing. An empty pattern matches at the
// offset itself.
size_t FindForward(std::string_view text, long long offset, std::string_view pattern);

// `ReplaceNext`'s rule: the next search begins right after the replace text put at hitStart,
// whether or not the control took all of it.
long long OffsetAfterReplace(size_t hitStart, size_t replaceLength);

// Where the text component leaves the caret after an insertion that ends at byte end of text
// (the text afterwards): end itself, or the end of the two-byte character that end falls inside.
size_t CaretAfterInsertion(std::string_view text, size_t end);

// The outcome of replacing every occurrence from the search offset on, exactly as repeated
// `ReplaceNext` calls on a text component limited to `limit` bytes leave it.
struct ReplaceAllResult {
  size_t replacements = 0;  // 0: nothing found; text and offset are unchanged then
  std::string text;         // the whole text afterwards
  size_t caret = 0;         // with replacements > 0: the empty selection after the last one
  long long offset = 0;     // the search offset afterwards
};

// Replace All from offset: every non-empty-pattern occurrence at or after offset is replaced
// left to right; each insertion is cut by text::FitPrefix to what the limit leaves room for, and the
// offset still moves by the whole replace text. An empty pattern replaces nothing (it would never
// end). One linear pass over the text.
ReplaceAllResult ReplaceAll(std::string_view text, long long offset, std::string_view pattern,
                            std::string_view replacement, size_t limit);

}  // namespace wrenna::edit
