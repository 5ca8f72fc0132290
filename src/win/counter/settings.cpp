#include "win/counter/settings.h"

#include <cstring>
#include <string>

#include "core/counter/profile.h"
#include "core/counter/texts.h"
#include "save/safe_save.h"
#include "win/app/app.h"
#include "win/support/handles.h"
#include "win/text/text_view.h"

namespace counter = wrenna::counter;
namespace texts = wrenna::counter::texts;

counter::CounterSettings g_counterSettings;

namespace {

// A settings file larger than this is not a counter's: it is read as far as this.
constexpr DWORD kSettingsFileMost = 1 << 20;

// The three values of section CountData as the file gives them (empty when missing).
struct CounterValues {
  std::string cells, lines, kinsoku;
};

CounterValues ReadCounterValues() {
  const std::string file = ReadCounterSettingsFile();
  return CounterValues{counter::ReadProfileValue(file, texts::kSection, texts::kCellsKey),
                       counter::ReadProfileValue(file, texts::kSection, texts::kLinesKey),
                       counter::ReadProfileValue(file, texts::kSection, texts::kKinsokuKey)};
}

}  // namespace

void BuildCounterSettingsPath(char (&path)[kCounterSettingsPathSize]) {
  const size_t length = strnlen(g_main.startDirectory, kPathSize - 1);
  std::memcpy(path, g_main.startDirectory, length);
  std::memcpy(path + length, texts::kSettingsFileName, sizeof texts::kSettingsFileName);
}

std::string ReadCounterSettingsFile() {
  char path[kCounterSettingsPathSize];
  BuildCounterSettingsPath(path);
  const FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file.IsOpen()) return bytes;
  char chunk[4096];
  DWORD got = 0;
  while (bytes.size() < kSettingsFileMost && ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0) {
    bytes.append(chunk, got);
  }
  return bytes;
}

bool WriteCounterSettingsSection(const char* list) {
  const std::string text = counter::ReplaceProfileSection(ReadCounterSettingsFile(), texts::kSection, list);
  char path[kCounterSettingsPathSize];
  BuildCounterSettingsPath(path);
  // Through the editor's safe save: an interrupted write never leaves the file half written.
  SafeSave save;
  return save.Begin(path) && save.Write(text.data(), text.size()) && save.Finish() && save.Replace();
}

void LoadCounterSettings() {
  const CounterValues values = ReadCounterValues();
  g_counterSettings =
      counter::CounterSettingsFromValues(values.cells.c_str(), values.lines.c_str(), values.kinsoku.c_str());
  // The document's rows hang the same characters as the count.
  if (g_main.edit != nullptr) {
    SendMessageA(g_main.edit, kSetKinsokuSet, 0, reinterpret_cast<LPARAM>(g_counterSettings.kinsokuSet));
  }
}

void NormalizeCounterSettings() {
  const CounterValues values = ReadCounterValues();
  char list[counter::kNormalizedListSize] = {};
  counter::ComposeNormalizedSection(values.cells.c_str(), values.lines.c_str(), values.kinsoku.c_str(), list,
                                    sizeof list);
  WriteCounterSettingsSection(list);
}
