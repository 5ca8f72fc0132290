/*
 * Runs the program inside the test process and tears it down far enough to start again in the next
 * test. SetUp points the program at the temporary folder before starting it; TearDown closes the
 * window, unregisters the classes and resets the state, in that order. The helpers use
 * SendMessageA, so a message has been handled when they return.
 */
#include "support/app_fixture.h"

#include "win/app/commands.h"
#include "win/app/files.h"
#include "win/app/kept_folder.h"
#include "win/app/main_window.h"
#include "win/app/open_dialog.h"
#include "win/app/recovery.h"
#include "win/counter/counter_window.h"
#include "win/counter/preview_window.h"
#include "win/counter/settings_editor.h"
#include "win/edit/find.h"
#include "win/edit/font.h"
#include "win/text/text_view.h"

void AppTest::SetUp() {
  g_keptRoot = kept.path();
  ASSERT_EQ(1, StartApplication(GetModuleHandleA(nullptr)));
  PumpMessages();
}

void AppTest::TearDown() {
  // A test may have closed the window itself, so the handle is checked first.
  if (g_main.window != nullptr && IsWindow(g_main.window)) SendMessageA(g_main.window, WM_CLOSE, 0, 0);
  PumpMessages();
  // Lets several tests share one process (scripts/wintest.sh): the classes are registered anew.
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // UnregisterClassA fails while a window of the class exists, so this has to follow the close.
  for (const char* name : {kMainWindowClassName, kCounterWindowClassName, kSettingsEditorClassName,
                           kManuscriptPreviewClassName, kTextViewClassName})
    UnregisterClassA(name, instance);
  // The program's process-wide state, subsystem by subsystem, as a fresh process has it.
  ResetMainWindowState();
  ResetFileState();
  ResetOpenDialogState();
  ResetFindState();
  ResetFontState();
  ResetRecoveryState();
  g_keptRoot.clear();
}

std::string AppTest::DocumentText() {
  const int length = static_cast<int>(SendMessageA(g_main.edit, WM_GETTEXTLENGTH, 0, 0));
  // WM_GETTEXT takes a size with the terminating NUL but returns a count without it: 5 bytes of
  // text need a buffer of 6 and give 5.
  std::string text(length + 1, '\0');
  const int got =
      static_cast<int>(SendMessageA(g_main.edit, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
  text.resize(got);
  return text;
}

void AppTest::SetDocumentText(const std::string& bytes) {
  SendMessageA(g_main.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
}

std::string AppTest::Title() { return WindowText(g_main.window); }

void AppTest::Command(int command) { SendMessageA(g_main.window, WM_COMMAND, command, 0); }

void AppTest::SaveCounterSettings(const std::string& text) {
  Command(kCmdCounterSettings);
  SetWindowTextA(CounterSettingsEdit(), text.c_str());
  PumpMessages();
  SendMessageA(CounterSettingsWindow(), WM_COMMAND, kCmdSaveCounterSettings, 0);
}
