#pragma once
// Platform-free rules of the copies the editor keeps for the writer: the recovery copies of
// unsaved text and the backups of files before a save overwrites them. Both are named by the
// date and time they were made, so that they sort oldest first by name, and both folders are
// kept within a bound by removing the oldest copies.
//
// A recovery copy:  "20261220-093012-345.txt"          (a second one that millisecond: "-2")
// A backup:         "20261220-093012-345 novel.txt"    (the file's own name after the blank)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wrenna {

// A local date and time, as the platform gives it.
struct Stamp {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

inline constexpr char kRecoveryCopySuffix[] = ".txt";
inline constexpr std::size_t kRecoveryCopiesKept = 20;          // the newest copies stay
inline constexpr std::size_t kBackupsKeptPerName = 10;          // versions of one file name
inline constexpr std::uint64_t kBackupBytesKept = 50ull << 20;  // all backups together
inline constexpr unsigned long long kAutosaveDelayMs = 30000;   // change to recovery copy, at most

// The name of a copy made at stamp: the stamp, "-attempt" when attempt >= 2 (another name
// for the same moment), then tail (kRecoveryCopySuffix, or " " and the file's name).
std::string KeptCopyName(const Stamp& stamp, unsigned attempt, std::string_view tail);

// The backup name of a file called fileName, cut (whole characters) so that the name has at
// most room bytes; empty when not even one byte of fileName fits.
std::string BackupName(const Stamp& stamp, unsigned attempt, std::string_view fileName, std::size_t room);

// One file of a folder of copies.
struct KeptFile {
  std::string name;
  std::uint64_t size = 0;
};

// The names to remove from a folder of copies, oldest first, so that at most perTail copies with
// the same tail remain and (when totalBytes > 0) their sizes add up to at most totalBytes.
// Names that are not copies, and keep (the copy just made), are never chosen.
std::vector<std::string> CopiesToPrune(const std::vector<KeptFile>& files, std::size_t perTail,
                                       std::uint64_t totalBytes, std::string_view keep);

// Whether the recovery copy is due at now (milliseconds of any clock that only goes forward):
// the oldest change not yet in a copy was made at firstUnwritten, kAutosaveDelayMs or more ago.
bool AutosaveDue(unsigned long long firstUnwritten, unsigned long long now);

}  // namespace wrenna
