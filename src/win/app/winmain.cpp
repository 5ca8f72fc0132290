#include <windows.h>

#include "win/app/app.h"

// The program entry: start-up, then the one message loop. Only the instance is read.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (!StartApplication(instance)) return 0;
  return RunMessageLoop();
}
