/*
 * Runs shell scripts from a Windows process and collects their result through files. RunUnix wraps
 * the script so that it leaves its output and exit status under /tmp, starts it with StartUnix,
 * polls for the status file, then reads and deletes both.
 */
#include "support/unix_shell.h"

#include <algorithm>
#include <cstdlib>

#include "support/modal.h"

bool StartUnix(const std::string& script) {
  std::string command = "/bin/sh -c \"" + script + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
  return true;
}

UnixRun RunUnix(const std::string& script, DWORD timeoutMs) {
  static int counter = 0;
  // The process id and the counter keep the files of different runs apart.
  const std::string marker =
      "/tmp/wrenna-unix-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  UnixRun run;
  // The status file appears whole (written aside, then renamed) only once the script has ended.
  if (!StartUnix("LC_ALL=C; export LC_ALL; ( " + script + " ) >" + marker + ".out 2>&1; echo $? > " + marker +
                 ".part; mv " + marker + ".part " + marker))
    return run;
  const std::string status = WindowsPath(marker), output = WindowsPath(marker + ".out");
  const DWORD start = GetTickCount();
  while (!FileExists(status)) {
    // The unsigned difference stays right when the tick count wraps; on a timeout the status is
    // still -1 and the output empty.
    if (GetTickCount() - start > timeoutMs) return run;
    Sleep(5);
  }
  const std::string code = ReadFileBytes(status);
  run.status = code.empty() ? -1 : std::atoi(code.c_str());
  run.output = ReadFileBytes(output);
  DeleteFileA(status.c_str());
  DeleteFileA(output.c_str());
  return run;
}

std::string WindowsPath(std::string unixPath) {
  // For example, /tmp/a becomes Z:\tmp\a.
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}
