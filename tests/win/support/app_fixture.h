#pragma once
// A fixture that starts the program as WinMain does, up to the message loop, in this process.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "support/modal.h"
#include "win/app/app.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The document text, read with WM_GETTEXT.
  static std::string DocumentText();
  // Replaces the document text with WM_SETTEXT (the bytes up to the first NUL).
  static void SetDocumentText(const std::string& bytes);
  // The main window's title.
  static std::string Title();
  // Sends a menu command to the main window as the menu does.
  static void Command(int command);
  // Opens the counter settings editor, types text into it and presses 保存.
  static void SaveCounterSettings(const std::string& text);

  ModalCatcher modal;
  TempFolder kept;  // the root of the recovery copies and backups, instead of the user's AppData
};
