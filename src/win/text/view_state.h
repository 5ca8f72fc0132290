#pragma once
// The text component's per-window state and the handlers that the window procedure hands
// each message group to. Internal to src/win/text/.
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text/sjis.h"
#include "core/text/text_buffer.h"

namespace wrenna::textview {

inline constexpr int kMargin = 2;             // blank pixels left of the text
inline constexpr UINT_PTR kDragTimer = 1;     // auto-scroll while a drag is outside the window
inline constexpr UINT kDragTimerMs = 50;
inline constexpr UINT kRefreshScrollBars = WM_USER + 0x200;  // posted: draw the scroll bars anew
inline constexpr int kTabStopChars = 8;        // tab stops every this many average character widths
inline constexpr int kExtentStep = 256;       // the horizontal extent grows in steps of this many pixels

// What the font gives the layout.
struct FontMetrics {
  int lineHeight = 16;    // tmHeight: one line of text, in pixels
  int averageWidth = 8;   // tmAveCharWidth
};

// The last values given to one scroll bar, so that unchanged ones are not set again.
struct ScrollBarState {
  int max = -1, page = -1, pos = -1;
};

struct TextView {
  HWND window = nullptr;
  HWND parent = nullptr;                // receives WM_COMMAND notifications; may be null
  DWORD style = 0;                      // window and ES_ styles (ES_READONLY may change)
  text::TextBuffer buffer;
  HFONT font = nullptr;                 // as given by WM_SETFONT; null draws with the system font
  FontMetrics metrics;
  std::array<uint16_t, 256> byteWidths{};  // width of each one-byte character; a lone lead byte's cell
  std::vector<uint16_t> pairWidths;     // two-byte characters by (lead, trail); 0 = not measured yet
  HDC dc = nullptr;                     // memory DC with the font selected: measuring and back buffer
  HGDIOBJ initialBitmap = nullptr, initialFont = nullptr;  // what dc held when created
  HBITMAP backBitmap = nullptr;         // selected into dc while it exists
  SIZE backSize{0, 0};
  int topLine = 0;                      // first visible line, 0 <= topLine <= max(0, lines - visible)
  int scrollX = 0;                      // pixels scrolled to the left, >= 0
  int widestLine = 0;                   // widest line laid out since the text was set, in pixels
  int goalX = -1;                       // x that Up/Down/PgUp/PgDn aim for; -1 = the caret's own
  int wheelRemainder = 0;               // wheel delta not yet turned into lines
  bool redraw = true;                   // WM_SETREDRAW: false stops painting and scroll bar updates
  bool focused = false;
  bool selecting = false;               // left button held after a press in the text
  bool barRefreshPosted = false;        // kRefreshScrollBars is in the queue
  uint8_t pendingLead = 0;              // lead byte of a character typed as two WM_CHAR; 0 = none
  ScrollBarState vertical, horizontal;

  explicit TextView(HWND w) : window(w), pairWidths(60 * 189, 0) {}
};

// --- text_view.cpp --------------------------------------------------------------------------
// Sends WM_COMMAND(MAKEWPARAM(id, code), window) to the parent.
void Notify(TextView& view, WORD code);

// --- text_layout.cpp: font and character widths, positions within a line --------------------
// Takes font (null = system font) for measuring and drawing; resets the width caches.
void ApplyFont(TextView& view, HFONT font);
// Width of the character of length n at p (not a tab), in pixels.
int CharWidth(TextView& view, const char* p, size_t n);
// x (from the text's left edge, unscrolled) where the character at offset starts on its line.
int XOfOffset(TextView& view, size_t offset);
// The character start on line nearest to x (unscrolled text coordinates).
size_t OffsetAtX(TextView& view, size_t line, int x);
// Width of a whole line; widens widestLine when it is wider.
int LineWidth(TextView& view, size_t line);
// Next tab stop after x.
int NextTabStop(const TextView& view, int x);

// Calls step(pos, n, x, width) for each character of line from its start while it returns true;
// returns the x after the last character stepped over.
template <typename Step>
int WalkLine(TextView& view, size_t line, Step step) {
  const std::string_view text = view.buffer.Text();
  size_t pos = view.buffer.LineStart(line);
  const size_t end = pos + view.buffer.LineLength(line);
  int x = 0;
  while (pos < end) {
    const size_t n = text::CharLengthAt(text.data(), text.size(), pos);
    const int width = text[pos] == '\t' ? NextTabStop(view, x) - x : CharWidth(view, text.data() + pos, n);
    if (!step(pos, n, x, width)) return x;
    x += width;
    pos += n;
  }
  return x;
}

// --- text_paint.cpp -------------------------------------------------------------------------
void Paint(TextView& view);
void InvalidateAll(TextView& view);
// Invalidates lines first..last (inclusive); last = SIZE_MAX reaches to the bottom.
void InvalidateLines(TextView& view, size_t first, size_t last);
void FreeBackBuffer(TextView& view);

// --- text_scroll.cpp: scroll bars, scrolling, caret -----------------------------------------
int VisibleLines(const TextView& view);
int ClientWidth(const TextView& view);
// Gives the scroll bars the current range, page and position at once; they are drawn anew
// when the message loop next runs (drawing them under Wine costs several ms each time).
void UpdateScrollBars(TextView& view);
void RefreshScrollBars(TextView& view);
// Scrolls so that topLine / scrollX become the given values (clamped); repaints if they change.
void ScrollToLine(TextView& view, long long line);
void ScrollToX(TextView& view, long long x);
// Scrolls the caret into view (EM_SCROLLCARET).
void ScrollCaretIntoView(TextView& view);
// Client coordinates of the top left of the character that starts at offset.
POINT ClientPointOf(TextView& view, size_t offset);
// Puts the system caret (and the IME composition window) where the caret is.
void PlaceCaret(TextView& view);
void OnSetFocus(TextView& view);
void OnKillFocus(TextView& view);
// WM_IME_STARTCOMPOSITION: gives the IME the drawing font and puts its window at the caret.
void StartComposition(TextView& view);
LRESULT OnScrollBar(TextView& view, int bar, int request);
void OnMouseWheel(TextView& view, int delta);
// Clamps the scroll positions to the text and the window again, then repaints the text, the
// scroll bars and the caret (after a new size or font, or when redraw comes back on).
void RefreshView(TextView& view);

// --- text_edit.cpp: changes and selection, with repaint and notification ---------------------
// Replaces the selection with bytes; undoable per mode; EN_MAXTEXT when cut, EN_CHANGE when
// changed. Returns the bytes inserted.
size_t ReplaceSelection(TextView& view, std::string_view bytes, text::UndoMode mode);
void DeleteBackward(TextView& view);
void DeleteForward(TextView& view);
bool Undo(TextView& view);
bool Redo(TextView& view);
// Replaces the whole text (cut at the limit); history cleared; view back to the top.
void SetText(TextView& view, std::string_view bytes);
// Sets the selection (snapped to character starts) and repaints what changed.
void Select(TextView& view, size_t anchor, size_t caret);
// A user edit is refused in a read-only control.
bool ReadOnly(const TextView& view);

// --- text_clipboard.cpp ----------------------------------------------------------------------
void CopySelection(TextView& view);
void CutSelection(TextView& view);
void Paste(TextView& view);
void ClearSelection(TextView& view);

// --- text_input.cpp -------------------------------------------------------------------------
// The character start nearest to a client point (rows above and below clamp to the text).
size_t OffsetAtPoint(TextView& view, int x, int y);

// --- message groups (each returns true and sets *result when it handled the message) --------
bool HandleContentMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleInputMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleViewMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace wrenna::textview
