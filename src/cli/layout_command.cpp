// wrenna-cli layout: the manuscript sheets as text, laid out as the preview shows them.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/counter_options.h"
#include "cli/standard_streams.h"
#include "core/counter/layout.h"

namespace counter = wrenna::counter;

namespace {

const char kLayoutUsage[] =
    "usage: wrenna-cli layout [--cells N] [--lines N] [--kinsoku TEXT] [--settings FILE] [IN]\n"
    "Prints the manuscript lines of IN, or standard input (code page 932, CR LF): one manuscript\n"
    "line per output line, a hanging character after the line's last cell, a line holding only\n"
    "a form feed between sheets. The settings are those of `wrenna-cli count`.\n";

// The text writer that hands its output to standard output after every source line.
class StreamingWriter : public counter::LayoutTextWriter {
 public:
  StreamingWriter(const char* text, const counter::CounterSettings& settings, std::string& out)
      : LayoutTextWriter(text, settings.cellsPerLine, settings.linesPerSheet, out), out_(out) {}
  void SourceLine(const counter::PlacedCharacter* characters, size_t count) override {
    LayoutTextWriter::SourceLine(characters, count);
    if (out_.size() >= (1u << 16)) Flush();
  }
  void Flush() {
    std::fwrite(out_.data(), 1, out_.size(), stdout);
    out_.clear();
  }

 private:
  std::string& out_;
};

}  // namespace

int RunLayoutCommand(int argc, char** argv) {
  CounterOptions options;
  counter::CounterSettings settings;
  if (int status = ParseCounterOptions("layout", kLayoutUsage, argc, argv, options, settings); status >= 0)
    return status;
  std::FILE* in = OpenCounterInput("layout", options);
  if (in == nullptr) return 1;
  // The layout needs the text's bytes to print them: the input is read whole.
  std::string text;
  const bool readFailed = !ReadAll(in, text);
  CloseCounterInput(options, in);
  if (readFailed) {
    std::fprintf(stderr, "wrenna-cli layout: cannot read %s\n", CounterInputName(options));
    return 1;
  }
  std::string out;
  StreamingWriter writer(text.c_str(), settings, out);
  const counter::ManuscriptCount count =
      counter::LayOutManuscript(text.data(), text.size(), settings.cellsPerLine, settings.kinsokuSet, writer);
  writer.Finish(count.lines);
  writer.Flush();
  return std::fflush(stdout) == 0 ? 0 : 1;
}
