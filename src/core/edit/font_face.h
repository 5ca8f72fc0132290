#pragma once
// Which face the Font dialog opens on, free of the platform.
#include <string>
#include <vector>

namespace wrenna::edit {

// A face family as the Font dialog lists it.
struct ListedFace {
  std::string name;        // code page 932 bytes; a vertical face starts with '@'
  bool japanese = false;   // it offers the Shift_JIS character set
  int pitchAndFamily = 0;  // LOGFONT's lfPitchAndFamily: pitch in the low 2 bits, family in the high 4
};

// The face the dialog opens on: wanted (the face of the font description) when the list has it
// exactly; else drawn (the face the document is really drawn with) when listed and horizontal;
// else the listed horizontal Japanese face nearest to drawn: of the same pitch and family, then of
// the same pitch, then the first. Empty when the list has no horizontal Japanese face.
std::string FontDialogFace(const std::string& wanted, const std::string& drawn, int drawnPitchAndFamily,
                           const std::vector<ListedFace>& listed);

}  // namespace wrenna::edit
