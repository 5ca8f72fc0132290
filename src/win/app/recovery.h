#pragma once
// The recovery copy of unsaved text: while the document has changes that no save or load has
// caught up with, its text is written to %LOCALAPPDATA%\Wrenna\recovery — at the latest
// kAutosaveDelayMs after a change (from a timer, off the typing path), and whenever the main
// window closes or the session ends. A save removes the copy again. Nothing is asked or shown.
#include <windows.h>

#include <string>

inline constexpr UINT_PTR kRecoveryTimer = 2;  // the main window's timer of the autosave
inline constexpr UINT kRecoveryTickMs = 1000;  // how often it looks at the clock

struct RecoveryState {
  unsigned long long (*clock)() = GetTickCount64;  // the autosave's clock in ms; tests give their own
  std::string copyPath;                            // this document's copy once written; empty while there is none
  bool unwritten = false;                          // the text has a change that is not in the copy yet
  unsigned long long firstUnwritten = 0;           // clock() at the oldest such change
};
extern RecoveryState g_recovery;

// Puts the recovery state back as at start (tests).
void ResetRecoveryState();

// The document changed (the main edit control's EN_CHANGE, a conversion): the autosave starts
// counting from the oldest change not yet written.
void NoteDocumentChanged();

// The autosave timer: writes the copy once it is due.
void OnRecoveryTimer();

// Writes the recovery copy now when the text has unsaved changes that the copy lacks (an empty
// text has nothing to recover). True when the text is safe: written, or nothing to write.
bool KeepRecoveryCopy();

// A save of the document succeeded: the text is unchanged since, and its copy goes.
void NoteDocumentSaved();

// Command 150 with the unsaved text kept: it is written first, and when a file replaced it, its
// copy stays in the folder as the record of that text.
void LoadKeepingRecoveryCopy();
