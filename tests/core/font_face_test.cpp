#include "core/edit/font_face.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using wrenna::edit::FontDialogFace;
using wrenna::edit::ListedFace;

namespace {

constexpr int kFixedModern = 0x31, kVariableSwiss = 0x22, kVariableRoman = 0x12;

// A list like Wine's: vertical faces first, Western faces, Japanese faces of both pitches.
const std::vector<ListedFace> kListed = {
    {"@Droid Sans Fallback", true, kVariableSwiss},
    {"@VL Gothic", true, kFixedModern},
    {"DejaVu Sans", false, kVariableSwiss},
    {"Droid Sans Fallback", true, kVariableSwiss},
    {"IPA PMincho", true, kVariableRoman},
    {"Liberation Mono", false, kFixedModern},
    {"VL Gothic", true, kFixedModern},
    {"VL PGothic", true, kVariableSwiss},
};

TEST(FontDialogFaceTest, PrefersTheDescriptionThenTheDrawnFaceThenTheNearestJapaneseFace) {
  const struct {
    const char* wanted;
    const char* drawn;
    int drawnPitch;
    const char* expected;
  } cases[] = {
      {"DejaVu Sans", "DejaVu Sans", kVariableSwiss, "DejaVu Sans"},  // a face chosen before
      {"@VL Gothic", "VL Gothic", kFixedModern, "@VL Gothic"},        // even a vertical one, when chosen
      {"System", "VL Gothic", kFixedModern, "VL Gothic"},             // Wine: no "System" listed
      {"System", "@VL Gothic", kFixedModern, "VL Gothic"},            // never open on a vertical face
      {"System", "Fixedsys", kFixedModern, "VL Gothic"},              // same pitch and family
      {"System", "Fixedsys", 0x21, "VL Gothic"},                      // same pitch
      {"System", "Arial", kVariableRoman, "IPA PMincho"},             // same pitch and family
      {"System", "Arial", 0x52, "Droid Sans Fallback"},               // same pitch: the first
      {"System", "", 0, "Droid Sans Fallback"},                       // nothing known: the first
      {"system", "VL Gothic", kFixedModern, "VL Gothic"},             // names compare exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wanted) + " / " + c.drawn);
    EXPECT_EQ(c.expected, FontDialogFace(c.wanted, c.drawn, c.drawnPitch, kListed));
  }
}

TEST(FontDialogFaceTest, WithoutAHorizontalJapaneseFaceTheDialogChoosesItself) {
  const std::vector<ListedFace> western = {{"@VL Gothic", true, kFixedModern}, {"DejaVu Sans", false, kVariableSwiss}};
  EXPECT_EQ("", FontDialogFace("System", "Fixedsys", kFixedModern, western));
  EXPECT_EQ("DejaVu Sans", FontDialogFace("System", "DejaVu Sans", kVariableSwiss, western));
  EXPECT_EQ("", FontDialogFace("System", "VL Gothic", kFixedModern, {}));
}

}  // namespace
