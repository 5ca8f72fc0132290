/*
 * Builds the counter settings in layers: the arguments are collected, the settings file is read,
 * then the overrides are laid on top, so an override wins wherever it stands on the line. The
 * steps return -1 to go on or an exit code, which is passed up unchanged. The options keep
 * pointers into argv, which must outlive them. The input functions open, name and close the stream
 * by the same test of its name.
 */
#include "cli/counter_options.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/standard_streams.h"
#include "core/counter/profile.h"
#include "core/counter/texts.h"

namespace counter = wrenna::counter;
namespace texts = wrenna::counter::texts;

namespace {

// Returns 2 so that a caller can report and leave in one statement; detail follows message
// directly, so a message that takes one ends in a space.
int UsageError(const char* command, const char* usage, const char* message, const char* detail) {
  std::fprintf(stderr, "wrenna-cli %s: %s%s\n%s", command, message, detail, usage);
  return 2;
}

// A whole number for --cells and --lines: an optional sign and decimal digits only.
bool ParseWholeNumber(const char* text, int32_t& number) {
  const char* digits = (*text == '+' || *text == '-') ? text + 1 : text;
  // The empty case needs its own test: for "-" alone both lengths are 0 and would match. "-12"
  // passes with 2 and 2, "12a" fails with 2 and 3.
  if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) return false;
  number = counter::ParseCounterNumber(text);
  return true;
}

// How reading a settings file went.
enum class FileRead { kRead, kMissing, kFailed };

// Reads a whole file into contents; kMissing (errno ENOENT) when there is no file of that name,
// kFailed (errno set) when it cannot be opened or read, a folder included.
FileRead ReadWholeFile(const char* path, std::string& contents) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return errno == ENOENT ? FileRead::kMissing : FileRead::kFailed;
  // The error is kept aside because fclose may change errno, which the caller prints.
  const int error = ReadAll(file, contents) ? 0 : errno;
  std::fclose(file);
  if (error == 0) return FileRead::kRead;
  errno = error;
  return FileRead::kFailed;
}

// The settings from the file by the editor's rules (a missing COUNTER.INI gives the defaults;
// a named file that is missing, or any that cannot be read, a folder included, is an error).
int LoadSettings(const char* command, const CounterOptions& options, counter::CounterSettings& settings) {
  std::string ini;
  const char* path = options.settingsFile != nullptr ? options.settingsFile : "COUNTER.INI";
  const FileRead read = ReadWholeFile(path, ini);
  // A missing COUNTER.INI goes on with ini empty, so the lookups below run on empty text.
  if (read == FileRead::kFailed || (read == FileRead::kMissing && options.settingsFile != nullptr)) {
    std::fprintf(stderr, "wrenna-cli %s: cannot read %s: %s\n", command, path, std::strerror(errno));
    return 1;
  }
  const std::string cells = counter::ReadProfileValue(ini, texts::kSection, texts::kCellsKey);
  const std::string lines = counter::ReadProfileValue(ini, texts::kSection, texts::kLinesKey);
  const std::string kinsoku = counter::ReadProfileValue(ini, texts::kSection, texts::kKinsokuKey);
  settings = counter::CounterSettingsFromValues(cells.c_str(), lines.c_str(), kinsoku.c_str());
  return -1;
}

// Applies the options that override the file; 2 on a malformed value.
int ApplyOverrides(const char* command, const char* usage, const CounterOptions& options,
                   counter::CounterSettings& settings) {
  if (options.cells != nullptr && !ParseWholeNumber(options.cells, settings.cellsPerLine))
    return UsageError(command, usage, "--cells needs a whole number, not ", options.cells);
  if (options.lines != nullptr && !ParseWholeNumber(options.lines, settings.linesPerSheet))
    return UsageError(command, usage, "--lines needs a whole number, not ", options.lines);
  if (options.kinsoku != nullptr) {
    // A length equal to kKinsokuSetSize is refused too, since strcpy also writes the closing NUL.
    if (std::strlen(options.kinsoku) >= counter::kKinsokuSetSize)
      return UsageError(command, usage, "--kinsoku takes at most 255 bytes", "");
    std::strcpy(settings.kinsokuSet, options.kinsoku);
  }
  return -1;
}

}  // namespace

int ParseCounterOptions(const char* command, const char* usage, int argc, char** argv, CounterOptions& options,
                        counter::CounterSettings& settings) {
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    // Points at the field the option fills, so one branch stores all four values. A repeated
    // option overwrites the earlier one, and the value is taken as it stands, so "--cells -5"
    // passes -5 on.
    const char** target = std::strcmp(arg, "--cells") == 0      ? &options.cells
                          : std::strcmp(arg, "--lines") == 0    ? &options.lines
                          : std::strcmp(arg, "--kinsoku") == 0  ? &options.kinsoku
                          : std::strcmp(arg, "--settings") == 0 ? &options.settingsFile
                                                                : nullptr;
    if (target != nullptr) {
      if (i + 1 >= argc) return UsageError(command, usage, "missing value after ", arg);
      *target = argv[++i];
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(usage, stdout);
      // Ends before any settings file is read, so help works even when that file is unreadable.
      return 0;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      // A lone "-" has the NUL as its second byte, so it passes this branch and becomes the input.
      return UsageError(command, usage, "unknown option ", arg);
    } else if (options.input != nullptr) {
      return UsageError(command, usage, "more than one input: ", arg);
    } else {
      options.input = arg;
    }
  }
  // Must come before the overrides, because it assigns the whole settings and would wipe them.
  const int status = LoadSettings(command, options, settings);
  return status >= 0 ? status : ApplyOverrides(command, usage, options, settings);
}

std::FILE* OpenCounterInput(const char* command, const CounterOptions& options) {
  // The test comes first so that a null input never reaches fopen.
  std::FILE* in = IsStandardStream(options.input) ? stdin : std::fopen(options.input, "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "wrenna-cli %s: cannot open %s: %s\n", command, options.input, std::strerror(errno));
    return nullptr;
  }
  UseBinaryMode(stdin);
  UseBinaryMode(stdout);
  return in;
}

// Repeats the test made on opening, so options.input must not change in between.
void CloseCounterInput(const CounterOptions& options, std::FILE* in) {
  if (!IsStandardStream(options.input)) std::fclose(in);
}

const char* CounterInputName(const CounterOptions& options) {
  return IsStandardStream(options.input) ? "standard input" : options.input;
}
