#pragma once
// The application shell's own texts, as the code page 932 bytes the program shows.
// Each literal is spelled byte for byte (scripts/sjis-literal makes them); the comment reads it.

namespace wrenna::texts {

inline constexpr char kProgramName[] = "Wrenna";
inline constexpr char kUntitled[] = "(untitleed)";

// The truncation notice, shown by a load and by the conversions when the text is cut.
inline constexpr char kTruncationNotice[] =
    "6\x96\x9C\xCA\xDE\xB2\xC4\x82\xC5\x90\xD8\x82\xE8\x8E\xE6\x82\xE7\x82\xEA\x82\xDC\x82\xB7\x81"
    "B";  // 6万ﾊﾞｲﾄで切り取られます。
inline constexpr char kTruncationCaption[] =
    "\x81\xA1"
    "Edit\xD2\xD3\xD8\x82\xCC\x8C\xC0\x8A"
    "E";  // ■Editﾒﾓﾘの限界

// Shown when a conversion gets no working memory.
inline constexpr char kMemoryFailure[] =
    "\xD2\xD3\xD8\x82\xCC\x8Am\x95\xDB\x82\xAA\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD\x81I";  // ﾒﾓﾘの確保が出来ませんでした！

inline constexpr char kEditOutOfSpace[] = "Edit control out of space.";
inline constexpr char kEditOutOfSpaceCaption[] = "Edit";

inline constexpr char kCouldNotPrint[] = "Could not print file %s";
inline constexpr char kTextNotFound[] = "Text not found!";

// Files.
inline constexpr char kNoFileToOverwrite[] =
    "\x8F\xE3\x8F\x91\x82\xAB\xCC\xA7\xB2\xD9\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "I";  // 上書きﾌｧｲﾙがありません！
inline constexpr char kSaveDone[] = "\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD";    // 終了しました
inline constexpr char kSavedAs[] = "\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";  // 保存しました
inline constexpr char kCannotOpenRead[] = "Cannot Open File(R1)";
inline constexpr char kCannotOpenWrite[] = "Cannot Open File(W)";
// The one filter of the file dialogs: "全て (*.*)" and "*.*", the list closed by a second NUL.
inline constexpr char kAllFilesFilter[] = "\x91S\x82\xC4 (*.*)\0*.*\0";
inline constexpr char kPathTitlePrefix[] = "[Wrenna]-";
inline constexpr char kDefaultExtension[] = "txt";

// The Open dialog and its preview.
inline constexpr char kOpenDialogTitle[] = "Select file";
inline constexpr char kPreviewFontFace[] = "MS P\x83S\x83V\x83\x62\x83N";  // MS Pゴシック

}  // namespace wrenna::texts
