#pragma once
// Identifiers shared by the resources (wrenna.rc) and the code; each number is written here only.
// Plain #defines, as the resource compiler reads them; the code names them through
// src/win/app/commands.h.

// The main menu WRENNA (and its keys): the file, edit, search, font and exit commands 100-299.
#define IDM_SAVE 100
#define IDM_SAVE_AS 110
#define IDM_LOAD 150
#define IDM_PRINT 160
#define IDM_UNDO 170
#define IDM_CUT 180
#define IDM_COPY 190
#define IDM_PASTE 200
#define IDM_CLEAR 210
#define IDM_SELECT_ALL 220
#define IDM_FIND 230
#define IDM_FIND_NEXT 240
#define IDM_REPLACE 250
#define IDM_FONT 260
#define IDM_EXIT 270
// The main menu's ｺｰﾄﾞ変換etc: the counter and the conversions, 300-319.
#define IDM_COUNTER_SETTINGS 305
#define IDM_COUNT 310
#define IDM_EUC_TO_SJIS 316
#define IDM_SJIS_TO_EUC 317
#define IDM_LINE_BREAKS_TO_CRLF 318
#define IDM_LINE_BREAKS_TO_LF 319
// The settings editor's menu count_ini, 320-329.
#define IDM_SAVE_COUNTER_SETTINGS 320
// The manuscript preview (in ｺｰﾄﾞ変換etc) and its own menu manuscript_preview, 330-339.
#define IDM_MANUSCRIPT_PREVIEW 330
#define IDM_PREVIEW_PRINT 331
#define IDM_PREVIEW_CLOSE 332

// Controls of the print-cancel dialog PrintDlgBox.
#define IDC_PRINT_FILE_TITLE 280 /* shows the file title */
