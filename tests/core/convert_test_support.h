#pragma once
// Helpers of the conversion tests: byte strings written as hex, and glibc's iconv as the
// independent peer.
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/convert/conversion_pass.h"
#include "sjis.h"

// "82 A0 0D 0A" as the four bytes it names.
inline std::string Hex(const std::string& spaced) {
  std::istringstream in(spaced);
  std::string out, token;
  while (in >> token) out.push_back(static_cast<char>(std::strtoul(token.c_str(), nullptr, 16)));
  return out;
}

// The bytes as "82 A0 0D 0A", for readable failures.
inline std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// The pass over the whole text with room for all of it; *full tells whether the output filled up.
inline std::string ConvertAll(wrenna::convert::PassKind kind, const std::string& text, bool* full = nullptr) {
  std::string out(2 * text.size() + 2, '\x55');
  const wrenna::convert::PassResult r = wrenna::convert::RunPass(kind, text.c_str(), out.data(), out.size());
  if (out[r.length] != '\0') throw std::logic_error("no NUL after the converted text");
  if (full != nullptr) *full = r.outputFull;
  out.resize(r.length);
  return out;
}
