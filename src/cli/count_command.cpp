// wrenna-cli count: the report the counter window draws, for a file or standard input.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/counter_options.h"
#include "core/counter/count.h"

namespace counter = wrenna::counter;

namespace {

const char kCountUsage[] =
    "usage: wrenna-cli count [--cells N] [--lines N] [--kinsoku TEXT] [--settings FILE] [IN]\n"
    "Prints the manuscript report (code page 932, CR LF) for IN, or standard input.\n"
    "Settings come from FILE, else COUNTER.INI in the current directory, else the defaults\n"
    "(20, 20, the default kinsoku set); --cells, --lines and --kinsoku (code page 932 bytes)\n"
    "override them.\n";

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
  CounterOptions options;
  counter::CounterSettings settings;
  if (int status = ParseCounterOptions("count", kCountUsage, argc, argv, options, settings); status >= 0) return status;
  std::FILE* in = OpenCounterInput("count", options);
  if (in == nullptr) return 1;
  const counter::ManuscriptCount count = CountStream(in, settings);
  const bool readFailed = std::ferror(in) != 0;
  CloseCounterInput(options, in);
  if (readFailed) {
    std::fprintf(stderr, "wrenna-cli count: cannot read %s\n", CounterInputName(options));
    return 1;
  }
  const std::string report =
      counter::ComposeManuscriptReport(settings.cellsPerLine, settings.linesPerSheet, settings.kinsokuSet, count);
  std::fwrite(report.data(), 1, report.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
