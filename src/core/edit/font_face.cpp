#include "core/edit/font_face.h"

namespace wrenna::edit {

namespace {
bool IsVertical(const std::string& face) { return !face.empty() && face[0] == '@'; }

// How close a listed face is to the drawn font: 2 for the same pitch and family, 1 for the same
// pitch, 0 otherwise.
int Closeness(const ListedFace& face, int drawnPitchAndFamily) {
  if (face.pitchAndFamily == drawnPitchAndFamily) return 2;
  return (face.pitchAndFamily & 0x3) == (drawnPitchAndFamily & 0x3) ? 1 : 0;
}
}  // namespace

std::string FontDialogFace(const std::string& wanted, const std::string& drawn, int drawnPitchAndFamily,
                           const std::vector<ListedFace>& listed) {
  for (const ListedFace& face : listed)
    if (face.name == wanted) return wanted;
  for (const ListedFace& face : listed)
    if (face.name == drawn && !IsVertical(drawn)) return drawn;
  const ListedFace* nearest = nullptr;
  for (const ListedFace& face : listed) {
    if (!face.japanese || IsVertical(face.name)) continue;
    if (nearest == nullptr || Closeness(face, drawnPitchAndFamily) > Closeness(*nearest, drawnPitchAndFamily))
      nearest = &face;
  }
  return nearest != nullptr ? nearest->name : std::string();
}

}  // namespace wrenna::edit
