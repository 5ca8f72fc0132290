#pragma once
// The counter's settings in memory and COUNTER.INI in the start directory, read and written
// byte for byte in the private profile format (core/counter/profile.h).
#include <windows.h>

#include <string>

#include "core/counter/settings.h"

// Cells per line, lines per sheet and the kinsoku set: 20, 20 and empty until the first load.
extern wrenna::counter::CounterSettings g_counterSettings;

// The counter settings path: a start directory of up to 259 bytes, "\COUNTER.INI" and the NUL.
inline constexpr int kCounterSettingsPathSize = 272;

// The start directory joined as it stands with "\COUNTER.INI".
void BuildCounterSettingsPath(char (&path)[kCounterSettingsPathSize]);

// The bytes of COUNTER.INI; empty when it is missing or cannot be read.
std::string ReadCounterSettingsFile();
// Replaces section CountData of COUNTER.INI by the entries of list (NUL-terminated entries closed
// by an empty one), keeping the rest of the file; creates the file when missing. A failed
// write leaves the file as it was; true when the file was written.
bool WriteCounterSettingsSection(const char* list);

// `LoadCounterSettings`: reads the three keys of section CountData into the settings in memory;
// a missing file gives the defaults and is not created. The main edit control gets the kinsoku set.
void LoadCounterSettings();

// `NormalizeCounterSettings`: replaces section CountData of the file by the three normalised
// entries (creating the file when missing); the settings in memory are not touched.
void NormalizeCounterSettings();
