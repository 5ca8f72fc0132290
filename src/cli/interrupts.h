#pragma once
// wrenna-cli's interruptions: Ctrl+C, SIGTERM and SIGHUP (on Windows the console's Ctrl+C,
// Ctrl+Break and close events, exit code 130) remove the temporary file of a save in progress
// before the process ends as it would have; a replacement in progress finishes first. (Wine ends
// a Windows program on SIGTERM and SIGHUP at once, as a kill: the next run removes the left-over.)
#include <string>

// Makes an interruption remove the file at path first (an empty path: nothing). The handlers
// are installed on the first call.
void RemoveOnInterrupt(const std::string& path);

// Removes the file that an interruption would remove, at once; safe in a signal handler.
void RemoveInterruptFile();

// While one lives, an interruption waits; it takes effect when the guard goes.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};
