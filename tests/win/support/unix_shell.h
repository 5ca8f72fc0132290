#pragma once
// Unix programs from the window tests: Wine starts ELF programs through CreateProcess, but gives
// no process handle that can be waited on, so a script that is waited for marks its end with a file.
#include <windows.h>

#include <string>

struct UnixRun {
  int status = -1;     // the script's exit status; -1 when it could not start or did not finish
  std::string output;  // what it wrote, standard output and standard error together
};

// Starts /bin/sh with the script and does not wait for it; false when it could not start.
bool StartUnix(const std::string& script);
// Runs the script (with LC_ALL=C) and waits for it, up to timeoutMs.
UnixRun RunUnix(const std::string& script, DWORD timeoutMs = 30000);
// The Windows name of a Unix path (drive Z: is the root).
std::string WindowsPath(std::string unixPath);
