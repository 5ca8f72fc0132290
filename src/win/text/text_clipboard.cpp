// The clipboard in CF_TEXT: the selection's bytes exactly, and back.
#include <cstring>
#include <string>

#include "win/text/view_state.h"

namespace wrenna::textview {

namespace {

// Puts the selection on the clipboard; false when it could not (no memory, clipboard busy).
bool PutSelectionOnClipboard(TextView& view) {
  const text::TextBuffer& b = view.buffer;
  const size_t count = b.SelectionEnd() - b.SelectionStart();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, count + 1);
  char* bytes = block != nullptr ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (bytes == nullptr) {
    if (block != nullptr) GlobalFree(block);
    Notify(view, EN_ERRSPACE);
    return false;
  }
  b.CopyRange(b.SelectionStart(), count, bytes);
  bytes[count] = '\0';
  GlobalUnlock(block);
  if (!OpenClipboard(view.window)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(CF_TEXT, block) != nullptr;
  if (!put) GlobalFree(block);
  CloseClipboard();
  return put;
}

}  // namespace

void CopySelection(TextView& view) {
  if (view.buffer.HasSelection()) PutSelectionOnClipboard(view);
}

// A cut that could not put the text on the clipboard deletes nothing, so no text is lost.
void CutSelection(TextView& view) {
  if (ReadOnly(view) || !view.buffer.HasSelection()) return;
  if (PutSelectionOnClipboard(view)) ClearSelection(view);
}

void Paste(TextView& view) {
  if (ReadOnly(view) || !OpenClipboard(view.window)) return;
  std::string bytes;
  HANDLE block = GetClipboardData(CF_TEXT);
  const char* data = block != nullptr ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  if (data != nullptr) {
    // The block may lack its NUL: read no further than its size.
    const void* nul = std::memchr(data, '\0', GlobalSize(block));
    const size_t count = nul != nullptr ? static_cast<const char*>(nul) - data : GlobalSize(block);
    try {
      bytes.assign(data, count);
    } catch (...) {
      GlobalUnlock(block);
      CloseClipboard();
      throw;
    }
    GlobalUnlock(block);
  }
  CloseClipboard();
  if (!bytes.empty()) ReplaceSelection(view, bytes, text::UndoMode::kNewStep);
}

void ClearSelection(TextView& view) {
  if (ReadOnly(view) || !view.buffer.HasSelection()) return;
  ReplaceSelection(view, {}, text::UndoMode::kNewStep);
}

}  // namespace wrenna::textview
