#include <cstdio>

#include "cli/commands.h"

int RunCountCommand(int, char**) {
  std::fputs("wrenna-cli: count is not available yet\n", stderr);
  return 2;
}
