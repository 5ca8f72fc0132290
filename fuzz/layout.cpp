// Fuzzes the manuscript layout: any bytes, any grid sizes (0 and negatives too), any kinsoku set.
// The layout must give the count's figures, place every character the count counts once, in
// order, never two in one cell and never on a line the count does not have, and never look
// behind the terminator.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/counter/layout.h"
#include "fuzz_input.h"

namespace {

namespace counter = wrenna::counter;
using wrenna::fuzz::FuzzInput;
using wrenna::fuzz::TerminatedText;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t gridChoice = input.Byte();
  int32_t cells = input.Int32();
  if (gridChoice & 1) cells = static_cast<int8_t>(cells & 0x0F) - 2;  // mostly -2 .. 13
  int32_t perSheet = input.Int32();
  if (gridChoice & 2) perSheet = static_cast<int8_t>(perSheet & 0x07) - 1;
  std::string kinsoku = input.Counted();
  kinsoku = kinsoku.substr(0, kinsoku.find('\0'));
  const std::string bytes = input.Rest();

  // The text in a block that ends at its terminator, with a length that claims every input byte.
  const TerminatedText text(bytes);
  const size_t end = text.length, claimed = text.claimed;

  const counter::ManuscriptLayout layout =
      counter::LayOutManuscript(text.get(), claimed, cells, perSheet, kinsoku.c_str());
  const counter::ManuscriptCount count = counter::CountManuscript(text.get(), claimed, cells, kinsoku.c_str());
  FUZZ_CHECK(layout.count.lines == count.lines && layout.count.characters == count.characters);
  FUZZ_CHECK(layout.placed.size() == static_cast<size_t>(count.characters));

  std::vector<bool> counted(end, false);
  counter::ManuscriptCounter steps(cells, kinsoku.c_str());
  for (size_t i = 0; i < end; ++i) {
    const auto step = steps.Step(static_cast<uint8_t>(text[i]), i + 1 < end ? static_cast<uint8_t>(text[i + 1]) : 0);
    counted[i] = step == counter::CountStep::kCell || step == counter::CountStep::kHang;
  }
  const int64_t grid = counter::EffectiveGridSize(cells);
  std::set<std::pair<int64_t, int64_t>> taken;
  size_t covered = 0;
  int64_t lastLine = 0;
  for (const counter::PlacedCharacter& c : layout.placed) {
    FUZZ_CHECK(c.offset >= covered && c.length >= 1 && c.offset + c.length <= end);
    for (size_t i = covered; i < c.offset; ++i) FUZZ_CHECK(!counted[i]);
    covered = c.offset + c.length;
    FUZZ_CHECK(c.line >= lastLine && c.line < std::max<int64_t>(count.lines, 1) && c.cell >= 0);
    FUZZ_CHECK(taken.insert({c.line, c.cell}).second);
    FUZZ_CHECK(c.cell <= grid || taken.count({c.line, c.cell - 1}) == 1);
    lastLine = c.line;
  }
  for (size_t i = covered; i < end; ++i) FUZZ_CHECK(!counted[i]);

  // The text writer ends every line it writes and writes each manuscript line once.
  std::string out;
  counter::LayoutTextWriter writer(text.get(), cells, perSheet, out);
  counter::LayOutManuscript(text.get(), claimed, cells, kinsoku.c_str(), writer);
  writer.Finish(count.lines);
  FUZZ_CHECK(out.empty() || (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0));
  return 0;
}
