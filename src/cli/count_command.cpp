// wrenna-cli count: the report the counter window draws, for a file or standard input.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/counter_options.h"
#include "cli/file_sections.h"
#include "cli/input_pieces.h"
#include "core/counter/count.h"

namespace counter = wrenna::counter;

namespace {

const char kCountUsage[] =
    "usage: wrenna-cli count [--cells N] [--lines N] [--kinsoku TEXT] [--settings FILE] [IN]\n"
    "Prints the manuscript report (code page 932, CR LF) for IN, or standard input.\n"
    "Settings come from FILE, else COUNTER.INI in the current directory, else the defaults\n"
    "(20, 20, the default kinsoku set); --cells, --lines and --kinsoku (code page 932 bytes)\n"
    "override them.\n";

// What the threads counting the sections of a file share: the count of the sections whose turn
// has come, and whether a read failed (set in a section's turn, read once the threads ended).
struct SectionCount {
  const FileSections& sections;
  const counter::CounterSettings& settings;
  counter::ManuscriptCounter total;
  SectionTurns turns;
  bool readFailed = false;
};

// Counts section k with a count of its own and joins it to the total in its turn. False when
// nothing after it is to be counted (the terminator, a failure, the turns stopped).
bool CountSection(SectionCount& work, size_t k, std::vector<uint8_t>& input) {
  counter::ManuscriptCounter count(work.settings.cellsPerLine, work.settings.kinsokuSet);
  const bool read = work.sections.ReadSection(k, input, [&count](const uint8_t* data, size_t length, uint64_t) {
    count.Feed(reinterpret_cast<const char*>(data), length);
    return !count.ended();
  });
  if (!work.turns.WaitFor(k)) return false;
  work.readFailed = !read;
  work.total.Append(count);
  if (!read || work.total.ended()) {
    work.turns.Stop();
    return false;
  }
  work.turns.Pass();
  return true;
}

// Counts a large regular file section by section on several threads.
counter::ManuscriptCount CountSections(const FileSections& sections, const counter::CounterSettings& settings,
                                       bool& readFailed) {
  SectionCount work{sections, settings, {settings.cellsPerLine, settings.kinsokuSet}, {}};
  RunSections(sections.count(), kSectionThreads, work.turns,
              [&work, input = std::vector<uint8_t>()](size_t k) mutable { return CountSection(work, k, input); });
  readFailed = work.readFailed;
  return work.total.Finish();
}

// Counts the stream in pieces (InputPieces); the text need not fit in memory. Reading stops at
// the NUL that ends the text, so an endless stream of NULs ends too. A large regular file is
// counted by sections on several threads.
counter::ManuscriptCount CountStream(std::FILE* in, const counter::CounterSettings& settings, bool& readFailed) {
  if (const std::unique_ptr<FileSections> sections = FileSections::Of(in))
    return CountSections(*sections, settings, readFailed);
  InputPieces pieces(in, true);
  counter::ManuscriptCounter counter(settings.cellsPerLine, settings.kinsokuSet);
  const uint8_t* bytes;
  size_t length;
  while (pieces.Next(bytes, length)) counter.Feed(reinterpret_cast<const char*>(bytes), length);
  readFailed = pieces.failed();
  return counter.Finish();
}

// Writes the report to standard output; 1 with a message when it did not all go out.
int WriteReport(const std::string& report) {
  errno = 0;
  const bool written = std::fwrite(report.data(), 1, report.size(), stdout) == report.size();
  if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "wrenna-cli count: cannot write the report: %s\n",
               errno != 0 ? std::strerror(errno) : "write error");
  return 1;
}

}  // namespace

int RunCountCommand(int argc, char** argv) {
  CounterOptions options;
  counter::CounterSettings settings;
  if (int status = ParseCounterOptions("count", kCountUsage, argc, argv, options, settings); status >= 0) return status;
  std::FILE* in = OpenCounterInput("count", options);
  if (in == nullptr) return 1;
  bool readFailed = false;
  const counter::ManuscriptCount count = CountStream(in, settings, readFailed);
  CloseCounterInput(options, in);
  if (readFailed) {
    std::fprintf(stderr, "wrenna-cli count: cannot read %s\n", CounterInputName(options));
    return 1;
  }
  const std::string report =
      counter::ComposeManuscriptReport(settings.cellsPerLine, settings.linesPerSheet, settings.kinsokuSet, count);
  return WriteReport(report);
}
