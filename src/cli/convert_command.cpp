// wrenna-cli convert: the editor's four conversion passes on a file or a pipe, as raw bytes, in
// pieces, for input of any size. OUT is written under a temporary name in its own folder and
// renamed at the end, so that no half-written file is ever left under OUT's name.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "cli/commands.h"
#include "core/convert/conversion_pass.h"

namespace {

using wrenna::convert::ConversionPass;
using wrenna::convert::FeedResult;
using wrenna::convert::PassKind;

constexpr size_t kPieceSize = 64 * 1024;  // bytes read at a time
constexpr int kExitFailure = 1;           // a file could not be read or written
constexpr int kExitUsage = 2;             // the command line was wrong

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

bool IsStandardStream(const char* path) { return path == nullptr || std::strcmp(path, "-") == 0; }

// Puts a standard stream into binary mode, so that Windows changes no line end.
void UseBinaryMode(FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

// Prints "wrenna-cli convert: WHAT PATH: REASON" for the last failed call.
void ReportFileError(const char* what, const char* path) {
  std::fprintf(stderr, "wrenna-cli convert: %s %s: %s\n", what, path, std::strerror(errno));
}

// The output: standard output, or a new temporary file beside OUT that Commit renames to OUT.
// Until Commit succeeds OUT is untouched; a destroyed output that was not committed removes its
// temporary file.
class Output {
 public:
  ~Output() { Discard(); }

  // Opens standard output, or a temporary file in OUT's folder. False (reported) on failure.
  bool Open(const char* path) {
    if (IsStandardStream(path)) {
      UseBinaryMode(stdout);
      stream_ = stdout;
      return true;
    }
    target_ = path;
    for (int attempt = 0; attempt < 100 && stream_ == nullptr; ++attempt) {
      temporary_ = target_ + ".wrenna-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
      const int fd = CreateNew(temporary_.c_str());
      if (fd < 0) {
        if (errno == EEXIST) continue;
        break;
      }
      KeepModeOf(fd, path);
      stream_ = OpenStream(fd);
    }
    if (stream_ == nullptr) {
      ReportFileError("cannot write", path);
      temporary_.clear();
      return false;
    }
    return true;
  }

  // Writes the bytes. False (reported) on failure.
  bool Write(const uint8_t* bytes, size_t length) {
    if (length == 0 || std::fwrite(bytes, 1, length, stream_) == length) return true;
    ReportFileError("cannot write", Name());
    return false;
  }

  // Flushes and closes the output and gives the file its name. False (reported) on failure.
  bool Commit() {
    if (target_.empty()) {
      if (std::fflush(stream_) == 0) return true;
      ReportFileError("cannot write", Name());
      return false;
    }
    FILE* stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0 || !ReplaceFile(temporary_.c_str(), target_.c_str())) {
      ReportFileError("cannot write", target_.c_str());
      Discard();
      return false;
    }
    temporary_.clear();
    return true;
  }

 private:
  const char* Name() const { return target_.empty() ? "standard output" : target_.c_str(); }

  void Discard() {
    if (stream_ != nullptr && !target_.empty()) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
  }

  static long ProcessId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
  }

  // Creates the file, failing when it exists already; a descriptor, or -1 with errno.
  static int CreateNew(const char* name) {
#ifdef _WIN32
    return _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
#endif
  }

  // Gives the new file the permissions of the file it replaces, if there is one.
  static void KeepModeOf(int fd, const char* path) {
#ifndef _WIN32
    struct stat existing;
    if (stat(path, &existing) == 0) fchmod(fd, existing.st_mode & 07777);
#else
    (void)fd;
    (void)path;
#endif
  }

  static FILE* OpenStream(int fd) {
#ifdef _WIN32
    FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) _close(fd);
#else
    FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) close(fd);
#endif
    return stream;
  }

  // Renames from to to, replacing to if it exists.
  static bool ReplaceFile(const char* from, const char* to) {
#ifdef _WIN32
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return true;
    errno = EACCES;
    return false;
#else
    return std::rename(from, to) == 0;
#endif
  }

  FILE* stream_ = nullptr;
  std::string target_;     // OUT; empty for standard output
  std::string temporary_;  // the file being written; empty once renamed or removed
};

// Runs the pass from input to output in pieces. Returns the exit code; the output is then still
// to be committed.
int ConvertStream(PassKind kind, FILE* input, const char* inputName, Output& output) {
  std::vector<uint8_t> piece(kPieceSize), converted(ConversionPass::MaxOutput(kPieceSize));
  ConversionPass pass(kind);
  uint64_t offset = 0;
  while (!pass.ended()) {
    const size_t length = std::fread(piece.data(), 1, piece.size(), input);
    if (length == 0) break;
    const FeedResult result = pass.Feed(piece.data(), length, converted.data());
    if (!output.Write(converted.data(), result.written)) return kExitFailure;
    if (pass.ended() && (result.consumed < length || std::fgetc(input) != EOF)) {
      std::fprintf(stderr,
                   "wrenna-cli convert: the NUL byte at offset %llu ends the text; the input after it "
                   "was not converted\n",
                   static_cast<unsigned long long>(offset + result.consumed - 1));
    }
    offset += length;
  }
  if (std::ferror(input)) {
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
