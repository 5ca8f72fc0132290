#pragma once
// A reader and writer of private profile (INI) text with the behaviour the counter relies on
// from the platform's profile calls. The editor and the command-line tool both read and write
// COUNTER.INI through it: the platform's calls convert through Unicode, which turns byte pairs
// that code page 932 does not map (85 40, EF A1) into 81 45.
#include <cstddef>
#include <string>
#include <string_view>

namespace wrenna::counter {

// How many bytes of a value are kept: all of them up to 255, else the longest run of whole
// characters that fits in 255 bytes, so that a cut never ends in half a character.
size_t ProfileValueCut(std::string_view value);

// The value of key in the first section named section of an INI file's text: the text behind the
// first '=' of the key's line, without the blanks around it, cut by ProfileValueCut. Empty when the
// section or the key is missing. Section and key names match without regard to ASCII case;
// the two bytes of a double-byte character match exactly.
std::string ReadProfileValue(std::string_view file, const char* section, const char* key);

// The entries of the first section named section, as a list: each line of the section that is
// not blank or a comment (';'), as key=value with the blanks around key and value taken off, NUL-terminated, and one more NUL
// closing the list. A missing section gives the empty list (a single NUL).
std::string ReadProfileSection(std::string_view file, const char* section);

// The file's text with the first section named section replaced by the entries of list (a run
// of NUL-terminated entries closed by an empty one), one per line, each exactly as given, with
// CR LF line ends; entries that are only blanks are left out. A missing section is added at the
// end. Every other line of the file is kept byte for byte.
std::string ReplaceProfileSection(std::string_view file, const char* section, const char* list);

}  // namespace wrenna::counter
