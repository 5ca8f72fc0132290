// Fuzzes the four conversion passes: the streaming form fed in random pieces against one whole
// call, the capped form against the whole output, and the round trips that must hold; and each
// block kernel (SSE2; AVX2 and AVX-512 where the processor has them) against the scalar byte loop.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/convert/conversion_pass.h"
#include "core/convert/pair_transform.h"
#include "core/convert/pass_kernels.h"
#include "fuzz_input.h"

namespace {

using wrenna::convert::ConversionPass;
using wrenna::convert::KernelChoice;
using wrenna::convert::PassKind;
using wrenna::fuzz::Dice;
using wrenna::fuzz::FuzzInput;

constexpr PassKind kKinds[] = {PassKind::kLineBreaksToCrLf, PassKind::kLineBreaksToLf, PassKind::kEucToSjis,
                               PassKind::kSjisToEuc};

// The pass over input fed in pieces whose sizes dice choose (the whole input at once with no
// dice); checks the bounds of every piece and returns the output.
std::string Stream(PassKind kind, const std::string& input, Dice* dice) {
  ConversionPass pass(kind);
  std::string out;
  size_t at = 0;
  while (at < input.size() && !pass.ended()) {
    const size_t piece =
        dice ? std::min(dice->Piece((dice->Next() & 3) == 0 ? 300 : 40), input.size() - at) : input.size() - at;
    // The piece and its output live in blocks of their exact size, so any read or write past them is caught.
    std::unique_ptr<uint8_t[]> in(new uint8_t[piece]);
    std::memcpy(in.get(), input.data() + at, piece);
    const size_t room = ConversionPass::MaxOutput(piece);
    std::unique_ptr<uint8_t[]> block(new uint8_t[room]);
    const wrenna::convert::FeedResult r = pass.Feed(in.get(), piece, block.get());
    FUZZ_CHECK(r.written <= room);
    FUZZ_CHECK(r.consumed <= piece);
    if (pass.ended()) {
      FUZZ_CHECK(r.consumed >= 1 && input[at + r.consumed - 1] == '\0');
      FUZZ_CHECK(input.find('\0', at) == at + r.consumed - 1);
    } else {
      FUZZ_CHECK(r.consumed == piece);
      FUZZ_CHECK(input.find('\0', at) >= at + piece);
    }
    out.append(reinterpret_cast<const char*>(block.get()), r.written);
    at += r.consumed;
  }
  if (pass.ended()) {
    uint8_t probe[2] = {'x', 'y'};
    const wrenna::convert::FeedResult r = pass.Feed(probe, 2, probe);
    FUZZ_CHECK(r.consumed == 0 && r.written == 0);
  }
  return out;
}

// The whole output of a pass over a NUL-free text.
std::string Whole(PassKind kind, const std::string& text) { return Stream(kind, text, nullptr); }

// The capped pass over text into a block of exactly capacity bytes, checked against whole.
void CheckCapped(PassKind kind, const std::string& text, size_t capacity, const std::string& whole) {
  std::unique_ptr<char[]> source(new char[text.size() + 1]);
  std::memcpy(source.get(), text.c_str(), text.size() + 1);
  std::unique_ptr<char[]> block(new char[capacity]);
  const wrenna::convert::PassResult r = wrenna::convert::RunPass(kind, source.get(), block.get(), capacity);
  const size_t limit = capacity - 1;
  FUZZ_CHECK(r.length <= limit);
  FUZZ_CHECK(block[r.length] == '\0');
  FUZZ_CHECK(r.length == std::min(whole.size(), limit));
  FUZZ_CHECK(std::memcmp(block.get(), whole.data(), r.length) == 0);
  // Full exactly when the output reached capacity - 1 bytes with something to write.
  FUZZ_CHECK(r.outputFull == (!whole.empty() && whole.size() >= limit));
}

// A text of units that survive both kanji passes unchanged: printable ASCII, half-width
// katakana, CR LF and JIS X 0208 characters (rows and cells 0x21-0x7E), as Shift_JIS and as the
// EUC-JP it stands for, the latter from the JIS code by the published rule (no pair transform).
void RoundTripText(const std::string& seed, std::string& sjis, std::string& euc) {
  for (size_t i = 0; i + 1 < seed.size(); i += 2) {
    const uint8_t a = static_cast<uint8_t>(seed[i]), b = static_cast<uint8_t>(seed[i + 1]);
    switch (a % 4) {
      case 0: {
        const char c = static_cast<char>(0x20 + b % 0x60);
        sjis += c;
        euc += c;
        break;
      }
      case 1: {
        const char k = static_cast<char>(0xA0 + b % 0x40);
        sjis += k;
        euc += '\x8E';
        euc += k;
        break;
      }
      case 2:
        sjis += "\r\n";
        euc += '\n';
        break;
      default: {
        const int row = 0x21 + (a / 4 + b) % 94, cell = 0x21 + (b * 7 + a) % 94;
        const int s1 = (row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0);
        const int s2 = cell + ((row & 1) ? (cell >= 0x60 ? 0x20 : 0x1F) : 0x7E);
        sjis += static_cast<char>(s1);
        sjis += static_cast<char>(s2);
        euc += static_cast<char>(row | 0x80);
        euc += static_cast<char>(cell | 0x80);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const PassKind kind = kKinds[input.Byte() % 4];
  const uint8_t capacityChoice = input.Byte();
  Dice dice(static_cast<uint32_t>(input.Int32()));
  const std::string bytes = input.Rest();
  const std::string text = bytes.substr(0, bytes.find('\0'));

  // The scalar byte loop is the reference; every vector kernel gives its bytes, whole and in
  // pieces of any size.
  wrenna::convert::UseKernels(KernelChoice::kScalar);
  const std::string reference = Whole(kind, text);
  FUZZ_CHECK(reference.size() <= ConversionPass::MaxOutput(text.size()));
  FUZZ_CHECK(Stream(kind, bytes, &dice) == reference);
  for (KernelChoice choice : {KernelChoice::kSse2, KernelChoice::kAvx2, KernelChoice::kAvx512}) {
    if (!wrenna::convert::UseKernels(choice)) continue;
    FUZZ_CHECK(Whole(kind, text) == reference);
    FUZZ_CHECK(Stream(kind, bytes, &dice) == reference);
  }
  wrenna::convert::UseBestKernels();

  // Pieces of any size give the bytes of one whole call; bytes after a NUL are never looked at.
  const std::string whole = Whole(kind, text);
  FUZZ_CHECK(whole == reference);
  FUZZ_CHECK(Stream(kind, bytes, &dice) == whole);

  // The capped form: a capacity from the input, the editor's own, and the edges 1 and 2.
  const size_t capacities[] = {
      1,
      2,
      1 + capacityChoice % (whole.size() + 2),
      whole.size(),
      whole.size() + 1,
      static_cast<size_t>(wrenna::convert::OutputCapacity(kind, static_cast<int>(text.size())))};
  for (size_t capacity : capacities) {
    if (capacity >= 1) CheckCapped(kind, text, capacity, whole);
  }

  // The line-break passes: to CR LF is idempotent and either pass forgets the other's form.
  const std::string crlf = Whole(PassKind::kLineBreaksToCrLf, text);
  const std::string lf = Whole(PassKind::kLineBreaksToLf, text);
  FUZZ_CHECK(Whole(PassKind::kLineBreaksToCrLf, crlf) == crlf);
  FUZZ_CHECK(Whole(PassKind::kLineBreaksToLf, crlf) == lf);
  FUZZ_CHECK(Whole(PassKind::kLineBreaksToCrLf, lf) == crlf);

  // Shift_JIS -> EUC-JP gives the published EUC-JP bytes, and EUC-JP -> Shift_JIS takes them back.
  std::string sjis, euc;
  RoundTripText(bytes, sjis, euc);
  FUZZ_CHECK(Whole(PassKind::kSjisToEuc, sjis) == euc);
  FUZZ_CHECK(Whole(PassKind::kEucToSjis, euc) == sjis);
  FUZZ_CHECK(Stream(PassKind::kEucToSjis, euc, &dice) == sjis);

  // The pair transforms are inverse on every pair of bytes 0xA1-0xFE.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint8_t lead = static_cast<uint8_t>(0xA1 + static_cast<uint8_t>(bytes[i]) % 94);
    const uint8_t trail = static_cast<uint8_t>(0xA1 + static_cast<uint8_t>(bytes[i + 1]) % 94);
    uint8_t l = lead, t = trail;
    wrenna::convert::EucPairToSjis(l, t);
    wrenna::convert::SjisPairToEuc(l, t);
    FUZZ_CHECK(l == lead && t == trail);
  }
  return 0;
}
