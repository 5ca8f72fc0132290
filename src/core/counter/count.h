#pragma once
// The manuscript count: how many manuscript lines a text fills on a grid of cells per line, with
// the characters of the kinsoku set hanging at the end of a full line; and the report text.
#include <cstddef>
#include <cstdint>
#include <string>

namespace wrenna::counter {

struct ManuscriptCount {
  int64_t lines = 0;       // manuscript lines
  int64_t characters = 0;  // characters, hanging ones included
  int katakana = 0;        // 1 once a half-width katakana byte was counted as a character
  int winBreaks = 0;       // 1 when CR LF occurs
  int macBreaks = 0;       // 1 when a CR not followed by LF occurs (also beside CR LF)
  int unixBreaks = 0;      // 1 when an LF not after a CR occurs
};

// The grid size the count and the report use: the setting, or 20 when it is below 1.
constexpr int32_t EffectiveGridSize(int32_t setting) { return setting >= 1 ? setting : 20; }

// What one byte of the text did in the count's step (ManuscriptCounter::Step).
enum class CountStep : uint8_t {
  kNothing,   // examined, counts nothing (TAB, control bytes, 80, DE, DF, F0-FF)
  kSkipped,   // the second byte of a two-byte character, not examined
  kCell,      // took one cell of the current source line
  kHang,      // hung at the end of the full line: gave one cell of the line back, one character more
  kLineEnd,   // CR, or an LF not right after a CR: the source line ended
  kCrLfHalf,  // the LF of a CR LF: the CR has ended the line already
};

// How the count scans its text: 64-byte blocks as bit masks, by the widest kernel the processor
// runs well and, in the blocks it leaves, between the bytes that need Step (the program's way);
// or Step alone on every byte, the reference the blocks are tested against; or the blocks with
// the kernel of one width.
enum class CountScan : uint8_t { kBlocks, kStepAlone, kSse2Blocks, kAvx2Blocks, kAvx512Blocks };
// Makes every count from now on scan so (for tests and benchmarks). False, with nothing changed,
// when this build or processor has no such kernel.
bool UseCountScan(CountScan scan);

// The count's figures between bytes, as ManuscriptCounter and its block kernels keep them.
struct CountTally {
  int32_t cells;            // cells per line, >= 1
  int32_t column = 0;       // line cells mod cells per line
  int64_t fullRows = 0;     // line cells div cells per line; line cells = fullRows * cells + column
  int64_t lines = 0;        // manuscript lines of the finished source lines
  int64_t characters = 0;   // characters of the finished source lines and every hanging one
  int64_t crLfCount = 0;    // LF bytes right after a CR
  int64_t crCount = 0;      // CR bytes
  uint32_t pendingCr = 0;   // 1 while the byte examined last was a CR
  uint32_t skipNext = 0;    // 1 when the next byte is the second byte of a character
  uint32_t classSeen = 0;   // the byte classes of every counted byte, or-ed (half-width katakana)
  bool bareLf = false;      // an LF not right after a CR occurred
  uint64_t fullPeriod = 0;  // bits 0, cells, 2 * cells, ... below 64: the cells at which lines fill
};

// The byte pairs of a kinsoku set: every two bytes that follow each other in it.
struct KinsokuPairs {
  uint64_t bits[256 * 256 / 64] = {};  // bit IndexOf(first, second)
  uint64_t firsts[256 / 64] = {};      // bit b: some pair begins with the byte b

  // The bit of the byte and its follower: the two bytes as a little-endian 16-bit number.
  static uint16_t IndexOf(uint8_t byte, uint8_t follower) { return static_cast<uint16_t>(byte + follower * 256u); }
  // Records that the byte and its follower occur in this order in the set.
  void Add(uint8_t byte, uint8_t follower) {
    const uint16_t pair = IndexOf(byte, follower);
    bits[pair >> 6] |= uint64_t{1} << (pair & 63);
    firsts[byte >> 6] |= uint64_t{1} << (byte & 63);
  }
  // The bit of pair (an IndexOf), as 1 or 0.
  uint64_t BitAt(uint16_t pair) const { return (bits[pair >> 6] >> (pair & 63)) & 1; }
  // Whether the byte and its follower (not the terminator) occur in this order in the set.
  bool Has(uint8_t byte, uint8_t follower) const { return BitAt(IndexOf(byte, follower)) != 0; }
};

// A count that takes the text in pieces of any size; no allocation. The first NUL byte is the
// terminator: it ends the text, and bytes after it are not looked at.
class ManuscriptCounter {
 public:
  // cellsPerLine below 1 counts as 20; kinsokuSet is NUL-terminated (empty: nothing hangs).
  ManuscriptCounter(int32_t cellsPerLine, const char* kinsokuSet);

  // Counts the next length bytes of the text (up to a NUL among them).
  void Feed(const char* bytes, size_t length);
  // Ends the text as its terminator would and returns the count. Later calls return it again.
  ManuscriptCount Finish();
  // Takes the count of the text that follows this one as if Feed had been given its bytes:
  // `following` (of the same settings) counted the text from a fresh start (text::FindFreshStart)
  // on, and this text ends there. Nothing changes once this text has ended at its terminator.
  void Append(const ManuscriptCounter& following);
  // True once the terminator has ended the text: bytes fed after it are not looked at.
  bool ended() const { return terminated_; }

  // The count's rule for one byte (not NUL) whose follower is known (0: the terminator): the step
  // that Feed takes byte by byte wherever it does not take a block at once. The layout walks the
  // text with it.
  CountStep Step(uint8_t byte, uint8_t follower);
  // Manuscript lines of the source lines finished so far.
  int64_t FinishedLines() const { return t_.lines; }
  int32_t CellsPerLine() const { return t_.cells; }

 private:
  // Counts bytes without NUL from p up to end: whole blocks while a byte beyond each lies before
  // end. Returns where the blocks stopped.
  const uint8_t* ScanBlocks(const uint8_t* p, const uint8_t* end);
  // Counts the last bytes without NUL, from p up to end, one at a time.
  void ScanRest(const uint8_t* p, const uint8_t* end);
  // Counts one 64-byte block (a byte beyond it exists); returns the bytes it consumed.
  size_t ScanBlock(const uint8_t* p);
  // The line-end step: the source line's manuscript lines and characters are added.
  void EndLine(int64_t& fullRows, int32_t& column);
  // The one byte held back at a full line until its follower is known (0: the terminator).
  void ResolveHeld(uint8_t follower);
  bool Hangs(uint8_t byte, uint8_t follower) const;
  void Terminate();

  CountTally t_;
  KinsokuPairs pairs_;
  bool held_ = false;  // heldByte_ waits for its follower before the kinsoku test
  uint8_t heldByte_ = 0;
  bool terminated_ = false;
  uint64_t singles_[256 / 64] = {};  // bytes that occur in the kinsoku set
};

// `CountManuscript`: the count of the text (its first length bytes, up to a NUL).
ManuscriptCount CountManuscript(const char* text, size_t length, int32_t cellsPerLine, const char* kinsokuSet);

// `ComposeManuscriptReport`: the report text (code page 932, CR LF) for the settings and a count.
// Grid sizes below 1 are shown and used as 20.
std::string ComposeManuscriptReport(int32_t cellsPerLine, int32_t linesPerSheet, const char* kinsokuSet,
                                    const ManuscriptCount& count);

}  // namespace wrenna::counter
