/*
 * Makes and recognises the names of temporary files and works out the sizes for replacing a file's
 * content. SaveTemporaryName and IsSaveTemporaryFor share kLongMark and PathHash, so a change to
 * either form must reach both, or left-over files would go unrecognised.
 */
#include "core/app/save_names.h"

#include <algorithm>
#include <cstdio>

namespace wrenna {
namespace {

constexpr char kLongMark[] = ".wrenna-";

// Eight hex digits of the path's 32-bit FNV-1a hash.
std::string PathHash(const std::string& path) {
  std::uint32_t hash = 2166136261u;
  // The cast keeps bytes from 0x80 up from being sign-extended into the hash; the unsigned product
  // wraps modulo 2^32, as FNV-1a requires.
  for (const char byte : path) hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
  return digits;
}

// True when tail is DIGITS-DIGITS and nothing else.
bool IsProcessAndAttempt(const std::string& tail) {
  const std::size_t dash = tail.find('-');
  // Splits at the first dash, so "12-3" passes, while "12-" fails here and "1-2-3" fails the digit
  // test below.
  if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size()) return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return std::all_of(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(dash), digit) &&
         std::all_of(tail.begin() + static_cast<std::ptrdiff_t>(dash) + 1, tail.end(), digit);
}

// True when name is prefix followed by DIGITS-DIGITS.
bool HasForm(const std::string& name, const std::string& prefix) {
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         IsProcessAndAttempt(name.substr(prefix.size()));
}

}  // namespace

std::string SaveTemporaryName(const std::string& targetName, const std::string& targetPath, unsigned long process,
                              unsigned attempt, std::size_t room) {
  const std::string tail = std::to_string(process) + "-" + std::to_string(attempt);
  std::string name = targetName + kLongMark + tail;
  if (name.size() <= room) return name;
  name = "~" + PathHash(targetPath) + "-" + tail;
  return name.size() <= room ? name : std::string();
}

bool IsSaveTemporaryFor(const std::string& name, const std::string& targetName, const std::string& targetPath) {
  // Both forms are tried, because the length of the process and attempt numbers can decide which
  // one fitted.
  return HasForm(name, targetName + kLongMark) || HasForm(name, "~" + PathHash(targetPath) + "-");
}

ContentReplacement PlanContentReplacement(std::uint64_t oldSize, std::uint64_t newSize) {
  // Taking the smaller size keeps the subtraction from wrapping: 100 to 250 bytes grows by 150 at
  // offset 100, while 250 to 100 grows by 0.
  const std::uint64_t kept = std::min(oldSize, newSize);
  return {kept, newSize - kept, kept, newSize};
}

}  // namespace wrenna
