#include "win/convert/convert_frame.h"

#include "core/app/texts.h"
#include "core/convert/conversion_pass.h"
#include "win/app/app.h"

using wrenna::convert::PassKind;

int g_conversionBlockToFail = 0;

namespace {

constexpr int kInputBlock = 1, kOutputBlock = 2;

// A zero-filled movable block of `size` bytes, or none when memory is short (or a test says so).
HGLOBAL ObtainBlock(int which, int size) {
  if (g_conversionBlockToFail == which) return nullptr;
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
}

// Unlocks (when locked) and releases the block, if it was obtained.
void ReleaseBlock(HGLOBAL block, bool locked) {
  if (block == nullptr) return;
  if (locked) GlobalUnlock(block);
  GlobalFree(block);
}

// The conversion frame: snapshot of the window's text, the pass into a block of the pass's
// capacity, the truncation notice when the output filled up, the text replaced in one piece.
// 1 when the text was replaced, 0 when a block was not obtained (the text is then unchanged).
int RunConversionFrame(HWND edit, PassKind kind) {
  const int length = GetWindowTextLengthA(edit);
  const int capacity = wrenna::convert::OutputCapacity(kind, length);
  HGLOBAL input = ObtainBlock(kInputBlock, length + 1);
  HGLOBAL output = ObtainBlock(kOutputBlock, capacity);
  g_conversionBlockToFail = 0;
  if (input == nullptr || output == nullptr) {
    ReleaseBlock(input, false);
    ReleaseBlock(output, false);
    return 0;
  }
  char* text = static_cast<char*>(GlobalLock(input));
  char* converted = static_cast<char*>(GlobalLock(output));
  if (text == nullptr || converted == nullptr) {
    ReleaseBlock(input, text != nullptr);
    ReleaseBlock(output, converted != nullptr);
    return 0;
  }
  GetWindowTextA(edit, text, length + 1);
  text[length] = '\0';  // the snapshot ends with a NUL even if the read gave fewer bytes
  const wrenna::convert::PassResult result = wrenna::convert::RunPass(kind, text, converted, capacity);
  if (result.outputFull && wrenna::convert::ShowsTruncationNotice(kind))
    MessageBoxA(g_mainWindow, wrenna::texts::kTruncationNotice, wrenna::texts::kTruncationCaption,
                MB_ICONINFORMATION);
  SetWindowTextA(edit, converted);  // the pass ended the text with a NUL
  ReleaseBlock(input, true);
  ReleaseBlock(output, true);
  return 1;
}

}  // namespace

// `ConvertLineBreaksToCrLf`: every line end of the text becomes CR LF.
int ConvertLineBreaksToCrLf(HWND edit) { return RunConversionFrame(edit, PassKind::kLineBreaksToCrLf); }

// `ConvertLineBreaksToLf`: every line end of the text becomes LF.
int ConvertLineBreaksToLf(HWND edit) { return RunConversionFrame(edit, PassKind::kLineBreaksToLf); }

// `ConvertEucToSjis`: the EUC-JP text becomes Shift_JIS with CR LF line ends.
int ConvertEucToSjis(HWND edit) { return RunConversionFrame(edit, PassKind::kEucToSjis); }

// `ConvertSjisToEuc`: the Shift_JIS text becomes EUC-JP with LF line ends.
int ConvertSjisToEuc(HWND edit) { return RunConversionFrame(edit, PassKind::kSjisToEuc); }
