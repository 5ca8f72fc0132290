#pragma once
// Word boundaries for Ctrl+Left/Right and double-click selection, over a TextBuffer.
//
// A word is a run of characters of one class; spaces, tabs and the ideographic space separate
// words, and line ends are boundaries of their own. The kana marks (ー ゛ ゜) join a run of
// either kana, and the hiragana after a run of kanji belong to its word (静かだった is one).
#include <cstddef>
#include <utility>

#include "core/text/text_buffer.h"

namespace wrenna::text {

enum class CharClass {
  kSpace,         // space, tab, ideographic space
  kLineEnd,       // CR or LF
  kAsciiWord,     // A-Z a-z 0-9 _
  kAsciiPunct,    // other printable ASCII, half-width 。「」、・
  kHalfKatakana,  // half-width katakana 0xA6-0xDF
  kHiragana,      // ぁ-ん ゝ ゞ
  kKatakana,      // ァ-ヶ ヽ ヾ
  kKanaMark,      // ー ゛ ゜
  kWideLetter,    // full-width Latin letters and digits, Greek, Cyrillic
  kKanji,         // kanji and every other two-byte character
  kWideSymbol,    // two-byte punctuation and symbols
  kOther,         // control bytes, lone lead bytes, bytes no character uses
};

// The class of the character that starts at pos (< length).
CharClass ClassOfCharAt(const char* bytes, size_t length, size_t pos);

// Ctrl+Left: the start of the word at or before offset; at a line start, the line end before it.
size_t WordStartBefore(const TextBuffer& buffer, size_t offset);
// Ctrl+Right: the start of the next word after offset (past the rest of this word and the
// spaces after it); at a line end, the start of the next line.
size_t WordEndAfter(const TextBuffer& buffer, size_t offset);
// Double-click: the run [start, end) of one class that holds the character at offset (at the
// end of a line, the character before it); empty on an empty line.
std::pair<size_t, size_t> WordAt(const TextBuffer& buffer, size_t offset);

}  // namespace wrenna::text
