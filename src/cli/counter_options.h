#pragma once
// The options that `count` and `layout` share: the settings file, the three overrides and the
// input, read by the editor's rules.
#include <cstdio>

#include "core/counter/settings.h"

struct CounterOptions {
  const char* settingsFile = nullptr;  // null: COUNTER.INI here, if there is one
  const char* cells = nullptr;
  const char* lines = nullptr;
  const char* kinsoku = nullptr;
  const char* input = nullptr;  // null or "-": standard input
};

// Reads the arguments into options and the settings they give. Returns -1 when the command
// should go on, or the exit code to end with: 0 after --help (usage printed), 1 when a settings
// file cannot be read, 2 on a wrong command line (message and usage on standard error).
int ParseCounterOptions(const char* command, const char* usage, int argc, char** argv, CounterOptions& options,
                        wrenna::counter::CounterSettings& settings);

// Opens the input in binary mode (standard input for none or "-"), with standard output binary
// too; null with a message on standard error when the file cannot be opened.
std::FILE* OpenCounterInput(const char* command, const CounterOptions& options);
// Closes an input that OpenCounterInput opened (standard input stays open).
void CloseCounterInput(const CounterOptions& options, std::FILE* in);
// The input's name for messages.
const char* CounterInputName(const CounterOptions& options);
