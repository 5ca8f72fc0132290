// wrenna-cli count: the report the counter window draws, for a file or standard input.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/commands.h"
#include "core/counter/count.h"
#include "core/counter/profile.h"
#include "core/counter/settings.h"
#include "core/counter/texts.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace counter = wrenna::counter;
namespace texts = wrenna::counter::texts;

namespace {

const char kCountUsage[] =
    "usage: wrenna-cli count [--cells N] [--lines N] [--kinsoku TEXT] [--settings FILE] [IN]\n"
    "Prints the manuscript report (code page 932, CR LF) for IN, or standard input.\n"
    "Settings come from FILE, else COUNTER.INI in the current directory, else the defaults\n"
    "(20, 20, the default kinsoku set); --cells, --lines and --kinsoku (code page 932 bytes)\n"
    "override them.\n";

int UsageError(const char* message, const char* detail) {
  std::fprintf(stderr, "wrenna-cli count: %s%s\n%s", message, detail, kCountUsage);
  return 2;
}

// A whole number for --cells and --lines: an optional sign and decimal digits only.
bool ParseWholeNumber(const char* text, int32_t& number) {
  const char* digits = (*text == '+' || *text == '-') ? text + 1 : text;
  if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) return false;
  number = counter::ParseCounterNumber(text);
  return true;
}

struct CountOptions {
  const char* settingsFile = nullptr;  // null: COUNTER.INI here, if there is one
  const char* cells = nullptr;
  const char* lines = nullptr;
  const char* kinsoku = nullptr;
  const char* input = nullptr;         // null or "-": standard input
};

// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const char* path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The settings from the file by the editor's rules (a missing COUNTER.INI gives the defaults).
int LoadSettings(const CountOptions& options, counter::CounterSettings& settings) {
  std::string ini;
  if (options.settingsFile != nullptr && !ReadWholeFile(options.settingsFile, ini)) {
    std::fprintf(stderr, "wrenna-cli count: cannot read %s: %s\n", options.settingsFile, std::strerror(errno));
    return 1;
  }
  if (options.settingsFile == nullptr) ReadWholeFile("COUNTER.INI", ini);
  const std::string cells = counter::ReadProfileValue(ini, texts::kSection, texts::kCellsKey);
  const std::string lines = counter::ReadProfileValue(ini, texts::kSection, texts::kLinesKey);
  const std::string kinsoku = counter::ReadProfileValue(ini, texts::kSection, texts::kKinsokuKey);
  settings = counter::CounterSettingsFromValues(cells.c_str(), lines.c_str(), kinsoku.c_str());
  return 0;
}

// Applies the options that override the file; 2 on a malformed value.
int ApplyOverrides(const CountOptions& options, counter::CounterSettings& settings) {
  if (options.cells != nullptr && !ParseWholeNumber(options.cells, settings.cellsPerLine))
    return UsageError("--cells needs a whole number, not ", options.cells);
  if (options.lines != nullptr && !ParseWholeNumber(options.lines, settings.linesPerSheet))
    return UsageError("--lines needs a whole number, not ", options.lines);
  if (options.kinsoku != nullptr) {
    if (std::strlen(options.kinsoku) >= counter::kKinsokuSetSize)
      return UsageError("--kinsoku takes at most 255 bytes", "");
    std::strcpy(settings.kinsokuSet, options.kinsoku);
  }
  return 0;
}

// Counts the stream in pieces; the text need not fit in memory.
counter::ManuscriptCount CountStream(std::FILE* in, const counter::CounterSettings& settings) {
  counter::ManuscriptCounter count(settings.cellsPerLine, settings.kinsokuSet);
  static char piece[1 << 16];
  size_t got;
  while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) count.Feed(piece, got);
  return count.Finish();
}

}  // namespace

int RunCountCommand(int argc, char** argv) {
  CountOptions options;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    const char** target = std::strcmp(arg, "--cells") == 0     ? &options.cells
                          : std::strcmp(arg, "--lines") == 0   ? &options.lines
                          : std::strcmp(arg, "--kinsoku") == 0 ? &options.kinsoku
                          : std::strcmp(arg, "--settings") == 0 ? &options.settingsFile
                                                                : nullptr;
    if (target != nullptr) {
      if (i + 1 >= argc) return UsageError("missing value after ", arg);
      *target = argv[++i];
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(kCountUsage, stdout);
      return 0;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return UsageError("unknown option ", arg);
    } else if (options.input != nullptr) {
      return UsageError("more than one input: ", arg);
    } else {
      options.input = arg;
    }
  }

  counter::CounterSettings settings;
  if (int status = LoadSettings(options, settings)) return status;
  if (int status = ApplyOverrides(options, settings)) return status;

  const bool fromStdin = options.input == nullptr || std::strcmp(options.input, "-") == 0;
  std::FILE* in = fromStdin ? stdin : std::fopen(options.input, "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "wrenna-cli count: cannot open %s: %s\n", options.input, std::strerror(errno));
    return 1;
  }
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const counter::ManuscriptCount count = CountStream(in, settings);
  const bool readFailed = std::ferror(in) != 0;
  if (!fromStdin) std::fclose(in);
  if (readFailed) {
    std::fprintf(stderr, "wrenna-cli count: cannot read %s\n", fromStdin ? "standard input" : options.input);
    return 1;
  }
  const std::string report =
      counter::ComposeManuscriptReport(settings.cellsPerLine, settings.linesPerSheet, settings.kinsokuSet, count);
  std::fwrite(report.data(), 1, report.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
