#pragma once
// The menu command numbers of the main menu WRENNA, of the settings editor's menu and of the
// manuscript preview's menu.

enum Command : int {
  kCmdSave = 100,
  kCmdSaveAs = 110,
  kCmdLoad = 150,
  kCmdPrint = 160,
  kCmdUndo = 170,
  kCmdCut = 180,
  kCmdCopy = 190,
  kCmdPaste = 200,
  kCmdClear = 210,
  kCmdSelectAll = 220,
  kCmdFind = 230,
  kCmdFindNext = 240,
  kCmdReplace = 250,
  kCmdFont = 260,
  kCmdExit = 270,
  kCmdCounterSettings = 305,
  kCmdCount = 310,
  kCmdEucToSjis = 316,
  kCmdSjisToEuc = 317,
  kCmdLineBreaksToCrLf = 318,
  kCmdLineBreaksToLf = 319,
  kCmdSaveCounterSettings = 320,  // menu "count_ini"
  kCmdManuscriptPreview = 330,
  kCmdPreviewPrint = 331,         // menu "manuscript_preview"
  kCmdPreviewClose = 332,         // menu "manuscript_preview"
};
