#pragma once
// Catches the modal boxes and dialogs that the code under test opens on this thread, records
// them and answers them, so that no test waits for a person.
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

struct DialogSeen {
  HWND window = nullptr;
  std::string caption;  // window text, as code page 932 bytes
  std::string text;     // message box text (static 0xFFFF); empty for other dialogs
  HWND owner = nullptr;
  UINT icon = 0;  // MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR, MB_ICONQUESTION or 0
  bool isMessageBox = false;
};

class ModalCatcher {
 public:
  // Called with the dialog when it is first activated; it may answer at once or later.
  using Responder = std::function<void(HWND dialog)>;

  ModalCatcher();
  ~ModalCatcher();
  ModalCatcher(const ModalCatcher&) = delete;
  ModalCatcher& operator=(const ModalCatcher&) = delete;

  // Queues an answer for the next dialog. With none queued, a message box gets IDOK and any
  // other dialog IDCANCEL.
  void Then(Responder responder);
  // A responder that leaves the dialog open (for the modeless Find and Replace dialogs).
  static Responder Keep();
  // A responder that presses the given button of the dialog.
  static Responder Press(int buttonId);

  const std::vector<DialogSeen>& seen() const { return seen_; }
  std::vector<DialogSeen> MessageBoxes() const;
  void Clear() { seen_.clear(); }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void OnActivate(HWND dialog);

  HHOOK hook_ = nullptr;
  std::vector<Responder> queue_;
  std::vector<DialogSeen> seen_;
  std::set<HWND> handled_;
  static ModalCatcher* current_;
};

// Dispatches every message waiting in this thread's queue.
void PumpMessages();
// Pumps messages until done() is true or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Runs action once the modal loop in progress has started (a thread timer fires inside it).
void AfterDelay(DWORD ms, std::function<void()> action);

// A fresh, empty folder under the temporary directory, removed with its files at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Writes bytes to a file, replacing it; reads a whole file (empty when missing).
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
// The names in a folder (without . and ..), sorted.
std::vector<std::string> FolderNames(const std::string& folder);

// The whole text of a window (its caption, or a control's contents).
std::string WindowText(HWND window);
// The windows of this thread whose class is className.
int CountThreadWindowsOfClass(const char* className);

// The CF_TEXT bytes on the clipboard, up to their NUL (empty when there are none), the clipboard
// opened for owner.
std::string ClipboardText(HWND owner = nullptr);

// Sets the key state that GetKeyState reads for Ctrl and Shift on this thread.
void SetModifierKeys(bool control, bool shift);

// UTF-8 text as code page 932 bytes, for readable expectations.
std::string Sjis(const char* utf8);
// 400 characters of Japanese prose in one paragraph (800 bytes): sentences of varied length,
// each ended by 。, with 、 and 「」 between.
std::string ProseParagraph();
