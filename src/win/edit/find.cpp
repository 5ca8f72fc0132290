#include "win/edit/find.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "core/app/texts.h"
#include "core/edit/search.h"
#include "core/text/sjis.h"
#include "win/app/app.h"
#include "win/app/files.h"

FindState g_find;

void ResetFindState() { g_find = FindState{}; }

namespace {

// The hiding flags: no direction buttons, no match-case box, no whole-word box.
constexpr DWORD kDialogFlags = FR_HIDEUPDOWN | FR_HIDEMATCHCASE | FR_HIDEWHOLEWORD;

// Fills a dialog record afresh, field by field.
void FillRecord(FINDREPLACEA& record, HWND owner, char* replaceWith, WORD replaceWithLength) {
  record.lStructSize = sizeof record;
  record.hwndOwner = owner;
  record.hInstance = nullptr;
  record.Flags = kDialogFlags;
  record.lpstrFindWhat = g_find.text;
  record.lpstrReplaceWith = replaceWith;
  record.wFindWhatLen = kFindTextSize;
  record.wReplaceWithLen = replaceWithLength;
  record.lCustData = 0;
  record.lpfnHook = nullptr;
  record.lpTemplateName = nullptr;
}

// A fresh copy of the whole text of edit, NUL-terminated; none when there is no memory.
std::unique_ptr<char[]> TakeSnapshot(HWND edit, int* length) {
  const int capacity = GetWindowTextLengthA(edit) + 1;
  std::unique_ptr<char[]> snapshot(new (std::nothrow) char[capacity]);
  if (!snapshot) return snapshot;
  *length = GetWindowTextA(edit, snapshot.get(), capacity);
  if (*length < 0) *length = 0;
  return snapshot;
}

// The search offset becomes the end of the main edit control's selection.
void TakeSearchOffsetFromSelection() {
  DWORD selectionEnd = 0;
  SendMessageA(g_main.edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
  g_find.searchOffset = static_cast<int>(selectionEnd);
}

// Shows the dialog of the asked kind: an open one of that kind comes to the front; an open one
// of the other kind is closed first, so that g_find.dialog always names the only one.
void ShowSearchDialog(bool replaces) {
  if (g_find.dialog != nullptr && IsWindow(g_find.dialog)) {
    if (g_find.dialogReplaces == replaces) {
      SetActiveWindow(g_find.dialog);
      return;
    }
    SendMessageA(g_find.dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  g_find.dialogReplaces = replaces;
  g_find.dialog = replaces ? OpenReplaceDialog(g_main.window) : OpenFindDialog(g_main.window);
}

void ShowTextNotFound() { ShowNamedWarning(g_main.window, wrenna::texts::kTextNotFound, ""); }

// True when the control's selection is exactly [start, end).
bool SelectionIs(HWND edit, size_t start, size_t end) {
  DWORD selStart = 0, selEnd = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  return selStart == start && selEnd == end;
}

// Puts text in as the control's whole text, as one replacement that cannot be undone, without
// repainting on the way; the caret ends at caret. A partial replacement could be widened by the
// control to whole characters, so changes whose ends may fall inside a character come this way.
void PutWholeText(HWND edit, const std::string& text, size_t caret) {
  SendMessageA(edit, WM_SETREDRAW, FALSE, 0);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(edit, EM_SETSEL, caret, caret);
  SendMessageA(edit, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(edit, nullptr, TRUE);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

// Replaces exactly the bytes [start, start + count) by replacement, cut as the control cuts an
// insertion at the document limit: a hit that starts or ends inside a two-byte character, whose
// selection the control showed as the whole character, still changes only the hit's bytes.
void ReplaceExactBytes(HWND edit, size_t start, size_t count, const char* replacement) {
  try {
    int length = 0;
    const std::unique_ptr<char[]> snapshot = TakeSnapshot(edit, &length);
    if (!snapshot || start + count > static_cast<size_t>(length)) return;
    const std::string_view text(snapshot.get(), length);
    std::string_view insertion(replacement);
    const size_t kept = static_cast<size_t>(length) - count;
    const size_t room = kept < static_cast<size_t>(kDocumentLimit) ? kDocumentLimit - kept : 0;
    insertion = insertion.substr(0, wrenna::text::FitPrefix(insertion, room));
    std::string result;
    result.reserve(kept + insertion.size());
    result.append(text.substr(0, start)).append(insertion).append(text.substr(start + count));
    PutWholeText(edit, result, wrenna::edit::CaretAfterInsertion(result, start + insertion.size()));
  } catch (...) {
    // no working memory: the text stays as it was
  }
}

}  // namespace

HWND OpenFindDialog(HWND owner) {
  FillRecord(g_find.findRecord, owner, nullptr, 0);
  return FindTextA(&g_find.findRecord);
}

HWND OpenReplaceDialog(HWND owner) {
  FillRecord(g_find.replaceRecord, owner, g_find.replaceText, kFindTextSize);
  return ReplaceTextA(&g_find.replaceRecord);
}

bool HasFindText() { return g_find.text[0] != '\0'; }

int SearchForward(HWND edit, int* offset, const FINDREPLACEA* record) {
  int length = 0;
  const std::unique_ptr<char[]> snapshot = TakeSnapshot(edit, &length);
  if (!snapshot) return 0;
  const std::string_view find = record->lpstrFindWhat;
  const size_t start = wrenna::edit::FindForward(std::string_view(snapshot.get(), length), *offset, find);
  if (start == wrenna::edit::kNoHit) return 0;
  const size_t end = start + find.size();
  *offset = static_cast<int>(end);
  SendMessageA(edit, EM_SETSEL, start, end);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  return 1;
}

int FindNextFromOffset(HWND edit, int* offset) {
  FINDREPLACEA record = {};
  record.lpstrFindWhat = g_find.text;
  return SearchForward(edit, offset, &record);
}

int ReplaceNext(HWND edit, int* offset, const FINDREPLACEA* record) {
  if (!SearchForward(edit, offset, record)) return 0;
  const size_t findLength = std::strlen(record->lpstrFindWhat);
  const size_t start = static_cast<size_t>(*offset) - findLength;
  if (SelectionIs(edit, start, start + findLength))
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(record->lpstrReplaceWith));
  else ReplaceExactBytes(edit, start, findLength, record->lpstrReplaceWith);
  *offset = static_cast<int>(wrenna::edit::OffsetAfterReplace(start, std::strlen(record->lpstrReplaceWith)));
  return 1;
}

size_t ReplaceRemaining(HWND edit, int* offset, const FINDREPLACEA* record) {
  try {
    int length = 0;
    const std::unique_ptr<char[]> snapshot = TakeSnapshot(edit, &length);
    if (!snapshot) return 0;
    const auto result = wrenna::edit::ReplaceAll(std::string_view(snapshot.get(), length), *offset,
                                                 record->lpstrFindWhat, record->lpstrReplaceWith, kDocumentLimit);
    if (result.replacements == 0) return 0;
    PutWholeText(edit, result.text, result.caret);
    *offset = static_cast<int>(result.offset);
    return result.replacements;
  } catch (...) {
    return 0;  // no working memory: nothing further is replaced
  }
}

void CommandFind() {
  TakeSearchOffsetFromSelection();
  ShowSearchDialog(false);
}

void CommandFindNext() {
  TakeSearchOffsetFromSelection();
  if (HasFindText()) FindNextFromOffset(g_main.edit, &g_find.searchOffset);
  else ShowSearchDialog(false);
}

void CommandReplace() {
  TakeSearchOffsetFromSelection();
  ShowSearchDialog(true);
}

void HandleFindReplaceMessage(FINDREPLACEA* record) {
  const DWORD flags = record->Flags;
  if (flags & FR_DIALOGTERM) g_find.dialog = nullptr;
  // An empty find text would match everywhere with length 0: the buttons do nothing with it.
  if (record->lpstrFindWhat == nullptr || record->lpstrFindWhat[0] == '\0') return;
  if ((flags & FR_FINDNEXT) && !SearchForward(g_main.edit, &g_find.searchOffset, record)) ShowTextNotFound();
  if ((flags & (FR_REPLACE | FR_REPLACEALL)) && !ReplaceNext(g_main.edit, &g_find.searchOffset, record))
    ShowTextNotFound();
  // The rest of Replace All: what calling ReplaceNext until it finds nothing would do; no box.
  if (flags & FR_REPLACEALL) ReplaceRemaining(g_main.edit, &g_find.searchOffset, record);
}
