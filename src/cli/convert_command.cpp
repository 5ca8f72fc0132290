#include <cstdio>

#include "cli/commands.h"

int RunConvertCommand(int, char**) {
  std::fputs("wrenna-cli: convert is not available yet\n", stderr);
  return 2;
}
