#include "win/app/main_window.h"

#include <iterator>

#include "core/app/texts.h"
#include "win/app/app.h"
#include "win/app/commands.h"
#include "win/app/files.h"
#include "win/app/recovery.h"
#include "win/convert/convert_frame.h"
#include "win/counter/counter_window.h"
#include "win/counter/preview_window.h"
#include "win/counter/settings.h"
#include "win/counter/settings_editor.h"
#include "win/edit/find.h"
#include "win/edit/font.h"
#include "win/edit/print.h"
#include "win/text/text_view.h"

namespace {

// Sends one of the edit messages to the main edit control; its result is not used.
void SendToEdit(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  SendMessageA(g_main.edit, message, wParam, lParam);
}

// A conversion command: wait cursor, the routine, the memory box on failure, arrow cursor. The
// converted text is a change of the document (setting it anew clears the control's flag).
void RunConversion(int (*convert)(HWND)) {
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  if (convert(g_main.edit) == 0) {
    MessageBoxA(g_main.window, wrenna::texts::kMemoryFailure, nullptr, MB_OK);
  } else {
    SendToEdit(EM_SETMODIFY, TRUE);
    NoteDocumentChanged();
  }
  InvalidateCounterViews();  // a whole new text tells no EN_CHANGE
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void CommandPrint() {
  if (PrintDocument(g_main.instance, g_main.window, g_main.edit, g_files.title) == 0)
    ShowNamedWarning(g_main.window, wrenna::texts::kCouldNotPrint, g_files.title);
}

void CommandFont() {
  if (ChooseEditFont(g_main.edit)) ApplyChosenFont(g_main.edit);
}

struct CommandAction {
  Command command;
  void (*run)();
};

// The whole command table: one row per menu command.
constexpr CommandAction kCommandTable[] = {
    {kCmdSave, [] { CommandSave(); }},
    {kCmdSaveAs, [] { CommandSaveAs(); }},
    {kCmdLoad,
     [] {
       LoadKeepingRecoveryCopy();
       InvalidateCounterViews();
     }},
    {kCmdPrint, [] { CommandPrint(); }},
    {kCmdUndo, [] { SendToEdit(WM_UNDO); }},
    {kCmdCut, [] { SendToEdit(WM_CUT); }},
    {kCmdCopy, [] { SendToEdit(WM_COPY); }},
    {kCmdPaste, [] { SendToEdit(WM_PASTE); }},
    {kCmdClear, [] { SendToEdit(WM_CLEAR); }},
    {kCmdSelectAll, [] { SendToEdit(EM_SETSEL, 0, -1); }},
    {kCmdFind, [] { CommandFind(); }},
    {kCmdFindNext, [] { CommandFindNext(); }},
    {kCmdReplace, [] { CommandReplace(); }},
    {kCmdFont, [] { CommandFont(); }},
    {kCmdExit, [] { SendMessageA(g_main.window, WM_CLOSE, 0, 0); }},
    {kCmdCounterSettings, [] { OpenCounterSettingsWindow(g_main.window); }},
    {kCmdCount, [] { OpenCounterWindow(); }},
    {kCmdManuscriptPreview, [] { OpenManuscriptPreview(); }},
    {kCmdEucToSjis, [] { RunConversion(ConvertEucToSjis); }},
    {kCmdSjisToEuc, [] { RunConversion(ConvertSjisToEuc); }},
    {kCmdLineBreaksToCrLf, [] { RunConversion(ConvertLineBreaksToCrLf); }},
    {kCmdLineBreaksToLf, [] { RunConversion(ConvertLineBreaksToLf); }},
};

// Creation: the main edit control, its limit, the file dialog record, the find/replace
// message and the first font, in this order; then the counter settings for the control's wrap.
void OnCreate(HWND window) {
  g_main.edit =
      CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kTextViewClassName, nullptr,
                      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE, 0, 0,
                      0, 0, window, reinterpret_cast<HMENU>(kMainEditId), g_main.instance, nullptr);
  SendMessageA(g_main.edit, EM_LIMITTEXT, kDocumentLimit, 0);
  InitFileDialogStruct(window);
  g_main.findReplaceMessage = RegisterWindowMessageA(FINDMSGSTRINGA);
  CreateInitialFont(g_main.edit);
  LoadCounterSettings();  // its rows wrap with the counter's kinsoku set
}

void OnCommand(WPARAM wParam) {
  if (LOWORD(wParam) == kMainEditId && HIWORD(wParam) == EN_CHANGE) {
    InvalidateCounterViews();
    NoteDocumentChanged();
    return;
  }
  if (LOWORD(wParam) == kMainEditId && HIWORD(wParam) == EN_ERRSPACE) {
    MessageBoxA(g_main.window, wrenna::texts::kEditOutOfSpace, wrenna::texts::kEditOutOfSpaceCaption, MB_ICONERROR);
    return;
  }
  // A menu command comes with 0 in the high word, a key of the accelerator table with 1;
  // notifications carry their code there and match no command.
  RunCommand(HIWORD(wParam) == 1 ? LOWORD(wParam) : static_cast<int>(wParam));
}

// Closing: unsaved text goes to its recovery copy, the edit font goes, then the main window
// (with everything it owns), then the counter window, which has no owner.
void OnClose() {
  KeepRecoveryCopy();
  DeleteEditFont();
  DestroyWindow(g_main.window);
  DestroyCounterWindow();
}

}  // namespace

void RunCommand(int command) {
  for (const CommandAction& action : kCommandTable) {
    if (action.command == command) return action.run();
  }
}

ATOM RegisterMainWindowClass(HINSTANCE instance) {
  const char* name = kMainWindowClassName;  // class, menu and icon are all "Wrenna"
  return RegisterProgramClass(instance, MainWndProc, name, name, LoadIconA(instance, name));
}

namespace {

// The main window's messages, each group to its handler.
LRESULT HandleMainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PassOnToChildren(window, message, wParam, lParam)) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_SIZE: MoveWindow(g_main.edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE); return 0;
    case WM_SETFOCUS: SetFocus(g_main.edit); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_TIMER:
      if (wParam == kRecoveryTimer) OnRecoveryTimer();
      return 0;
    case WM_QUERYENDSESSION:  // the session may end without a WM_CLOSE: the text is kept first
      KeepRecoveryCopy();
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) KeepRecoveryCopy();
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_COMMAND: OnCommand(wParam); return 0;
  }
  if (g_main.findReplaceMessage != 0 && message == g_main.findReplaceMessage) {
    HandleFindReplaceMessage(reinterpret_cast<FINDREPLACEA*>(lParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleMainMessage(window, message, wParam, lParam);
  } catch (...) {
    return 0;  // no exception leaves the procedure: a command that ran out of memory does nothing more
  }
}
