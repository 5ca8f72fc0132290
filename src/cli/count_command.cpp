// wrenna-cli count: the report the counter window draws, for a file or standard input.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "cli/block_relay.h"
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

// Counts the stream in pieces, which a second thread reads while this one counts the piece
// before; the text need not fit in memory. Reading stops at the NUL that ends the text, so an
// endless stream of NULs ends too.
counter::ManuscriptCount CountStream(std::FILE* in, const counter::CounterSettings& settings) {
  constexpr size_t kPieceSize = 1024 * 1024;  // as wrenna-cli convert reads
  std::setvbuf(in, nullptr, _IONBF, 0);       // each piece read straight into its block
  BlockRelay pieces(kPieceSize);
  std::thread reader([in, &pieces] {
    for (uint8_t* block; (block = pieces.Acquire()) != nullptr;) {
      const size_t got = std::fread(block, 1, kPieceSize, in);
      if (got == 0) break;
      const bool endsText = std::memchr(block, '\0', got) != nullptr;  // counted up to that NUL
      pieces.Publish(got);
      if (endsText) break;
    }
    pieces.Close();
  });
  counter::ManuscriptCounter counter(settings.cellsPerLine, settings.kinsokuSet);
  const uint8_t* bytes;
  size_t length;
  while (pieces.Next(bytes, length)) {
    counter.Feed(reinterpret_cast<const char*>(bytes), length);
    pieces.Release();
  }
  reader.join();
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
  const counter::ManuscriptCount count = CountStream(in, settings);
  const bool readFailed = std::ferror(in) != 0;
  CloseCounterInput(options, in);
  if (readFailed) {
    std::fprintf(stderr, "wrenna-cli count: cannot read %s\n", CounterInputName(options));
    return 1;
  }
  const std::string report =
      counter::ComposeManuscriptReport(settings.cellsPerLine, settings.linesPerSheet, settings.kinsokuSet, count);
  return WriteReport(report);
}
