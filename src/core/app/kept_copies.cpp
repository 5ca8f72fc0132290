/*
 * Names the copies by time and decides which of them to delete, working on names and sizes alone.
 * KeptCopyName writes the fixed-width stamp, BackupName builds on it, and ParseCopyName takes such
 * names apart again for CopiesToPrune. Writer and parser must therefore change together, or copies
 * would no longer be recognised and pruned.
 */
#include "core/app/kept_copies.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/text/sjis.h"

namespace wrenna {
namespace {

constexpr std::size_t kStampLength = 19;  // "YYYYMMDD-HHMMSS-mmm"

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A copy's name taken apart: when it is sorted among the others, and its tail.
struct CopyName {
  // Both views point into the parsed name, which must outlive this struct.
  std::string_view stamp;
  unsigned attempt = 0;
  std::string_view tail;
};

// Parses name as KeptCopyName writes it; false for any other name.
bool ParseCopyName(std::string_view name, CopyName& parsed) {
  if (name.size() <= kStampLength) return false;
  for (std::size_t i = 0; i < kStampLength; ++i) {
    const bool dash = i == 8 || i == 15;
    if (dash ? name[i] != '-' : !IsDigit(name[i])) return false;
  }
  parsed.stamp = name.substr(0, kStampLength);
  std::size_t at = kStampLength;
  parsed.attempt = 0;
  if (name[at] == '-') {
    ++at;
    const std::size_t digits = at;
    // Six digits at most keep attempt from overflowing; a seventh stays in the tail, which then
    // begins with a digit and is rejected below.
    while (at < name.size() && IsDigit(name[at]) && at - digits < 6)
      parsed.attempt = parsed.attempt * 10 + (name[at++] - '0');
    if (at == digits) return false;
  }
  parsed.tail = name.substr(at);
  return parsed.tail == kRecoveryCopySuffix || (parsed.tail.size() > 1 && parsed.tail[0] == ' ');
}

}  // namespace

std::string KeptCopyName(const Stamp& stamp, unsigned attempt, std::string_view tail) {
  char text[48];
  // The remainders hold each field to its width, so the stamp has 19 characters whatever the
  // input: year 12026 is written as 2026.
  std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u-%03u", stamp.year % 10000, stamp.month % 100,
                stamp.day % 100, stamp.hour % 100, stamp.minute % 100, stamp.second % 100, stamp.millisecond % 1000);
  std::string name(text);
  if (attempt >= 2) name += "-" + std::to_string(attempt);
  name.append(tail);
  return name;
}

std::string BackupName(const Stamp& stamp, unsigned attempt, std::string_view fileName, std::size_t room) {
  const std::string head = KeptCopyName(stamp, attempt, " ");
  if (room <= head.size()) return {};
  const std::size_t kept = text::FitPrefix(fileName, room - head.size());
  // A head without a file name is never returned, as ParseCopyName would not take it for a copy.
  return kept == 0 ? std::string() : head + std::string(fileName.substr(0, kept));
}

std::vector<std::string> CopiesToPrune(const std::vector<KeptFile>& files, std::size_t perTail,
                                       std::uint64_t totalBytes, std::string_view keep) {
  struct Copy {
    CopyName name;
    const KeptFile* file;
  };
  std::vector<Copy> copies;
  for (const KeptFile& file : files) {
    CopyName parsed;
    if (ParseCopyName(file.name, parsed)) copies.push_back({parsed, &file});
  }
  // Newest first: what a bound keeps is a prefix of this order.
  std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
    // Fixed-width digits make text order the order of time. Attempts are compared as numbers, so
    // 10 counts as newer than 2.
    if (a.name.stamp != b.name.stamp) return a.name.stamp > b.name.stamp;
    return a.name.attempt > b.name.attempt;
  });
  std::map<std::string_view, std::size_t> perTailSeen;
  std::uint64_t bytes = 0;
  bool full = false;  // the byte bound is reached: every older copy goes
  std::vector<std::string> pruned;
  for (const Copy& copy : copies) {
    if (copy.file->name != keep) {
      // Once full, smaller older copies go too: with totalBytes 100 and sizes 60, 50, 10 from the
      // newest, only the 60 stays.
      full = full || (totalBytes > 0 && bytes + copy.file->size > totalBytes);
      if (full || perTailSeen[copy.name.tail] >= perTail) {
        pruned.push_back(copy.file->name);
        continue;
      }
    }
    // The copy named keep skips the bounds but is counted here, so it uses up room that older
    // copies would have had.
    ++perTailSeen[copy.name.tail];
    bytes += copy.file->size;
  }
  std::reverse(pruned.begin(), pruned.end());  // oldest first
  return pruned;
}

bool AutosaveDue(unsigned long long firstUnwritten, unsigned long long now) {
  // The first comparison stops the unsigned subtraction from wrapping to a huge delay when now
  // lies before firstUnwritten.
  return now >= firstUnwritten && now - firstUnwritten >= kAutosaveDelayMs;
}

}  // namespace wrenna
