/*
 * Turns an input method's report into text, styled runs and a caret. MakeComposition gathers cut
 * offsets from the clauses and from changes of style, then makes a run between each two
 * neighbouring cuts, styled by the attribute of its first byte.
 */
#include "core/text/composition.h"

#include <algorithm>

#include "core/text/sjis.h"

namespace wrenna::text {

ClauseStyle StyleOfAttribute(uint8_t attribute) {
  switch (attribute) {
    case 1: return ClauseStyle::kTarget;
    case 2:
    case 5: return ClauseStyle::kConverted;
    case 3: return ClauseStyle::kTargetInput;
    default: return ClauseStyle::kInput;
  }
}

Composition MakeComposition(std::string_view text, std::string_view attributes, const std::vector<uint32_t>& clauses,
                            long cursor) {
  Composition c;
  c.text.assign(text.substr(0, text.find('\0')));
  const size_t length = c.text.size();
  const char* bytes = c.text.data();
  const auto snap = [&](size_t offset) { return CharStartAtOrBefore(bytes, length, 0, std::min(offset, length)); };
  const auto attributeAt = [&](size_t offset) {
    return offset < attributes.size() ? static_cast<uint8_t>(attributes[offset]) : uint8_t{0};
  };

  // Boundaries: the ends of the string, the clause offsets that rise, and every change of style.
  std::vector<size_t> cuts{0, length};
  size_t last = 0;
  for (uint32_t offset : clauses) {
    if (offset < last || offset > length) continue;
    cuts.push_back(snap(offset));
    last = offset;
  }
  for (size_t pos = 0; pos < length; pos += CharLengthAt(bytes, length, pos)) {
    // The preceding character is judged by its first byte, so the attribute of a second byte never
    // makes a cut.
    if (pos > 0 && StyleOfAttribute(attributeAt(pos)) != StyleOfAttribute(attributeAt(snap(pos - 1))))
      cuts.push_back(pos);
  }
  std::sort(cuts.begin(), cuts.end());
  // Without duplicates no run is empty; an empty string leaves the single cut 0 and so no runs.
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    c.runs.push_back(ClauseRun{cuts[i], cuts[i + 1], StyleOfAttribute(attributeAt(cuts[i]))});
  }
  c.cursor = cursor < 0 ? length : snap(static_cast<size_t>(cursor));
  return c;
}

}  // namespace wrenna::text
