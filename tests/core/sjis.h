#pragma once
// glibc's iconv for the tests: UTF-8 text as code page 932 bytes, for readable expectations, and a
// conversion between any two encodings, as an independent peer.
#include <iconv.h>

#include <stdexcept>
#include <string>

// The text converted by glibc's iconv from one encoding to another; false when iconv refuses any
// of it.
inline bool IconvConvert(const char* to, const char* from, const std::string& text, std::string& result) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv_open ") + to);
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* o = out.data();
  size_t outLeft = out.size();
  const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  result = out;
  return true;
}

inline std::string Sjis(const std::string& utf8) {
  std::string out;
  if (!IconvConvert("CP932", "UTF-8", utf8, out)) throw std::runtime_error("not representable in CP932: " + utf8);
  return out;
}
