#include "win/counter/settings.h"

#include <cstring>

#include "core/counter/texts.h"
#include "win/app/app.h"
#include "win/text/text_view.h"

namespace counter = wrenna::counter;
namespace texts = wrenna::counter::texts;

counter::CounterSettings g_counterSettings;

namespace {

// The three values of section CountData as the profile gives them (empty when missing).
struct CounterValues {
  char cells[counter::kProfileValueSize];
  char lines[counter::kProfileValueSize];
  char kinsoku[counter::kProfileValueSize];
};

// Builds the settings path and reads the three keys, each with the empty string as default.
void ReadCounterValues(char (&path)[kCounterSettingsPathSize], CounterValues& values) {
  BuildCounterSettingsPath(path);
  GetPrivateProfileStringA(texts::kSection, texts::kCellsKey, "", values.cells, sizeof values.cells, path);
  GetPrivateProfileStringA(texts::kSection, texts::kLinesKey, "", values.lines, sizeof values.lines, path);
  GetPrivateProfileStringA(texts::kSection, texts::kKinsokuKey, "", values.kinsoku, sizeof values.kinsoku, path);
}

}  // namespace

void BuildCounterSettingsPath(char (&path)[kCounterSettingsPathSize]) {
  const size_t length = strnlen(g_startDirectory, kPathSize - 1);
  std::memcpy(path, g_startDirectory, length);
  std::memcpy(path + length, texts::kSettingsFileName, sizeof texts::kSettingsFileName);
}

void LoadCounterSettings() {
  char path[kCounterSettingsPathSize];
  CounterValues values;
  ReadCounterValues(path, values);
  g_counterSettings = counter::CounterSettingsFromValues(values.cells, values.lines, values.kinsoku);
  // The document's rows hang the same characters as the count.
  if (g_mainEdit != nullptr) {
    SendMessageA(g_mainEdit, kSetKinsokuSet, 0, reinterpret_cast<LPARAM>(g_counterSettings.kinsokuSet));
  }
}

void NormalizeCounterSettings() {
  char path[kCounterSettingsPathSize];
  CounterValues values;
  ReadCounterValues(path, values);
  char list[counter::kNormalizedListSize];
  counter::ComposeNormalizedSection(values.cells, values.lines, values.kinsoku, list, sizeof list);
  WritePrivateProfileSectionA(texts::kSection, list, path);
}
