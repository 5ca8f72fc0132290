// Fuzzes the byte search and Replace All: FindForward against a plain scan over a snapshot of
// its exact size (any offset, also negative or beyond the end), FitPrefix's bounds, and the
// one-pass Replace All against the literal replace loop on a limited text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/edit/search.h"
#include "core/text/sjis.h"
#include "fuzz_input.h"

namespace {

using wrenna::fuzz::FuzzInput;
namespace edit = wrenna::edit;

// The first hit at or after offset by trying every start in turn.
size_t Scan(std::string_view text, long long offset, std::string_view pattern) {
  if (offset < 0 || static_cast<unsigned long long>(offset) > text.size()) return edit::kNoHit;
  for (size_t at = static_cast<size_t>(offset); at + pattern.size() <= text.size(); ++at) {
    if (text.compare(at, pattern.size(), pattern) == 0) return at;
  }
  return edit::kNoHit;
}

// The length of the unit (a two-byte character or one byte) that starts at pos of bytes.
size_t UnitLength(std::string_view bytes, size_t pos) {
  return wrenna::text::CharLengthAt(bytes.data(), bytes.size(), pos);
}

// The length of the unit the limit may not split at pos: a CR LF pair, else a character.
size_t FitUnitLength(std::string_view bytes, size_t pos) {
  const bool crlf = bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
  return crlf ? 2 : UnitLength(bytes, pos);
}

// Replace Next again and again on a text component limited to limit bytes.
edit::ReplaceAllResult Loop(std::string text, long long offset, std::string_view pattern, std::string_view replacement,
                            size_t limit) {
  edit::ReplaceAllResult r;
  r.offset = offset;
  if (!pattern.empty()) {
    for (;;) {
      const size_t hit = edit::FindForward(text, r.offset, pattern);
      if (hit == edit::kNoHit) break;
      const size_t kept = text.size() - pattern.size();
      const size_t fit = wrenna::text::FitPrefix(replacement, limit > kept ? limit - kept : 0);
      text.replace(hit, pattern.size(), replacement.substr(0, fit));
      // The caret goes after the inserted bytes, past the rest of a character they end inside.
      const size_t end = hit + fit;
      const size_t start = wrenna::text::CharStartAtOrBefore(text.data(), text.size(), 0, end);
      r.caret = start < end ? start + UnitLength(text, start) : end;
      r.offset = edit::OffsetAfterReplace(hit, replacement.size());
      ++r.replacements;
    }
  }
  r.text = std::move(text);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choice = input.Byte();
  long long offset = input.Int32();
  if (choice & 1) offset = static_cast<int8_t>(offset & 0xFF);  // near the start, or just before it
  const size_t limit = (choice & 2) ? input.Below(600) : 60000;
  const std::string pattern = input.Counted().substr(0, (choice & 4) ? 3 : 255);
  const std::string replacement = input.Counted();
  const std::string text = input.Rest();
  if (choice & 8) offset = static_cast<long long>(text.size()) + (offset & 3) - 1;  // at the end

  // The snapshot lives in a block of its exact size, so a look past its end is caught.
  std::unique_ptr<char[]> snapshot(new char[text.size() + 1]);
  std::memcpy(snapshot.get(), text.data(), text.size());
  const std::string_view view(snapshot.get(), text.size());
  FUZZ_CHECK(edit::FindForward(view, offset, pattern) == Scan(view, offset, pattern));

  // FitPrefix keeps whole units only (characters, CR LF pairs), and as many as the room takes.
  const size_t room = static_cast<size_t>(choice >> 4) * 3;
  const size_t fit = wrenna::text::FitPrefix(replacement, room);
  FUZZ_CHECK(fit <= room && fit <= replacement.size());
  size_t at = 0;
  while (at < fit) at += FitUnitLength(replacement, at);
  FUZZ_CHECK(at == fit);
  FUZZ_CHECK(fit == replacement.size() || fit + FitUnitLength(replacement, fit) > room);

  const edit::ReplaceAllResult one = edit::ReplaceAll(view, offset, pattern, replacement, limit);
  const edit::ReplaceAllResult loop = Loop(text, offset, pattern, replacement, limit);
  FUZZ_CHECK(one.replacements == loop.replacements);
  FUZZ_CHECK(one.text == loop.text);
  FUZZ_CHECK(one.offset == loop.offset);
  if (one.replacements > 0) FUZZ_CHECK(one.caret == loop.caret);
  // The limit is never passed by what a replacement puts in.
  FUZZ_CHECK(one.replacements == 0 || one.text.size() <= std::max(limit, text.size()));
  return 0;
}
