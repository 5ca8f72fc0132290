// wrenna-cli convert: the editor's four conversion passes on a file or a pipe, as raw bytes, in
// pieces, for input of any size. OUT is written by a safe save (a whole temporary copy first,
// then OUT's content replaced in place), so that no half-written file is ever left under OUT's name.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/block_relay.h"
#include "cli/commands.h"
#include "cli/file_sections.h"
#include "cli/input_pieces.h"
#include "cli/interrupts.h"
#include "cli/standard_streams.h"
#include "core/convert/conversion_pass.h"
#include "save/safe_save.h"

namespace {

using wrenna::convert::ConversionPass;
using wrenna::convert::FeedResult;
using wrenna::convert::PassKind;

// Converted pieces that may wait for the writer, so that neither thread waits for the other's
// every step.
constexpr int kOutputBlocks = 4;
constexpr int kExitFailure = 1;  // a file could not be read or written
constexpr int kExitUsage = 2;    // the command line was wrong

const char kUsageLine[] = "usage: wrenna-cli convert to-crlf|to-lf|euc-to-sjis|sjis-to-euc [IN [OUT]]\n";
const char kUsageMore[] = "Run \"wrenna-cli convert --help\" for more.\n";
const char kHelp[] =
    "\n"
    "Converts IN (standard input when absent or \"-\") into OUT (standard output when absent or\n"
    "\"-\"), byte for byte as the editor's commands do, for input of any size:\n"
    "  to-crlf      every line end (CR LF, a lone LF or a lone CR) becomes CR LF\n"
    "  to-lf        every line end becomes LF\n"
    "  euc-to-sjis  EUC-JP becomes Shift_JIS with CR LF line ends; other control bytes and\n"
    "               bytes that start no character are dropped\n"
    "  sjis-to-euc  Shift_JIS becomes EUC-JP with LF line ends; other control bytes and\n"
    "               bytes that start no character are dropped\n"
    "A NUL byte ends the text, as it does in the editor; the rest of the input is not converted.\n"
    "OUT is replaced only when the whole conversion succeeded.\n";

struct Conversion {
  const char* name;
  PassKind kind;
};

constexpr Conversion kConversions[] = {
    {"to-crlf", PassKind::kLineBreaksToCrLf},
    {"to-lf", PassKind::kLineBreaksToLf},
    {"euc-to-sjis", PassKind::kEucToSjis},
    {"sjis-to-euc", PassKind::kSjisToEuc},
};

// Prints "wrenna-cli convert: WHAT PATH: REASON" for the last failed call.
void ReportFileError(const char* what, const char* path) {
  std::fprintf(stderr, "wrenna-cli convert: %s %s: %s\n", what, path, std::strerror(errno));
}

// The output: standard output, or OUT through a SafeSave: the whole result goes to a temporary
// file beside OUT's real path first and replaces OUT's content only at Commit, so that OUT stays
// what it is (a symlink, hard links, its mode) and a failed or interrupted run leaves it as it was.
class Output {
 public:
  // Opens standard output, or begins the save of OUT. False (reported) on failure.
  bool Open(const char* path) {
    if (IsStandardStream(path)) {
      UseBinaryMode(stdout);
      WidenPipe(fileno(stdout));
      stream_ = stdout;
      return true;
    }
    target_ = path;
    InterruptsHeld held;  // no temporary file is made that an interruption would not remove
    if (!save_.Begin(path)) return Failed();
    RemoveOnInterrupt(save_.temporaryPath());
    return true;
  }

  // Writes the bytes. False (reported) on failure.
  bool Write(const uint8_t* bytes, size_t length) {
    if (target_.empty()) {
      if (length == 0 || std::fwrite(bytes, 1, length, stream_) == length) return true;
      ReportFileError("cannot write", "standard output");
      return false;
    }
    return save_.Write(bytes, length) || Failed();
  }

  // Flushes the output and, for OUT, gives OUT the new content. False (reported) on failure.
  bool Commit() {
    if (target_.empty()) {
      if (std::fflush(stream_) == 0) return true;
      ReportFileError("cannot write", "standard output");
      return false;
    }
    if (!save_.Finish()) return Failed();
    InterruptsHeld held;  // a replacement once begun is finished
    const bool replaced = save_.Replace();
    RemoveOnInterrupt("");
    return replaced || Failed();
  }

 private:
  // Reports the failed step of the save of OUT; false.
  bool Failed() {
    std::fprintf(stderr, "wrenna-cli convert: cannot write %s: %s\n", target_.c_str(), save_.reason());
    if (save_.keepsTemporary())
      std::fprintf(stderr, "wrenna-cli convert: the whole result is kept in %s\n", save_.temporaryPath().c_str());
    return false;
  }

  FILE* stream_ = nullptr;  // standard output; null for OUT
  std::string target_;      // OUT; empty for standard output
  SafeSave save_;
};

// Says that the NUL at offset `at` (from where reading began) ended the text before more input.
void ReportNulEnd(uint64_t at) {
  std::fprintf(stderr,
               "wrenna-cli convert: the NUL byte at offset %llu ends the text; the input after it was not "
               "converted\n",
               static_cast<unsigned long long>(at));
}

// What the threads converting the sections of a file share. The failures are set in a
// section's turn and read once the threads have ended.
struct SectionWork {
  PassKind kind;
  FileSections& sections;
  Output& output;
  SectionTurns turns;
  int readError = 0;         // errno of the read that failed, 0 when none did
  bool writeFailed = false;  // a write failed (and said so)
};

// A thread's output block, not cleared: its pages are touched only as they are filled (clearing
// faults in all of them at once, room for twice a section's bytes: milliseconds at the start).
struct OutputBlock {
  OutputBlock() = default;
  OutputBlock(const OutputBlock&) {}  // a copy is a block of its own, empty: one for each thread
  OutputBlock& operator=(const OutputBlock&) = delete;

  std::unique_ptr<uint8_t[]> bytes;
  size_t capacity = 0;
  // Makes room for at least `size` bytes; what the block held is then lost.
  void Reserve(size_t size) {
    if (capacity >= size) return;
    bytes.reset(new uint8_t[size]);
    capacity = size;
  }
};

// One section's output: held in its thread's block until the section's turn comes, then written.
class SectionOutput {
 public:
  // The block holds the output of the section's planned bytes; a section that grows beyond them
  // (with no fresh start for long) is written on as it is converted, in its turn.
  SectionOutput(SectionWork& work, size_t k, OutputBlock& block) : work_(work), k_(k), block_(block) {
    block_.Reserve(ConversionPass::MaxOutput(work.sections.sectionSize()));
  }
  // Room for `length` more bytes, what is held written first when the block has not that much
  // left; null once the turns were stopped or a write failed.
  uint8_t* Room(size_t length) {
    if (held_ + length > block_.capacity && !Flush()) return nullptr;
    return block_.bytes.get() + held_;
  }
  void Add(size_t length) { held_ += length; }
  // Waits for the section's turn, once; false when the turns were stopped.
  bool TakeTurn() { return inTurn_ || (inTurn_ = work_.turns.WaitFor(k_)); }
  // Writes what is held, in the section's turn; false once the turns were stopped or a write
  // failed (the turns are then stopped).
  bool Flush() {
    if (!TakeTurn()) return false;
    if (!work_.output.Write(block_.bytes.get(), held_)) {
      work_.writeFailed = true;
      work_.turns.Stop();
      return false;
    }
    held_ = 0;
    return true;
  }

 private:
  SectionWork& work_;
  size_t k_;
  OutputBlock& block_;
  size_t held_ = 0;
  bool inTurn_ = false;
};

// Converts section k with a pass of its own and writes its output in its turn, then ends the
// turn. False when nothing after it is to be converted (a NUL, a failure, the turns stopped).
bool ConvertSection(SectionWork& work, size_t k, std::vector<uint8_t>& input, OutputBlock& block) {
  SectionOutput out(work, k, block);
  ConversionPass pass(work.kind);
  uint64_t nulAt = 0, readTo = 0;
  bool stopped = false;
  const bool read = work.sections.ReadSection(k, input, [&](const uint8_t* data, size_t length, uint64_t after) {
    uint8_t* room = out.Room(ConversionPass::MaxOutput(length));
    if (room == nullptr) return !(stopped = true);
    const FeedResult result = pass.Feed(data, length, room);
    out.Add(result.written);
    nulAt = after - length + result.consumed - 1;
    readTo = after;
    return !pass.ended();
  });
  const int readError = read ? 0 : (errno != 0 ? errno : EIO);  // before the wait changes errno
  if (stopped || !out.TakeTurn()) return false;
  if (!read) {
    work.readError = readError;
    work.turns.Stop();
    return false;
  }
  if (!out.Flush()) return false;
  work.sections.Consumed(readTo);
  if (pass.ended()) {
    if (work.sections.HasBytesAfter(nulAt + 1)) ReportNulEnd(nulAt - work.sections.start());
    work.turns.Stop();
    return false;
  }
  work.turns.Pass();
  return true;
}

// Converts a large regular file section by section on several threads, each writing its
// section's output in turn. Returns the exit code; the output is then still to be committed.
int ConvertSections(PassKind kind, FileSections& sections, const char* inputName, Output& output) {
  SectionWork work{kind, sections, output, {}};
  RunSections(sections.count(), kSectionThreads, work.turns,
              [&work, input = std::vector<uint8_t>(), block = OutputBlock()](size_t k) mutable {
                return ConvertSection(work, k, input, block);
              });
  if (work.writeFailed) return kExitFailure;
  if (work.readError != 0) {
    errno = work.readError;
    ReportFileError("cannot read", inputName);
    return kExitFailure;
  }
  return 0;
}

// Runs the pass from input to output in pieces: this thread converts each piece while a second
// one writes the pieces before, from a ring of output blocks; a large regular file is converted
// by sections on several threads instead. Returns the exit code; the output is then still to be
// committed.
int ConvertStream(PassKind kind, FILE* input, const char* inputName, Output& output) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // to standard output, written straight from the blocks
  if (const std::unique_ptr<FileSections> sections = FileSections::Of(input))
    return ConvertSections(kind, *sections, inputName, output);
  InputPieces pieces(input, false);
  BlockRelay converted(ConversionPass::MaxOutput(InputPieces::kPieceSize), kOutputBlocks);
  bool writeFailed = false;  // set by the writer before it stops the relay
  std::thread writer([&converted, &output, &writeFailed] {
    const uint8_t* bytes;
    size_t length;
    while (converted.Next(bytes, length)) {
      if (!output.Write(bytes, length)) {
        writeFailed = true;
        converted.Stop();
        return;
      }
      converted.Release();
    }
  });
  ConversionPass pass(kind);
  uint64_t offset = 0;
  const uint8_t* piece;
  size_t length;
  while (!pass.ended() && pieces.Next(piece, length)) {
    uint8_t* out = converted.Acquire();
    if (out == nullptr) break;  // the writer failed
    const FeedResult result = pass.Feed(piece, length, out);
    converted.Publish(result.written);
    if (pass.ended() && (result.consumed < length || pieces.Next(piece, length)))
      ReportNulEnd(offset + result.consumed - 1);
    offset += length;
  }
  converted.Close();
  writer.join();
  if (writeFailed) return kExitFailure;
  if (pieces.failed()) {
    ReportFileError("cannot read", inputName);
    return kExitFailure;
  }
  return 0;
}

}  // namespace

// `wrenna-cli convert SUBCOMMAND [IN [OUT]]`.
int RunConvertCommand(int argc, char** argv) {
  if (argc >= 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
    std::fputs(kUsageLine, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc < 1 || argc > 3) {
    std::fprintf(stderr, "wrenna-cli convert: %s\n%s%s", argc < 1 ? "no conversion given" : "too many arguments",
                 kUsageLine, kUsageMore);
    return kExitUsage;
  }
  const Conversion* conversion = nullptr;
  for (const Conversion& c : kConversions)
    if (std::strcmp(argv[0], c.name) == 0) conversion = &c;
  if (conversion == nullptr) {
    std::fprintf(stderr, "wrenna-cli convert: unknown conversion \"%s\"\n%s%s", argv[0], kUsageLine, kUsageMore);
    return kExitUsage;
  }
  const char* inPath = argc >= 2 ? argv[1] : nullptr;
  const char* outPath = argc >= 3 ? argv[2] : nullptr;
  if ((inPath != nullptr && inPath[0] == '\0') || (outPath != nullptr && outPath[0] == '\0')) {
    std::fprintf(stderr, "wrenna-cli convert: an empty file name\n%s%s", kUsageLine, kUsageMore);
    return kExitUsage;
  }

  FILE* input = stdin;
  if (IsStandardStream(inPath)) {
    UseBinaryMode(stdin);
    inPath = "standard input";
  } else if ((input = std::fopen(inPath, "rb")) == nullptr) {
    ReportFileError("cannot read", inPath);
    return kExitFailure;
  }
  Output output;
  int code = output.Open(outPath) ? ConvertStream(conversion->kind, input, inPath, output) : kExitFailure;
  if (input != stdin) std::fclose(input);  // closed first: OUT may be the same file as IN
  if (code == 0 && !output.Commit()) code = kExitFailure;
  return code;
}
