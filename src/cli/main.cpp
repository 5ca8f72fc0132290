/*
 * Picks the command by the first argument and ends with the status that command returns; a missing
 * or unknown command prints the usage on standard error and gives 2.
 */
#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace {

const char kUsage[] =
    "usage: wrenna-cli convert to-crlf|to-lf|euc-to-sjis|sjis-to-euc [IN [OUT]]\n"
    "       wrenna-cli count [--cells N] [--lines N] [--kinsoku TEXT] [--settings FILE] [IN]\n"
    "       wrenna-cli layout [--cells N] [--lines N] [--kinsoku TEXT] [--settings FILE] [IN]\n"
    "       wrenna-cli --help\n";

}  // namespace

// wrenna-cli: the editor's conversions, manuscript count and layout on files and pipes.
int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A command sees only what follows its name: for `wrenna-cli count a.txt` argc is 3 here, so the
  // command gets 1 and an argv that begins at a.txt.
  if (argc >= 2 && std::strcmp(argv[1], "convert") == 0) return RunConvertCommand(argc - 2, argv + 2);
  if (argc >= 2 && std::strcmp(argv[1], "count") == 0) return RunCountCommand(argc - 2, argv + 2);
  if (argc >= 2 && std::strcmp(argv[1], "layout") == 0) return RunLayoutCommand(argc - 2, argv + 2);
  std::fprintf(stderr, "wrenna-cli: %s\n%s", argc >= 2 ? "unknown command" : "no command given", kUsage);
  return 2;
}
