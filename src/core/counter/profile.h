#pragma once
// A reader of private profile (INI) text with the behaviour the counter relies on from the
// platform's profile calls, for places without them (the command-line tool).
#include <string>
#include <string_view>

namespace wrenna::counter {

// The value of key in the first section named section of an INI file's text: the text behind the
// first '=' of the key's line, without the blanks around it, cut to 255 bytes. Empty when the
// section or the key is missing. Section and key names match without regard to ASCII case;
// the two bytes of a double-byte character match exactly.
std::string ReadProfileValue(std::string_view file, const char* section, const char* key);

}  // namespace wrenna::counter
