#pragma once
// The manuscript counter's texts, as the code page 932 bytes the program shows and writes.
// Each literal is spelled byte for byte (scripts/sjis-literal makes them); the comment reads it.

namespace wrenna::counter::texts {

// COUNTER.INI: the file name behind the start directory, its section, keys and defaults.
inline constexpr char kSettingsFileName[] = "\\COUNTER.INI";
inline constexpr char kSection[] = "CountData";
inline constexpr char kCellsKey[] = "\x8F\x63\xBB\xB2\xBD\xDE";  // 縦ｻｲｽﾞ
inline constexpr char kLinesKey[] = "\x89\xA1\xBB\xB2\xBD\xDE";  // 横ｻｲｽﾞ
inline constexpr char kKinsokuKey[] = "\x8B\xD6\x91\xA5";        // 禁則
inline constexpr char kGridDefault[] = "20";
inline constexpr char kKinsokuDefault[] = "\x81\x41\x81\x42\x81u\x81v\x81w\x81x\x81i\x81j";  // 、。「」『』（）

// The report, piece by piece; numbers go between the pieces.
inline constexpr char kReportGrid[] =
    "\r\n\x81@\x81\x9F\x8C\xB4\x8D\x65\x97p\x8E\x86\x81@\x8F\x63\x81~\x89\xA1 \x81\x63 ";  // CR LF 　◆原稿用紙　縦×横 …
inline constexpr char kReportTimes[] = " \x81~ ";                                          //  ×
inline constexpr char kReportSheets[] = "\x81@\x81@\x96\x87\x90\x94\x81@\x81@\x81@";            // 　　枚数　　　
inline constexpr char kReportSheetsAnd[] = "\x96\x87\x82\xC6";                                  // 枚と
inline constexpr char kReportLineUnit[] = "\x8Ds";                                              // 行
inline constexpr char kReportTotalLines[] = "\x81@\x81@\x91\x8D\x8Ds\x90\x94\x81@\x81@";        // 　　総行数　　
inline constexpr char kReportTotalChars[] = "\x81@\x81@\x91\x8D\x95\xB6\x8E\x9A\x90\x94\x81@";  // 　　総文字数　
inline constexpr char kReportCharUnit[] = "\x95\xB6\x8E\x9A";                                   // 文字
inline constexpr char kReportKinsoku[] =
    "\r\n\x81@\x81\x9E\x8B\xD6\x91\xA5\x95\xB6\x8E\x9A\r\n\x81@\x81@";  // CR LF 　◇禁則文字 CR LF 　　
inline constexpr char kReportKana[] =
    "\r\n\r\n\x81@\x81\x9F\x94\xBC\x8Ap\x83J\x83^\x83J\x83i";     // CR LF CR LF 　◆半角カタカナ
inline constexpr char kReportKanaPresent[] = " ---\x81@\x97L";    //  ---　有
inline constexpr char kReportKanaAbsent[] = " ---\x81@\x96\xB3";  //  ---　無
inline constexpr char kReportBreaks[] =
    "\r\n\r\n\x81@\x81\x9F\x8Eg\x97p\x89\xFC\x8Ds\xBA\xB0\xC4\xDE\r\n\x81@\x81@Win\x81@";  // 　◆使用改行ｺｰﾄﾞ 　　Win　
inline constexpr char kReportMac[] = "\x81@Mac\x81@";                                      // 　Mac　
inline constexpr char kReportUnix[] = "\x81@Unix\x81@";                                    // 　Unix　
inline constexpr char kLineEnd[] = "\r\n";

// Window titles and the settings editor's confirmation.
inline constexpr char kCounterTitle[] =
    "\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x81@\x81\x98\x8C\xB4\x8D\x65\x97p\x8E\x86\x83J\x83\x45\x83\x93"
    "\x83^\x81[";  // 　　　　　　　　　§原稿用紙カウンター
inline constexpr char kSettingsEditorTitle[] =
    "\x81@\x81@\x81@\x81@\x81@\x81@----\x81@counter\x8F\xEE\x95\xF1\x95\xD2\x8FW\x81@----";  // 　　　　　　----　counter情報編集　----
inline constexpr char kSavedNotice[] = "\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";  // 保存しました。
inline constexpr char kSavedCaption[] = "counter.ini";

// The manuscript preview's title: the name, then "N/M" and the sheet unit.
inline constexpr char kPreviewTitle[] =
    "\x8C\xB4\x8D\x65\x97p\x8E\x86\xCC\xDF\xDA\xCB\xDE\xAD\xB0 - ";  // 原稿用紙ﾌﾟﾚﾋﾞｭｰ -
inline constexpr char kPreviewSheetUnit[] = "\x96\x87";              // 枚

}  // namespace wrenna::counter::texts
