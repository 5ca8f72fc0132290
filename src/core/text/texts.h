#pragma once
// The text component's own texts, as the code page 932 bytes it shows.
// Each literal is spelled byte for byte (scripts/sjis-literal makes them); the comment reads it.

namespace wrenna::text::texts {

// The items of the right-click menu, as the platform's edit control names them.
inline constexpr char kMenuUndo[] = "\x8C\xB3\x82\xC9\x96\xDF\x82\xB7(&U)";            // 元に戻す(&U)
inline constexpr char kMenuCut[] = "\x90\xD8\x82\xE8\x8E\xE6\x82\xE8(&T)";             // 切り取り(&T)
inline constexpr char kMenuCopy[] = "\x83R\x83s\x81[(&C)";                             // コピー(&C)
inline constexpr char kMenuPaste[] = "\x93\\\x82\xE8\x95t\x82\xAF(&P)";                // 貼り付け(&P)
inline constexpr char kMenuDelete[] = "\x8D\xED\x8F\x9C(&D)";                          // 削除(&D)
inline constexpr char kMenuSelectAll[] = "\x82\xB7\x82\xD7\x82\xC4\x91I\x91\xF0(&A)";  // すべて選択(&A)

}  // namespace wrenna::text::texts
