#pragma once
// The four conversion passes over plain bytes. Each pass is one small state machine that can be
// fed its input in pieces of any size: the editor runs it over a whole snapshot into a block of
// bounded capacity (RunPass), the command-line tool over a stream of any length (ConversionPass).
//
// Shared rules: bytes are read in order; the first NUL ends the pass; a CR LF pair is one line
// end and every other CR or LF is one of its own; every byte that is not an LF right after a
// line-end CR clears the CR flag, whatever the pass does with it.
#include <cstddef>
#include <cstdint>

namespace wrenna::convert {

enum class PassKind : uint8_t {
  kLineBreaksToCrLf,  // every line end to CR LF, other bytes unchanged
  kLineBreaksToLf,    // every line end to LF, other bytes unchanged
  kEucToSjis,         // EUC-JP to Shift_JIS, line ends to CR LF, control bytes dropped
  kSjisToEuc,         // Shift_JIS to EUC-JP, line ends to LF, control bytes dropped
};

// What one piece of input gave.
struct FeedResult {
  size_t consumed;  // input bytes used; the NUL that ended the pass counts as used
  size_t written;   // output bytes written
};

// One pass over a stream, fed in pieces. A pass never writes more than two bytes for each byte
// fed, so a piece of n bytes needs room for 2 n output bytes (MaxOutput). Whatever is still held
// at the end of the input (a lead byte without its trail byte) is dropped, as a NUL would drop it.
class ConversionPass {
 public:
  explicit ConversionPass(PassKind kind) : kind_(kind) {}

  // The largest output that a piece of `length` input bytes can give.
  static constexpr size_t MaxOutput(size_t length) { return 2 * length; }

  // Converts the piece into out (room for MaxOutput(length) bytes), up to the first NUL. The
  // whole room may be written to; the output is its first `written` bytes.
  FeedResult Feed(const uint8_t* input, size_t length, uint8_t* out);

  // True once a NUL has ended the pass; further pieces are then not read.
  bool ended() const { return ended_; }

 private:
  PassKind kind_;
  bool crFlag_ = false;  // a CR was the last byte read and was written as a line end
  uint8_t pending_ = 0;  // a lead byte (or 0x8E) read at the end of the last piece; 0 when none
  bool ended_ = false;   // a NUL was read
};

// What a pass over a snapshot gave.
struct PassResult {
  size_t length;    // bytes written before the terminating NUL; at most capacity - 1
  bool outputFull;  // the output reached capacity - 1 bytes and the pass ended there
};

// The pass over a NUL-terminated text into out, a block of `capacity` bytes (at least 1): at
// most capacity - 1 converted bytes followed by a NUL. The pass ends at once when a byte written
// brings the output to capacity - 1 bytes; what was written up to there stays.
PassResult RunPass(PassKind kind, const char* text, char* out, size_t capacity);

// The editor's output capacity for a document of `length` bytes: 2 (L + 1) held at kDocumentLimit (60000) for
// the passes that can grow the text, L + 1 for the LF pass, which never does.
int OutputCapacity(PassKind kind, int length);

// Whether the editor tells the user when this pass filled its output (the LF pass never cuts).
constexpr bool ShowsTruncationNotice(PassKind kind) { return kind != PassKind::kLineBreaksToLf; }

}  // namespace wrenna::convert
