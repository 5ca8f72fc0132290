// Fuzzes the manuscript count and the report: any bytes, any grid sizes (0 and negatives too),
// any kinsoku set of up to 255 bytes. The count must equal the rules taken step by step, give
// the same figures in pieces, never look behind the terminator, and make a well-formed report;
// Step alone and the block scans with each kernel alike.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/counter/count.h"
#include "core/counter/texts.h"
#include "fuzz_input.h"

namespace {

using wrenna::counter::CountScan;
using wrenna::counter::ManuscriptCount;
using wrenna::fuzz::Dice;
using wrenna::fuzz::FuzzInput;
using wrenna::fuzz::TerminatedText;
namespace texts = wrenna::counter::texts;

bool Same(const ManuscriptCount& x, const ManuscriptCount& y) {
  return x.lines == y.lines && x.characters == y.characters && x.katakana == y.katakana && x.winBreaks == y.winBreaks &&
         x.macBreaks == y.macBreaks && x.unixBreaks == y.unixBreaks;
}

// The count's rules one byte at a time over a NUL-terminated text: a full line lets a byte (or
// the pair it starts) of the kinsoku set hang; a line end closes the source line's rows.
ManuscriptCount Rules(const char* text, int64_t cells, const std::string& kinsoku) {
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  int64_t row = 0, lines = 0, chars = 0, crLf = 0, cr = 0;
  bool afterCr = false, bareLf = false, kana = false;
  const auto closeLine = [&](bool atEnd) {
    lines += row / cells + (row % cells != 0 || (!atEnd && row == 0) ? 1 : 0);
    chars += row;
    row = 0;
  };
  for (size_t i = 0; t[i] != 0; ++i) {
    const unsigned char b = t[i];
    if (b == '\n' && afterCr) {
      afterCr = false;
      ++crLf;
      continue;
    }
    if (b == '\r' || b == '\n') {
      afterCr = b == '\r';
      cr += afterCr;
      bareLf = bareLf || b == '\n';
      closeLine(false);
      continue;
    }
    afterCr = false;
    if (row != 0 && row % cells == 0 && !kinsoku.empty()) {
      std::string unit(1, static_cast<char>(b));
      if (t[i + 1] != 0) unit += static_cast<char>(t[i + 1]);
      if (kinsoku.find(unit) != std::string::npos) {
        --row;  // the hanging character takes no cell, the one before it gives its cell back
        ++chars;
        continue;
      }
    }
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
    if ((b >= 0x20 && b <= 0x7F) || (b >= 0xA0 && b <= 0xDD) || lead) ++row;
    kana = kana || (b >= 0xA0 && b <= 0xDD);
    if (lead && t[i + 1] != 0) ++i;
  }
  closeLine(true);
  ManuscriptCount n;
  n.lines = lines;
  n.characters = chars;
  n.katakana = kana;
  n.winBreaks = crLf > 0 ? 1 : 0;
  n.macBreaks = (crLf > 0 ? cr > crLf : cr > 0) ? 1 : 0;
  n.unixBreaks = bareLf;
  return n;
}

// The decimal number at text[at...] up to the first non-digit (a leading '-' allowed); at moves past it.
bool ReadNumber(const std::string& text, size_t& at, int64_t& value) {
  const size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == start || (at == start + 1 && text[start] == '-')) return false;
  value = std::stoll(text.substr(start, at - start));
  return true;
}

// Whether text[at...] begins with piece; at moves past it.
bool Expect(const std::string& text, size_t& at, const char* piece) {
  const size_t n = std::strlen(piece);
  if (text.compare(at, n, piece) != 0) return false;
  at += n;
  return true;
}

// The report read back piece by piece: the grid, sheets and rest, totals, set, flags.
void CheckReport(int32_t cellsSetting, int32_t linesSetting, const std::string& kinsoku, const ManuscriptCount& n) {
  const std::string report = wrenna::counter::ComposeManuscriptReport(cellsSetting, linesSetting, kinsoku.c_str(), n);
  const int64_t cells = wrenna::counter::EffectiveGridSize(cellsSetting);
  const int64_t perSheet = wrenna::counter::EffectiveGridSize(linesSetting);
  FUZZ_CHECK(report.find('\0') == std::string::npos);
  size_t at = 0;
  int64_t v1 = 0, v2 = 0;
  FUZZ_CHECK(Expect(report, at, texts::kReportGrid) && ReadNumber(report, at, v1) && v1 == cells);
  FUZZ_CHECK(Expect(report, at, texts::kReportTimes) && ReadNumber(report, at, v2) && v2 == perSheet);
  FUZZ_CHECK(Expect(report, at, texts::kLineEnd) && Expect(report, at, texts::kReportSheets));
  FUZZ_CHECK(ReadNumber(report, at, v1) && Expect(report, at, texts::kReportSheetsAnd) && ReadNumber(report, at, v2));
  FUZZ_CHECK(v1 * perSheet + v2 == n.lines && v2 >= 0 && v2 < perSheet);
  FUZZ_CHECK(Expect(report, at, texts::kReportLineUnit) && Expect(report, at, texts::kLineEnd));
  FUZZ_CHECK(Expect(report, at, texts::kReportTotalLines) && ReadNumber(report, at, v1) && v1 == n.lines);
  FUZZ_CHECK(Expect(report, at, texts::kReportLineUnit) && Expect(report, at, texts::kLineEnd));
  FUZZ_CHECK(Expect(report, at, texts::kReportTotalChars) && ReadNumber(report, at, v1) && v1 == n.characters);
  FUZZ_CHECK(Expect(report, at, texts::kReportCharUnit) && Expect(report, at, texts::kLineEnd));
  FUZZ_CHECK(Expect(report, at, texts::kReportKinsoku) && Expect(report, at, kinsoku.c_str()));
  FUZZ_CHECK(Expect(report, at, texts::kReportKana));
  FUZZ_CHECK(Expect(report, at, n.katakana ? texts::kReportKanaPresent : texts::kReportKanaAbsent));
  FUZZ_CHECK(Expect(report, at, texts::kReportBreaks) && ReadNumber(report, at, v1) && v1 == n.winBreaks);
  FUZZ_CHECK(Expect(report, at, texts::kReportMac) && ReadNumber(report, at, v1) && v1 == n.macBreaks);
  FUZZ_CHECK(Expect(report, at, texts::kReportUnix) && ReadNumber(report, at, v1) && v1 == n.unixBreaks);
  FUZZ_CHECK(Expect(report, at, texts::kLineEnd) && at == report.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  // Small grids most of the time (so lines fill), any 32-bit value otherwise.
  const uint8_t gridChoice = input.Byte();
  int32_t cells = input.Int32();
  if (gridChoice & 1) cells = static_cast<int8_t>(cells & 0xFF);
  const int32_t linesPerSheet = (gridChoice & 2) ? static_cast<int8_t>(input.Byte()) : input.Int32();
  Dice dice(static_cast<uint32_t>(input.Int32()));
  std::string kinsoku = input.Counted();
  kinsoku = kinsoku.substr(0, kinsoku.find('\0'));
  const std::string bytes = input.Rest();

  // The text ends at its first NUL: the count gets a block that ends right there, while the
  // length it is told covers every input byte, so a look past the terminator is caught.
  const TerminatedText text(bytes);
  const TerminatedText set(kinsoku);
  const size_t textLength = text.length, claimed = text.claimed;

  // Every scan, Step alone and the blocks with each kernel, gives the rules' count, whole and in
  // pieces of any size (the terminator last, on its own or not at all).
  const ManuscriptCount rules = Rules(text.get(), wrenna::counter::EffectiveGridSize(cells), kinsoku);
  for (CountScan scan : {CountScan::kStepAlone, CountScan::kSse2Blocks, CountScan::kAvx2Blocks,
                         CountScan::kAvx512Blocks, CountScan::kBlocks}) {
    if (!wrenna::counter::UseCountScan(scan)) continue;
    FUZZ_CHECK(Same(wrenna::counter::CountManuscript(text.get(), claimed, cells, set.get()), rules));
    wrenna::counter::ManuscriptCounter pieces(cells, set.get());
    for (size_t at = 0; at < textLength;) {
      const size_t piece = std::min(dice.Piece((dice.Next() & 3) == 0 ? 300 : 80), textLength - at);
      pieces.Feed(text.get() + at, piece);
      at += piece;
    }
    if (dice.Next() & 1) pieces.Feed(text.get() + textLength, 1);
    FUZZ_CHECK(Same(pieces.Finish(), rules));
    FUZZ_CHECK(Same(pieces.Finish(), rules));
  }
  const ManuscriptCount& whole = rules;

  CheckReport(cells, linesPerSheet, kinsoku, whole);
  return 0;
}
