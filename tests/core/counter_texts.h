#pragma once
// Texts for the count and layout tests: repeats, and random texts made of the byte runs that
// matter to the count.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/counter/count.h"

inline std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Random texts of atoms, with one atom favoured in each text so that runs of it occur; the same
// seed gives the same texts.
class AtomTexts {
 public:
  AtomTexts(std::vector<std::string> atoms, uint32_t seed) : atoms_(std::move(atoms)), seed_(seed) {}
  uint32_t Next() { return seed_ = seed_ * 1103515245u + 12345u, seed_ >> 8; }
  // A text of at least `least` and fewer than least + spread bytes (and the last atom's rest).
  std::string Text(size_t least, size_t spread) {
    std::string text;
    const size_t target = least + Next() % spread;
    const size_t favoured = Next() % atoms_.size();
    while (text.size() < target) text += atoms_[Next() % 3 == 0 ? favoured : Next() % atoms_.size()];
    return text;
  }

 private:
  std::vector<std::string> atoms_;
  uint32_t seed_;
};

// Every figure of a count in one line, for comparing two counts with a readable failure.
inline std::string Describe(const wrenna::counter::ManuscriptCount& c) {
  return std::to_string(c.lines) + " lines " + std::to_string(c.characters) + " chars kana " +
         std::to_string(c.katakana) + " breaks " + std::to_string(c.winBreaks) + std::to_string(c.macBreaks) +
         std::to_string(c.unixBreaks);
}
