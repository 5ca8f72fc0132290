#pragma once
// The subcommands of wrenna-cli. Each takes the arguments after its name and returns the exit code.

int RunConvertCommand(int argc, char** argv);
int RunCountCommand(int argc, char** argv);
int RunLayoutCommand(int argc, char** argv);
