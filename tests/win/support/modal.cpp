/*
 * Lets a test run through modal dialogs without a user, and holds the general helpers for
 * messages, timers, files and text. A thread hook reports each dialog as it is activated;
 * OnActivate records it and hands it to the next queued responder, or dismisses it when the queue
 * is empty. Responders therefore have to be queued before the call that opens the dialog.
 * AfterDelay runs its actions from thread timers, so they fire only while some loop on this thread
 * dispatches messages, which a dialog's own modal loop also does.
 */
#include "support/modal.h"

#include <algorithm>

#include <map>
#include <utility>

ModalCatcher* ModalCatcher::current_ = nullptr;

// The hook procedure gets no instance pointer, so it finds its catcher through current_; the one
// constructed last receives the activations.
ModalCatcher::ModalCatcher() {
  current_ = this;
  hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

ModalCatcher::~ModalCatcher() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (current_ == this) current_ = nullptr;
}

void ModalCatcher::Then(Responder responder) { queue_.push_back(std::move(responder)); }

ModalCatcher::Responder ModalCatcher::Keep() {
  return [](HWND) {};
}

ModalCatcher::Responder ModalCatcher::Press(int buttonId) {
  // Posted, not sent: the dialog is still being activated here and handles the click once its loop
  // runs.
  return [buttonId](HWND dialog) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0); };
}

std::vector<DialogSeen> ModalCatcher::MessageBoxes() const {
  std::vector<DialogSeen> boxes;
  for (const DialogSeen& d : seen_)
    if (d.isMessageBox) boxes.push_back(d);
  return boxes;
}

LRESULT CALLBACK ModalCatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && current_ != nullptr) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    // "#32770" is the window class of the system's dialogs, message boxes included; other windows
    // pass unrecorded.
    if (lstrcmpA(className, "#32770") == 0) current_->OnActivate(window);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

namespace {

UINT IconOf(HWND dialog) {
  static const std::pair<LPCSTR, UINT> kIcons[] = {{IDI_ASTERISK, MB_ICONINFORMATION},
                                                   {IDI_EXCLAMATION, MB_ICONWARNING},
                                                   {IDI_HAND, MB_ICONERROR},
                                                   {IDI_QUESTION, MB_ICONQUESTION}};
  // LoadIconA returns the same shared handle for a system icon each time, so comparing handles
  // identifies it. A dialog without a known icon gives 0.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    for (const auto& [id, style] : kIcons)
      if (icon != nullptr && icon == LoadIconA(nullptr, id)) return style;
  }
  return 0;
}

}  // namespace

void ModalCatcher::OnActivate(HWND dialog) {
  // A dialog is activated again whenever it regains the focus; without this check it would be
  // recorded twice and use up the responder meant for the next dialog.
  if (!handled_.insert(dialog).second) return;
  DialogSeen seen;
  seen.window = dialog;
  char buffer[1024] = {};
  GetWindowTextA(dialog, buffer, sizeof buffer);
  seen.caption = buffer;
  // A message box has its text in static 0xFFFF and nothing to type into; the Find and Replace
  // dialogs use 0xFFFF for their labels too, but have an edit box.
  HWND textStatic = GetDlgItem(dialog, 0xFFFF);
  seen.isMessageBox = textStatic != nullptr && FindWindowExA(dialog, nullptr, "Edit", nullptr) == nullptr &&
                      FindWindowExA(dialog, nullptr, "ComboBox", nullptr) == nullptr;
  if (textStatic) {
    buffer[0] = '\0';
    GetWindowTextA(textStatic, buffer, sizeof buffer);
    seen.text = buffer;
  }
  seen.owner = GetWindow(dialog, GW_OWNER);
  seen.icon = IconOf(dialog);
  seen_.push_back(seen);

  if (!queue_.empty()) {
    Responder responder = std::move(queue_.front());
    // Removed before it runs, because a responder may open another dialog, which re-enters this
    // method and must find the next responder in front.
    queue_.erase(queue_.begin());
    responder(dialog);
    return;
  }
  // With no responder left, a message box gets OK and other dialogs Cancel, so that an unexpected
  // one does not block the test.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(seen.isMessageBox ? IDOK : IDCANCEL, BN_CLICKED), 0);
}

void PumpMessages() {
  MSG msg;
  // Returns as soon as the queue is empty. WM_QUIT is removed like any other message and does not
  // end the loop.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start > timeoutMs) return false;
    PumpMessages();
    Sleep(1);
  }
  return true;
}

namespace {
// A timer callback receives only the timer's id, so the action waits here under that id.
std::map<UINT_PTR, std::function<void()>>& PendingActions() {
  static std::map<UINT_PTR, std::function<void()>> actions;
  return actions;
}

void CALLBACK RunPendingAction(HWND, UINT, UINT_PTR id, DWORD) {
  // Windows timers repeat until killed; this makes it fire once.
  KillTimer(nullptr, id);
  auto& actions = PendingActions();
  auto it = actions.find(id);
  if (it == actions.end()) return;
  std::function<void()> action = std::move(it->second);
  // Erased before the call, because the action may call AfterDelay again and the new timer could
  // get the same id.
  actions.erase(it);
  action();
}
}  // namespace

void AfterDelay(DWORD ms, std::function<void()> action) {
  // Without a window the system picks the id. The callback cannot run before the action is stored,
  // since it needs this thread to dispatch messages.
  UINT_PTR id = SetTimer(nullptr, 0, ms, RunPendingAction);
  PendingActions()[id] = std::move(action);
}

TempFolder::TempFolder() {
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  static int counter = 0;
  for (;;) {
    char name[MAX_PATH];
    wsprintfA(name, "%swrenna-test-%lu-%d", base, GetCurrentProcessId(), ++counter);
    // Fails when the name is taken, for instance by a folder left from an earlier process with the
    // same id; the next number is then tried.
    if (CreateDirectoryA(name, nullptr)) {
      path_ = name;
      return;
    }
  }
}

namespace {

// Calls visit for every entry of the folder but "." and "..".
void ForEachEntry(const std::string& folder, const std::function<void(const WIN32_FIND_DATAA&)>& visit) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (lstrcmpA(data.cFileName, ".") != 0 && lstrcmpA(data.cFileName, "..") != 0) visit(data);
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

void RemoveTree(const std::string& folder) {
  ForEachEntry(folder, [&folder](const WIN32_FIND_DATAA& data) {
    const std::string full = folder + "\\" + data.cFileName;
    // A read-only file cannot be deleted, so its attributes are cleared first. The directory test
    // below still sees the old ones in data.
    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
    else DeleteFileA(full.c_str());
  });
  SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

TempFolder::~TempFolder() { RemoveTree(path_); }

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadFileBytes(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A file that cannot be opened gives the same result as an empty one; FileExists tells them
  // apart.
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  ForEachEntry(folder, [&names](const WIN32_FIND_DATAA& data) { names.emplace_back(data.cFileName); });
  // The order of FindNextFileA depends on the file system; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string WindowText(HWND window) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string Sjis(const char* utf8) {
  // Length -1 includes the terminating NUL in both conversions, and the last resize drops it: "あ"
  // gives wide 2, narrow 3 and a string of 2 bytes.
  int wide = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring w(wide, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w.data(), wide);
  int narrow = WideCharToMultiByte(932, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(narrow, '\0');
  WideCharToMultiByte(932, 0, w.c_str(), -1, s.data(), narrow, nullptr, nullptr);
  s.resize(narrow > 0 ? narrow - 1 : 0);
  return s;
}

std::string ProseParagraph() {
  const char* sentences[] = {"今日は朝から雨だった。", "駅までの道は静かで、誰もいない。",
                             "彼女は「また明日」と言った。", "窓の外を見る。"};
  std::string text;
  for (int i = 0; text.size() < 800; ++i) text += Sjis(sentences[i % 4]);
  // The sentences hold only two-byte characters, so the cut at 800 splits none. One round of four
  // is 96 bytes; eight rounds and two more sentences reach 822.
  return text.substr(0, 800);
}

std::string ClipboardText(HWND owner) {
  std::string bytes;
  if (!OpenClipboard(owner)) return bytes;
  // The clipboard owns the block, so it is copied while the clipboard is open and never freed
  // here.
  HANDLE block = GetClipboardData(CF_TEXT);
  if (const char* data = block ? static_cast<const char*>(GlobalLock(block)) : nullptr) {
    bytes = data;
    GlobalUnlock(block);
  }
  CloseClipboard();
  return bytes;
}

void SetModifierKeys(bool control, bool shift) {
  BYTE keys[256];
  GetKeyboardState(keys);
  // The high bit marks a key as down. The setting holds for this thread until changed, so a test
  // has to release the keys again.
  keys[VK_CONTROL] = control ? 0x80 : 0;
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
}

int CountThreadWindowsOfClass(const char* className) {
  struct Search {
    const char* name;
    int found;
  } search{className, 0};
  // Visits the thread's top-level windows, not their children. Class names ignore case, hence
  // lstrcmpiA.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpiA(name, s->name) == 0) ++s->found;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}
