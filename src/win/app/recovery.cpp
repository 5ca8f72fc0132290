#include "win/app/recovery.h"

#include "core/app/kept_copies.h"
#include "win/app/app.h"
#include "win/app/files.h"
#include "win/app/kept_folder.h"

RecoveryState g_recovery;

namespace {

bool DocumentModified() { return SendMessageA(g_main.edit, EM_GETMODIFY, 0, 0) != 0; }

void StopAutosave() {
  g_recovery.unwritten = false;
  if (g_main.window != nullptr) KillTimer(g_main.window, kRecoveryTimer);
}

// The document's text, byte for byte.
std::string DocumentText() {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(g_main.edit)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(g_main.edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A new copy under a name of this moment in the recovery folder, the oldest copies beyond the
// bound removed; its path, or empty when none could be written.
std::string WriteNewCopy(const std::string& text) {
  const std::string folder = KeptFolder("recovery");
  if (folder.empty()) return {};
  const wrenna::Stamp stamp = LocalStamp();
  for (unsigned attempt = 1; attempt <= 9; ++attempt) {
    const std::string name = wrenna::KeptCopyName(stamp, attempt, wrenna::kRecoveryCopySuffix);
    if (WriteNewFile(folder + name, text.data(), text.size())) {
      PruneKeptFolder(folder, wrenna::kRecoveryCopiesKept, 0, name);
      return folder + name;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return {};
}

// Writes the copy that already exists afresh: the new text goes beside it first and then
// takes its place, so that a kill on the way leaves the old copy whole.
bool RewriteCopy(const std::string& path, const std::string& text) {
  const std::string fresh = path + ".new";
  DeleteFileA(fresh.c_str());
  if (!WriteNewFile(fresh, text.data(), text.size())) return false;
  if (MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileA(fresh.c_str());
  return false;
}

}  // namespace

void ResetRecoveryState() { g_recovery = RecoveryState{}; }

void NoteDocumentChanged() {
  if (g_recovery.unwritten) return;
  g_recovery.unwritten = true;
  g_recovery.firstUnwritten = g_recovery.clock();
  if (g_main.window != nullptr) SetTimer(g_main.window, kRecoveryTimer, kRecoveryTickMs, nullptr);
}

void OnRecoveryTimer() {
  if (!g_recovery.unwritten) {
    StopAutosave();
  } else if (wrenna::AutosaveDue(g_recovery.firstUnwritten, g_recovery.clock())) {
    KeepRecoveryCopy();
  }
}

bool KeepRecoveryCopy() {
  if (g_main.edit == nullptr || !DocumentModified()) return true;
  if (!g_recovery.unwritten && !g_recovery.copyPath.empty()) return true;  // the copy is current
  const std::string text = DocumentText();
  if (text.empty()) {
    StopAutosave();
    return true;
  }
  bool written = !g_recovery.copyPath.empty() && RewriteCopy(g_recovery.copyPath, text);
  if (!written) {
    g_recovery.copyPath = WriteNewCopy(text);
    written = !g_recovery.copyPath.empty();
  }
  // A failed write is tried again at the next tick, counted from now.
  if (written) StopAutosave();
  else g_recovery.firstUnwritten = g_recovery.clock();
  return written;
}

void NoteDocumentSaved() {
  SendMessageA(g_main.edit, EM_SETMODIFY, FALSE, 0);
  if (!g_recovery.copyPath.empty()) DeleteFileA(g_recovery.copyPath.c_str());
  g_recovery.copyPath.clear();
  StopAutosave();
}

void LoadKeepingRecoveryCopy() {
  const bool unsaved = DocumentModified();
  if (unsaved) KeepRecoveryCopy();
  CommandLoad();
  // A load leaves the text unmodified: the copy now belongs to text that is gone from the window.
  if (unsaved && !DocumentModified()) {
    g_recovery.copyPath.clear();
    StopAutosave();
  }
}
