#include "cli/interrupts.h"

#include <csignal>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// The file an interruption removes, written only while interruptions are held or not yet handled.
char g_path[4096];
volatile std::sig_atomic_t g_hasPath = 0;

#ifdef _WIN32
volatile LONG g_held = 0;  // InterruptsHeld guards alive

constexpr UINT kInterruptedExit = 130;  // as a shell reports a process ended by Ctrl+C

// Runs on a thread of its own: waits out a replacement, removes the file (it is open shared for
// deleting, so it goes when the process ends) and ends the process.
BOOL WINAPI OnConsoleEvent(DWORD) {
  while (g_held > 0) Sleep(5);
  RemoveInterruptFile();
  ExitProcess(kInterruptedExit);
}

void InstallHandlers() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
sigset_t g_heldBefore;  // the mask to restore when the outermost guard goes
int g_held = 0;

void OnSignal(int signal) {
  RemoveInterruptFile();
  std::signal(signal, SIG_DFL);
  raise(signal);  // delivered with the default action once this handler returns
}

void InstallHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (const int signal : kSignals) {
    struct sigaction before;
    // A signal ignored from the start (nohup, a background job of a script) stays ignored.
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}
#endif

}  // namespace

void RemoveInterruptFile() {
#ifdef _WIN32
  if (g_hasPath) DeleteFileA(g_path);
#else
  if (g_hasPath) unlink(g_path);
#endif
}

void RemoveOnInterrupt(const std::string& path) {
  static bool installed = false;
  if (!installed) InstallHandlers();
  installed = true;
  g_hasPath = 0;
  if (path.empty() || path.size() >= sizeof g_path) return;
  std::memcpy(g_path, path.c_str(), path.size() + 1);
  g_hasPath = 1;
}

#ifdef _WIN32
InterruptsHeld::InterruptsHeld() { InterlockedIncrement(&g_held); }
InterruptsHeld::~InterruptsHeld() { InterlockedDecrement(&g_held); }
#else
InterruptsHeld::InterruptsHeld() {
  sigset_t held, before;
  sigemptyset(&held);
  for (const int signal : kSignals) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &before);
  if (g_held++ == 0) g_heldBefore = before;
}
InterruptsHeld::~InterruptsHeld() {
  if (--g_held == 0) sigprocmask(SIG_SETMASK, &g_heldBefore, nullptr);
}
#endif
