#include "core/edit/search.h"

#include "core/text/sjis.h"

namespace wrenna::edit {

size_t FindForward(std::string_view text, long long offset, std::string_view pattern) {
  if (offset < 0 || static_cast<unsigned long long>(offset) > text.size()) return kNoHit;
  const size_t hit = text.find(pattern, static_cast<size_t>(offset));
  return hit == std::string_view::npos ? kNoHit : hit;
}

long long OffsetAfterReplace(size_t hitStart, size_t replaceLength) {
  return static_cast<long long>(hitStart + replaceLength);
}

size_t CaretAfterInsertion(std::string_view text, size_t end) {
  const size_t start = text::CharStartAtOrBefore(text.data(), text.size(), 0, end);
  return start >= end ? start : start + text::CharLengthAt(text.data(), text.size(), start);
}

ReplaceAllResult ReplaceAll(std::string_view text, long long offset, std::string_view pattern,
                            std::string_view replacement, size_t limit) {
  ReplaceAllResult result;
  result.offset = offset;
  if (pattern.empty()) {
    result.text = std::string(text);
    return result;
  }
  // The text as the loop would see it at each step is `out` followed by text[consumed...]; the
  // search offset never points into `out`, since it lies at or after the inserted bytes.
  std::string out;
  out.reserve(text.size() < limit ? limit : text.size());
  size_t consumed = 0;
  for (;;) {
    const size_t currentLength = out.size() + (text.size() - consumed);
    if (result.offset < static_cast<long long>(out.size()) ||
        static_cast<unsigned long long>(result.offset) > currentLength)
      break;
    const size_t from = consumed + static_cast<size_t>(result.offset - static_cast<long long>(out.size()));
    const size_t hit = text.find(pattern, from);
    if (hit == std::string_view::npos) break;

    out.append(text.substr(consumed, hit - consumed));
    const size_t hitStart = out.size();
    const size_t keptLength = currentLength - pattern.size();
    const size_t room = limit > keptLength ? limit - keptLength : 0;
    out.append(replacement.substr(0, text::FitPrefix(replacement, room)));
    consumed = hit + pattern.size();
    result.caret = out.size();
    result.offset = OffsetAfterReplace(hitStart, replacement.size());
    ++result.replacements;
  }
  out.append(text.substr(consumed));
  result.text = std::move(out);
  // The last insertion may end inside a character that it forms with the bytes after it.
  if (result.replacements > 0) result.caret = CaretAfterInsertion(result.text, result.caret);
  return result;
}

}  // namespace wrenna::edit
