#include "win/convert/convert_frame.h"

#include "core/app/texts.h"
#include "core/convert/conversion_pass.h"
#include "win/app/app.h"
#include "win/support/handles.h"

using wrenna::convert::PassKind;

int g_conversionBlockToFail = 0;

namespace {

constexpr int kInputBlock = 1, kOutputBlock = 2;

// A zero-filled movable block of `size` bytes, or none when memory is short (or a test says so).
HGLOBAL ObtainBlock(int which, int size) {
  if (g_conversionBlockToFail == which) return nullptr;
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
}

// The conversion frame: snapshot of the window's text, the pass into a block of the pass's
// capacity, the truncation notice when the output filled up, the text replaced in one piece.
// 1 when the text was replaced, 0 when a block was not obtained (the text is then unchanged).
int RunConversionFrame(HWND edit, PassKind kind) {
  const int length = GetWindowTextLengthA(edit);
  const int capacity = wrenna::convert::OutputCapacity(kind, length);
  LockedBlock input(ObtainBlock(kInputBlock, length + 1));
  LockedBlock output(ObtainBlock(kOutputBlock, capacity));
  g_conversionBlockToFail = 0;
  char* text = input.Bytes();
  char* converted = output.Bytes();
  if (text == nullptr || converted == nullptr) return 0;
  GetWindowTextA(edit, text, length + 1);
  text[length] = '\0';  // the snapshot ends with a NUL even if the read gave fewer bytes
  const wrenna::convert::PassResult result = wrenna::convert::RunPass(kind, text, converted, capacity);
  if (result.outputFull && wrenna::convert::ShowsTruncationNotice(kind))
    MessageBoxA(g_main.window, wrenna::texts::kTruncationNotice, wrenna::texts::kTruncationCaption, MB_ICONINFORMATION);
  SetWindowTextA(edit, converted);  // the pass ended the text with a NUL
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
