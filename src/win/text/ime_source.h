#pragma once
// Where the text component takes an input method's composition from: the window's input context
// (imm32), or a stand-in that a test puts in its place.
#include <windows.h>

#include <string>

class CompositionSource {
 public:
  virtual ~CompositionSource() = default;
  // The bytes of one part of the composition: GCS_COMPSTR, GCS_COMPATTR, GCS_COMPCLAUSE (byte
  // offsets as 32-bit values) or GCS_RESULTSTR. Empty when there is none.
  virtual std::string Read(HWND window, DWORD part) = 0;
  // GCS_CURSORPOS: the caret's byte offset in the composition string.
  virtual long CursorPosition(HWND window) = 0;
  // Asks the input method to commit (complete) or to drop the composition in progress.
  virtual void Finish(HWND window, bool complete) = 0;
  // Gives the input method the drawing font, and places its composition window at start and its
  // candidate list under the line of caret (client coordinates; lineHeight pixels a line).
  virtual void Place(HWND window, POINT start, POINT caret, int lineHeight, HFONT font) = 0;
};

// The source every text component uses from now on; null puts the input context back.
void SetCompositionSource(CompositionSource* source);
