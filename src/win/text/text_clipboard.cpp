// The clipboard in CF_TEXT: the selection's bytes exactly, and back.
#include <cstring>
#include <string>

#include "win/support/handles.h"
#include "win/text/view_state.h"

namespace wrenna::textview {

namespace {

// Puts the selection on the clipboard; false when it could not (no memory, clipboard busy).
bool PutSelectionOnClipboard(TextView& view) {
  const text::TextBuffer& b = view.buffer;
  const size_t count = b.SelectionEnd() - b.SelectionStart();
  LockedBlock block(GMEM_MOVEABLE, count + 1);
  char* bytes = block.Bytes();
  if (bytes == nullptr) {
    block.Free();
    Notify(view, EN_ERRSPACE);
    return false;
  }
  b.CopyRange(b.SelectionStart(), count, bytes);
  bytes[count] = '\0';
  block.Unlock();
  OpenClipboardFor clipboard(view.window);
  if (!clipboard.IsOpen()) return false;
  EmptyClipboard();
  const bool put = SetClipboardData(CF_TEXT, block.Handle()) != nullptr;
  if (put) {
    block.HandOver();  // the clipboard owns it now
  } else {
    block.Free();
  }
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
  if (ReadOnly(view)) return;
  std::string bytes;
  {
    const OpenClipboardFor clipboard(view.window);
    if (!clipboard.IsOpen()) return;
    const GlobalLockOf data(GetClipboardData(CF_TEXT));
    if (data.Bytes() != nullptr) {
      // The block may lack its NUL: read no further than its size.
      const void* nul = std::memchr(data.Bytes(), '\0', data.Size());
      bytes.assign(data.Bytes(), nul != nullptr ? static_cast<const char*>(nul) - data.Bytes() : data.Size());
    }
  }  // unlocked, then the clipboard closed
  if (!bytes.empty()) ReplaceSelection(view, bytes, text::UndoMode::kNewStep);
}

void ClearSelection(TextView& view) {
  if (ReadOnly(view) || !view.buffer.HasSelection()) return;
  ReplaceSelection(view, {}, text::UndoMode::kNewStep);
}

}  // namespace wrenna::textview
