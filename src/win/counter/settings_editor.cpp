#include "win/counter/settings_editor.h"

#include <string>

#include "core/app/texts.h"
#include "core/counter/profile.h"
#include "core/counter/settings.h"
#include "core/counter/texts.h"
#include "win/app/app.h"
#include "win/app/commands.h"
#include "win/counter/counter_window.h"
#include "win/counter/settings.h"
#include "win/support/handles.h"
#include "win/text/text_view.h"

namespace counter = wrenna::counter;
namespace texts = wrenna::counter::texts;

namespace {

constexpr int kSettingsEditId = 2;
constexpr SIZE_T kSectionBlockSize = 1000;  // the section as read, and the text taken for Save
// The display text: each entry of a 1000-byte section grows by one byte (CR LF for its NUL), so
// twice the section block holds any section whole.
constexpr SIZE_T kDisplayBlockSize = 2 * kSectionBlockSize;
// Save takes at most 998 bytes of text, so the zero fill behind it closes the list.
constexpr WPARAM kSaveTextLimit = kSectionBlockSize - 1;

// The settings editor, process-wide.
struct SettingsEditorState {
  HWND window = nullptr;  // the open editor; cleared when it is destroyed
  HWND edit = nullptr;    // its edit control; cleared with it
} g_settingsEditor;

// Creation: normalise the file, then show its section, one entry per line, in the edit control:
// our text component, so that the bytes of the file are shown and saved back as they are.
void CreateSettingsEdit(HWND window) {
  NormalizeCounterSettings();
  RECT client;
  GetClientRect(window, &client);
  g_settingsEditor.edit = CreateWindowExA(
      0, kTextViewClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 10,
      10, client.right - 20, client.bottom - 20, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSettingsEditId)),
      g_main.instance, nullptr);
  if (g_settingsEditor.edit == nullptr) return;
  const HeapBuffer display(HEAP_ZERO_MEMORY, kDisplayBlockSize);
  if (display.Bytes() != nullptr) {
    const std::string section = counter::ReadProfileSection(ReadCounterSettingsFile(), texts::kSection);
    counter::ComposeSectionDisplay(section.data(), section.size(), display.Bytes(), kDisplayBlockSize);
    SendMessageA(g_settingsEditor.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(display.Bytes()));
  }
}

// Save (command 320): the text, CR to blank and LF to NUL, written as the whole section. The
// notice says so only when the write went through; otherwise the file box of a failed write.
void SaveSettingsText(HWND window) {
  if (g_settingsEditor.edit == nullptr) return;
  bool written = false;
  if (const HeapBuffer buffer(HEAP_ZERO_MEMORY, kSectionBlockSize); char* list = buffer.Bytes()) {
    SendMessageA(g_settingsEditor.edit, WM_GETTEXT, kSaveTextLimit, reinterpret_cast<LPARAM>(list));
    list[kSaveTextLimit - 1] = '\0';
    counter::TextToSectionList(list);
    written = WriteCounterSettingsSection(list);
    LoadCounterSettings();     // the document's rows hang the new kinsoku set at once
    InvalidateCounterViews();  // the counter and the preview show the new settings at their next paint
  }
  if (written) MessageBoxA(window, texts::kSavedNotice, texts::kSavedCaption, MB_OK);
  else MessageBoxA(window, "", wrenna::texts::kCannotOpenWrite, MB_OK);  // the file boxes' style
}

}  // namespace

ATOM RegisterCounterSettingsWindowClass(HINSTANCE instance) {
  return RegisterProgramClass(instance, CounterSettingsWndProc, kSettingsEditorClassName, kSettingsEditorMenuName,
                              nullptr);
}

int OpenCounterSettingsWindow(HWND owner) {
  return ReopenWindow(&g_settingsEditor.window, [owner] {
    return CreateWindowExA(WS_EX_TOOLWINDOW, kSettingsEditorClassName, texts::kSettingsEditorTitle,
                           WS_VISIBLE | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 300, 140, owner, nullptr,
                           g_main.instance, nullptr);
  });
}

HWND CounterSettingsWindow() { return g_settingsEditor.window; }
HWND CounterSettingsEdit() { return g_settingsEditor.edit; }

LRESULT CALLBACK CounterSettingsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PassOnToChildren(window, message, wParam, lParam)) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: CreateSettingsEdit(window); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCmdSaveCounterSettings) SaveSettingsText(window);
      return 0;
    case WM_DESTROY:
      // Forget both handles, so that a later destroy or Save can never reach another window.
      if (window == g_settingsEditor.window) g_settingsEditor.window = nullptr;
      g_settingsEditor.edit = nullptr;
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}
