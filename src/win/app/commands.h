#pragma once
// The menu command numbers of the main menu WRENNA, of the settings editor's menu and of the
// manuscript preview's menu, as the code names them; the numbers themselves are res/resource.h's,
// which wrenna.rc uses too.
#include "resource.h"

enum Command : int {
  kCmdSave = IDM_SAVE,
  kCmdSaveAs = IDM_SAVE_AS,
  kCmdLoad = IDM_LOAD,
  kCmdPrint = IDM_PRINT,
  kCmdUndo = IDM_UNDO,
  kCmdCut = IDM_CUT,
  kCmdCopy = IDM_COPY,
  kCmdPaste = IDM_PASTE,
  kCmdClear = IDM_CLEAR,
  kCmdSelectAll = IDM_SELECT_ALL,
  kCmdFind = IDM_FIND,
  kCmdFindNext = IDM_FIND_NEXT,
  kCmdReplace = IDM_REPLACE,
  kCmdFont = IDM_FONT,
  kCmdExit = IDM_EXIT,
  kCmdCounterSettings = IDM_COUNTER_SETTINGS,
  kCmdCount = IDM_COUNT,
  kCmdEucToSjis = IDM_EUC_TO_SJIS,
  kCmdSjisToEuc = IDM_SJIS_TO_EUC,
  kCmdLineBreaksToCrLf = IDM_LINE_BREAKS_TO_CRLF,
  kCmdLineBreaksToLf = IDM_LINE_BREAKS_TO_LF,
  kCmdSaveCounterSettings = IDM_SAVE_COUNTER_SETTINGS,  // menu "count_ini"
  kCmdManuscriptPreview = IDM_MANUSCRIPT_PREVIEW,
  kCmdPreviewPrint = IDM_PREVIEW_PRINT,  // menu "manuscript_preview"
  kCmdPreviewClose = IDM_PREVIEW_CLOSE,  // menu "manuscript_preview"
};

// The ranges the menus are laid out in; every id is a menu item's, which WM_COMMAND carries in a WORD.
static_assert(kCmdSave >= 100 && kCmdExit < 300, "the file, edit, search, font and exit commands are 100-299");
static_assert(kCmdCounterSettings >= 300 && kCmdLineBreaksToLf < 320, "the counter and the conversions are 300-319");
static_assert(kCmdSaveCounterSettings >= 320 && kCmdSaveCounterSettings < 330, "the settings editor's menu is 320-329");
static_assert(kCmdManuscriptPreview >= 330 && kCmdPreviewClose < 340,
              "the manuscript preview and its menu are 330-339");
static_assert(kCmdPreviewClose <= 0xFFFF, "a menu id fits in WM_COMMAND's low word");
