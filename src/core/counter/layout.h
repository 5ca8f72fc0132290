#pragma once
// The manuscript layout: where the count puts every character of a text on sheets of manuscript
// paper. It walks the text with the count's own step, so that its lines, characters and sheets
// are the count's figures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/counter/count.h"

namespace wrenna::counter {

// One character as the count counts it, and its place.
struct PlacedCharacter {
  size_t offset = 0;  // its first byte in the text
  size_t length = 0;  // its bytes: the character, with a ﾞ or ﾟ after it, or what hangs with it
  int64_t line = 0;   // manuscript line from the start of the text (sheet = line / lines per sheet)
  int64_t cell = 0;   // 0 .. cells per line - 1 from the top of the line; cells per line + k for
                      // the k-th character hanging below the line's last cell
};

struct ManuscriptLayout {
  int32_t cellsPerLine = 20;            // as used: a setting below 1 is 20
  int32_t linesPerSheet = 20;           // as used: a setting below 1 is 20
  ManuscriptCount count;                // the count of the same text: lines, characters, ...
  std::vector<PlacedCharacter> placed;  // every character in text order

  // Sheets to show: every sheet the lines touch, and one blank sheet for a text of no lines.
  int64_t SheetCount() const;
  // The characters of sheet `sheet` (0-based), as a range of `placed`.
  std::pair<size_t, size_t> CharactersOfSheet(int64_t sheet) const;
  bool Hanging(const PlacedCharacter& c) const { return c.cell >= cellsPerLine; }
};

// Receives the layout as it is made: the characters of each finished source line, in order.
class LayoutSink {
 public:
  virtual ~LayoutSink() = default;
  virtual void SourceLine(const PlacedCharacter* characters, size_t count) = 0;
};

// Lays out the text (its first length bytes, up to a NUL) on lines of cellsPerLine cells (below 1:
// 20) with the kinsoku set (NUL-terminated), handing each source line to the sink; returns the
// count. Every counted character is placed once, in order, no two in one cell:
// - a character takes the next cell of its source line; each source line starts a new line;
// - a character that hangs goes below the last cell of the full line; the next counted
//   character of the line takes back the cell it gave, and goes with it (for a two-byte
//   character, its own second byte does);
// - when the line ends before that, the character in the line's last cell goes with it,
//   leaving that cell empty, as the count leaves the line one cell short;
// - ﾞ and ﾟ right after a character join its cell; other bytes that count nothing are not placed.
ManuscriptCount LayOutManuscript(const char* text, size_t length, int32_t cellsPerLine, const char* kinsokuSet,
                                 LayoutSink& sink);

// The whole layout at once, for the preview and the printed sheets; the first form lays out anew
// into a layout kept from before, reusing its storage.
void LayOutManuscript(const char* text, size_t length, int32_t cellsPerLine, int32_t linesPerSheet,
                      const char* kinsokuSet, ManuscriptLayout& layout);
ManuscriptLayout LayOutManuscript(const char* text, size_t length, int32_t cellsPerLine, int32_t linesPerSheet,
                                  const char* kinsokuSet);

// The bytes of a placed character that are drawn or printed: all but control bytes (a CR or a
// TAB that the count took as a second byte, or that hangs).
std::string DrawnBytes(const char* text, const PlacedCharacter& c);

// `wrenna-cli layout`'s text: one manuscript line per output line (CR LF), hanging characters
// after the line's last cell, an empty cell before them as a full-width space, a line holding
// only a form feed between sheets.
class LayoutTextWriter : public LayoutSink {
 public:
  LayoutTextWriter(const char* text, int32_t cellsPerLine, int32_t linesPerSheet, std::string& out)
      : text_(text), cells_(EffectiveGridSize(cellsPerLine)), perSheet_(EffectiveGridSize(linesPerSheet)), out_(out) {}
  void SourceLine(const PlacedCharacter* characters, size_t count) override;
  // Writes the lines up to the count's last one.
  void Finish(int64_t lines);

 private:
  // Ends the open line and writes empty ones up to `line`, which it opens.
  void OpenLine(int64_t line);

  const char* text_;
  int32_t cells_;
  int32_t perSheet_;
  std::string& out_;
  int64_t open_ = -1;    // the line being written; -1 before the first
  int64_t written_ = 0;  // cells of the open line written so far (hanging ones included)
};

}  // namespace wrenna::counter
