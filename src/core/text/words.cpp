#include "core/text/words.h"

#include <cstdint>

#include "core/text/sjis.h"

namespace wrenna::text {
namespace {

// The class of a two-byte character, by its code (lead byte * 256 + trail byte).
CharClass ClassOfWideChar(unsigned code) {
  if (code == 0x8140) return CharClass::kSpace;
  if (code == 0x814A || code == 0x814B || code == 0x815B) return CharClass::kKanaMark;
  if (code == 0x8152 || code == 0x8153) return CharClass::kKatakana;  // ヽ ヾ
  if (code == 0x8154 || code == 0x8155) return CharClass::kHiragana;  // ゝ ゞ
  if (code >= 0x8157 && code <= 0x815A) return CharClass::kKanji;     // 仝 々 〆 〇
  if (code < 0x8200) return CharClass::kWideSymbol;
  if (code >= 0x829F && code <= 0x82F1) return CharClass::kHiragana;
  if (code >= 0x8340 && code <= 0x8396) return CharClass::kKatakana;
  if ((code >= 0x824F && code <= 0x829A) || (code >= 0x839F && code <= 0x83D6) || (code >= 0x8440 && code <= 0x8491))
    return CharClass::kWideLetter;
  if ((code >= 0x849F && code <= 0x84BE) || (code >= 0x8740 && code <= 0x879C) || (code >= 0xEEEF && code <= 0xEEFC) ||
      (code >= 0xFA40 && code <= 0xFA5B))
    return CharClass::kWideSymbol;  // box drawing, circled numbers, roman numerals, units
  return CharClass::kKanji;
}

CharClass ClassOfByte(uint8_t b) {
  if (b == ' ' || b == '\t') return CharClass::kSpace;
  if (b == '\r' || b == '\n') return CharClass::kLineEnd;
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_')
    return CharClass::kAsciiWord;
  if ((b > ' ' && b < 0x7F) || (b >= 0xA1 && b <= 0xA5)) return CharClass::kAsciiPunct;
  if (b >= 0xA6 && b <= 0xDF) return CharClass::kHalfKatakana;
  return CharClass::kOther;
}

bool IsKana(CharClass c) { return c == CharClass::kHiragana || c == CharClass::kKatakana; }

// Whether a character of class next continues a run of class run; a run that so far holds
// only kana marks takes the class of the first kana that joins it. Hiragana after kanji (the
// kana that ends a word written in kanji, as in 静かだった) joins the kanji's run, which then
// goes on as hiragana.
bool JoinRun(CharClass& run, CharClass next) {
  if (next == run) return true;
  if (run == CharClass::kKanji && next == CharClass::kHiragana) {
    run = next;
    return true;
  }
  if (next == CharClass::kKanaMark && IsKana(run)) return true;
  if (run == CharClass::kKanaMark && IsKana(next)) {
    run = next;
    return true;
  }
  return false;
}

// Steps through the characters of a text.
struct CharWalk {
  const char* bytes;
  size_t length;
  size_t Next(size_t pos) const { return pos + CharLengthAt(bytes, length, pos); }
  CharClass ClassAt(size_t pos) const { return ClassOfCharAt(bytes, length, pos); }
};

CharWalk WalkOf(const TextBuffer& buffer) { return CharWalk{buffer.Text().data(), buffer.Length()}; }

}  // namespace

CharClass ClassOfCharAt(const char* bytes, size_t length, size_t pos) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  if (CharLengthAt(bytes, length, pos) == 2) return ClassOfWideChar(b[pos] * 256u + b[pos + 1]);
  return ClassOfByte(b[pos]);
}

size_t WordStartBefore(const TextBuffer& buffer, size_t offset) {
  offset = buffer.SnapDown(offset);
  if (offset == 0) return 0;
  const size_t lineStart = buffer.LineStart(buffer.LineOfOffset(offset));
  if (offset == lineStart) return buffer.PrevCharStart(offset);
  const CharWalk walk = WalkOf(buffer);
  // The start of the last word that begins before offset; the line start when there is none.
  size_t wordStart = lineStart;
  bool inWord = false;
  CharClass run = CharClass::kSpace;
  for (size_t pos = lineStart; pos < offset; pos = walk.Next(pos)) {
    const CharClass c = walk.ClassAt(pos);
    if (c == CharClass::kSpace || c == CharClass::kLineEnd) {
      inWord = false;
    } else if (!inWord || !JoinRun(run, c)) {
      wordStart = pos;
      run = c;
      inWord = true;
    }
  }
  return wordStart;
}

size_t WordEndAfter(const TextBuffer& buffer, size_t offset) {
  const size_t length = buffer.Length();
  size_t pos = buffer.SnapDown(offset);
  if (pos >= length) return length;
  const CharWalk walk = WalkOf(buffer);
  CharClass run = walk.ClassAt(pos);
  if (run == CharClass::kLineEnd) return buffer.NextCharStart(pos);
  if (run != CharClass::kSpace) {
    pos = walk.Next(pos);
    while (pos < length && JoinRun(run, walk.ClassAt(pos))) pos = walk.Next(pos);
  }
  while (pos < length && walk.ClassAt(pos) == CharClass::kSpace) pos = walk.Next(pos);
  return pos;
}

std::pair<size_t, size_t> WordAt(const TextBuffer& buffer, size_t offset) {
  offset = buffer.SnapDown(offset);
  const size_t line = buffer.LineOfOffset(offset);
  const size_t lineStart = buffer.LineStart(line);
  const size_t lineEnd = lineStart + buffer.LineLength(line);
  if (lineEnd == lineStart) return {offset, offset};
  const size_t target = offset < lineEnd ? offset : buffer.SnapDown(lineEnd - 1);
  const CharWalk walk = WalkOf(buffer);
  size_t start = lineStart;
  CharClass run = walk.ClassAt(lineStart);
  size_t pos = lineStart;
  for (; pos < lineEnd; pos = walk.Next(pos)) {
    const CharClass c = walk.ClassAt(pos);
    if (JoinRun(run, c)) continue;
    if (pos > target) break;
    start = pos;
    run = c;
  }
  return {start, std::min(pos, lineEnd)};
}

}  // namespace wrenna::text
