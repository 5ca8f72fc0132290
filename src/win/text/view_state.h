#pragma once
// The text component's per-window state and the handlers that the window procedure hands
// each message group to. Internal to src/win/text/.
#include <windows.h>
#include <uxtheme.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/composition.h"
#include "core/text/sjis.h"
#include "core/text/text_buffer.h"
#include "core/text/wrap.h"
#include "win/text/text_view.h"

namespace wrenna::textview {

inline constexpr int kMargin = 2;          // blank pixels left of the text
inline constexpr UINT_PTR kDragTimer = 1;  // auto-scroll while a drag is outside the window
inline constexpr UINT kDragTimerMs = 50;
inline constexpr UINT kRefreshScrollBars = WM_USER + 0x200;  // posted: draw the scroll bars anew
inline constexpr int kTabStopChars = 8;                      // tab stops every this many average character widths
inline constexpr int kExtentStep = 256;          // an unwrapped view's horizontal extent grows in these steps
inline constexpr int kUnwrappedWidth = 1 << 29;  // the row width of a view that does not wrap

// Index of a two-byte character (a lead and a trail byte) among all of them.
inline size_t PairIndex(uint8_t lead, uint8_t trail) {
  const size_t row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  return row * 189 + (trail - 0x40);
}
inline constexpr size_t kPairCount = 60 * 189;

// What the font gives the layout.
struct FontMetrics {
  int lineHeight = 16;   // tmHeight: one line of text, in pixels
  int averageWidth = 8;  // tmAveCharWidth
};

// Where a scroll bar's thumb lies, in pixels, and whether the bar is enabled: what it shows.
struct BarLook {
  int thumbTop = -1, thumbBottom = -1;
  DWORD state = ~DWORD{0};
  bool operator==(const BarLook& o) const {
    return thumbTop == o.thumbTop && thumbBottom == o.thumbBottom && state == o.state;
  }
};

// What the visual style draws for one state of a scroll bar's track: one plain colour (at any
// length), or something else, which the style then draws itself.
struct TrackLook {
  int across = 0;      // the bar's width it was found for; 0 = not looked at yet
  bool plain = false;  // the part shows one colour, and nothing through it
  COLORREF colour = 0;
};

// The last values given to one scroll bar, so that unchanged ones are not set again, and what the
// bar showed when it was last drawn, so that it is drawn again only when its look changes.
struct ScrollBarState {
  int max = -1, page = -1, pos = -1;
  BarLook drawn;       // as last drawn by RefreshScrollBars
  bool stale = false;  // the values set since then change the look
};

// Characters as the font draws them in one pair of colours, kept cell by cell (the character's
// advance wide, a line high), so that a run of them is copied into the back buffer instead of
// being drawn again. A character whose ink reaches outside its cell is not kept.
struct GlyphCells {
  static constexpr int32_t kUnknown = -1, kInkOutside = -2;
  COLORREF text = CLR_INVALID, back = CLR_INVALID;  // the colours the cells hold
  std::vector<int32_t> slots;                       // by CellIndex: kUnknown, kInkOutside or the cell's first pixel
  std::vector<uint32_t> pixels;                     // the cells, each width x lineHeight pixels, top row first
};

// The cells of unselected and of selected text, and a bitmap to draw one character in.
struct GlyphCache {
  GlyphCells sets[2];                                      // [0] unselected, [1] selected
  HDC dc = nullptr;                                        // the view's font selected; holds bitmap while it exists
  HGDIOBJ initialBitmap = nullptr, initialFont = nullptr;  // what dc held when created
  HBITMAP bitmap = nullptr;  // 32-bit top-down pixels: a cell and a margin of a line around it
  uint32_t* bits = nullptr;
  SIZE size{0, 0};
  // Colours filled lately and the pixel a fill of each writes (CLR_INVALID: none yet).
  std::array<std::pair<COLORREF, uint32_t>, 4> colourPixels{
      {{CLR_INVALID, 0}, {CLR_INVALID, 0}, {CLR_INVALID, 0}, {CLR_INVALID, 0}}};
  size_t nextColourPixel = 0;  // the entry of colourPixels the next new colour takes
};

// An input method's composition in progress: drawn in place of the selection, the rest of its
// line wrapped on after it; the buffer does not hold it until it is committed.
struct ImeState {
  bool composing = false;         // between WM_IME_STARTCOMPOSITION and WM_IME_ENDCOMPOSITION
  text::Composition composition;  // what is shown; empty text shows nothing
  text::SplicedRows layout;       // the rows of its line with it in place of the selection, as
                                  // shown; no rows while nothing is shown (see LayOutComposition)
};

struct TextView {
  HWND window = nullptr;
  HWND parent = nullptr;  // receives WM_COMMAND notifications; may be null
  DWORD style = 0;        // window and ES_ styles (ES_READONLY may change)
  text::TextBuffer buffer;
  HFONT font = nullptr;  // as given by WM_SETFONT; null draws with the system font
  FontMetrics metrics;
  std::array<uint16_t, 256> byteWidths{};  // width of each one-byte character; a lone lead byte's cell
  std::vector<uint16_t> pairWidths;        // two-byte characters by (lead, trail); 0 = not measured yet
  HDC dc = nullptr;                        // memory DC with the font selected: measuring and back buffer
  HGDIOBJ initialBitmap = nullptr, initialFont = nullptr;  // what dc held when created
  HTHEME barTheme = nullptr;  // the visual style's scroll bar parts, opened at the first drawing of the
                              // frame that finds a style; closed when the style changes and with the window
  std::array<TrackLook, 16> trackLooks{};  // by track part and state (text_bars.cpp); forgotten with barTheme
  HBITMAP backBitmap = nullptr;            // selected into dc while it exists
  SIZE backSize{0, 0};
  uint32_t* backBits = nullptr;     // backBitmap's pixels, 32 bits each, top row first; null when it is
                                    // a bitmap of the screen's kind (a screen of another depth)
  GlyphCache glyphs;                // characters as drawn, for the back buffer's pixels
  text::LineBreakRules breakRules;  // what hangs at a row's end and what never ends one
  text::WrappedRows rows;           // the text's rows, always up to date with the buffer
  bool caretAtRowEnd = false;       // the caret, at a wrapped row's end, shows there rather than
                                    // at the next row's start (End, a click past a row's end)
  int topLine = 0;                  // first visible row, 0 <= topLine <= max(0, rows - visible)
  int scrollX = 0;                  // pixels scrolled to the left, >= 0
  int goalX = -1;                   // x that Up/Down/PgUp/PgDn aim for; -1 = the caret's own
  int wheelRemainder = 0;           // wheel delta not yet turned into lines
  bool redraw = true;               // WM_SETREDRAW: false stops painting and scroll bar updates
  bool focused = false;
  bool caretPlaced = false;       // the system caret stands at caretAt (PlaceCaret put it there and
  POINT caretAt{0, 0};            // nothing has moved or made it anew since)
  bool selecting = false;         // left button held after a press in the text
  bool barRefreshPosted = false;  // kRefreshScrollBars is in the queue
  uint8_t pendingLead = 0;        // lead byte of a character typed as two WM_CHAR; 0 = none
  ScrollBarState vertical, horizontal;
  ImeState ime;

  explicit TextView(HWND w) : window(w), pairWidths(kPairCount, 0) {}
};

// Whether rows wrap at the window: a multiline view without ES_AUTOHSCROLL (styles that never change).
inline bool Wraps(const TextView& view) {
  return (view.style & ES_MULTILINE) != 0 && (view.style & ES_AUTOHSCROLL) == 0;
}

// --- text_view.cpp --------------------------------------------------------------------------
// Sends WM_COMMAND(MAKEWPARAM(id, code), window) to the parent.
void Notify(TextView& view, WORD code);

// --- text_layout.cpp: font and character widths, rows, positions within a row ---------------
// Takes font (null = system font) for measuring and drawing; resets the width caches.
void ApplyFont(TextView& view, HFONT font);
// Width of the character of length n at p (not a tab), in pixels.
int CharWidth(TextView& view, const char* p, size_t n);
// Next tab stop after x.
int NextTabStop(const TextView& view, int x);
// The width rows wrap at: the client width less the margin and room for one hanging character.
int WrapWidth(TextView& view);
// Wraps the whole text anew at WrapWidth (after a new text, font, size or kinsoku set); the text
// at the top of the window stays there.
void Rewrap(TextView& view);
// Rewraps what a change of removed bytes at from into inserted bytes touched; returns the rows
// that were laid out anew (and whether the rows after them moved).
struct RowChange {
  size_t first, end;  // rows [first, end) are new
  bool moved;         // the row count changed: every row from first on may show something else
};
RowChange RewrapChange(TextView& view, size_t from, size_t removed, size_t inserted);
// The row the caret shows on (a caret at a wrapped row's end may show on that row).
size_t CaretRow(const TextView& view);
// The end of a row's characters (before its line end).
size_t RowEnd(const TextView& view, size_t row);
// Whether a row breaks inside its line (its end is the next row's start).
bool RowWraps(const TextView& view, size_t row);
// x (from the row's left edge, unscrolled) where the character at offset starts on row.
int XOfOffset(TextView& view, size_t row, size_t offset);
// The character start on row nearest to x (unscrolled text coordinates); *atRowEnd tells whether
// it is the end of a wrapped row (where the caret then stays on that row).
size_t OffsetAtX(TextView& view, size_t row, int x, bool* atRowEnd);

// Calls step(pos, n, x, width) for each character of text[pos, end), laid out as a row from x = 0,
// while it returns true; returns the x after the last character stepped over.
template <typename Step>
int WalkBytes(TextView& view, std::string_view text, size_t pos, size_t end, Step step) {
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

// Calls step(pos, n, x, width) for each character of row from its start while it returns true;
// returns the x after the last character stepped over.
template <typename Step>
int WalkRow(TextView& view, size_t row, Step step) {
  return WalkBytes(view, view.buffer.Text(), view.rows.RowStart(row), RowEnd(view, row), step);
}

// --- text_layout.cpp: the rows on screen --------------------------------------------------------
// The screen shows the text's rows, but while a composition is shown the rows of its line are
// those of ime.layout. topLine, painting, scrolling and the caret count rows on screen.
// Lays out the composition's line anew (after a change of the composition, the text, its rows or
// the selection); clears the layout while no composition is shown.
void LayOutComposition(TextView& view);
size_t ScreenRowCount(const TextView& view);
// What a screen row shows: row of the text's rows, or (spliced) of ime.layout.rows.
struct ScreenRow {
  bool spliced;
  size_t row;
};
ScreenRow RowOnScreen(const TextView& view, size_t screenRow);
// A place on screen: a screen row and x from its left edge (unscrolled).
struct ScreenPlace {
  size_t row;
  int x;
};
// Where the character at offset shows; row is the text's row that holds it (the caret's may be
// the one before, at a wrapped row's end).
ScreenPlace PlaceOfOffset(TextView& view, size_t row, size_t offset);
// Where the byte at pos of ime.layout.bytes shows.
ScreenPlace PlaceOfSplicedPos(TextView& view, size_t pos);
// The screen row that shows offset.
size_t ScreenRowOfOffset(const TextView& view, size_t offset);
// The text offset nearest to x on a screen row; *atRowEnd tells whether it ends a wrapped row.
size_t OffsetOnScreenRow(TextView& view, size_t screenRow, int x, bool* atRowEnd);
// The widest row on screen.
int ScreenWidest(const TextView& view);

// --- text_paint.cpp -------------------------------------------------------------------------
void Paint(TextView& view);
void InvalidateAll(TextView& view);
// Invalidates rows first..last (inclusive); last = SIZE_MAX reaches to the bottom.
void InvalidateRows(TextView& view, size_t first, size_t last);
// Invalidates the rows that show the characters from..to (inclusive).
void InvalidateOffsets(TextView& view, size_t from, size_t to);
void FreeBackBuffer(TextView& view);
// A section of cx x cy pixels of 32 bits, top row first, for dc; *bits receives its pixels (null
// with the bitmap when it cannot be had).
HBITMAP CreatePixelBitmap(HDC dc, int cx, int cy, uint32_t** bits);
// Selects bitmap into dc in place of held (which it deletes, if any), and makes held bitmap.
void SelectInPlaceOf(HDC dc, HBITMAP bitmap, HBITMAP& held);

// --- text_glyphs.cpp: characters kept as drawn -----------------------------------------------
// The pixels of the character at p (n bytes, width wide; not a tab, not a lone lead byte) drawn
// in the colours, width x lineHeight of them, top row first; null when its ink leaves its cell or
// it cannot be drawn on its own.
const uint32_t* GlyphCell(TextView& view, bool selected, COLORREF text, COLORREF back, const char* p, size_t n,
                          int width);
// The pixel that a fill in colour writes into a 32-bit section; false when it cannot be found.
bool PixelOfColour(TextView& view, COLORREF colour, uint32_t* pixel);
// Forgets every kept character (a new font); GlyphCell starts a set again when its colours change.
void ForgetGlyphCells(TextView& view);
// Lets go of the kept characters and the bitmap they are drawn in (the window goes).
void FreeGlyphCells(TextView& view);

// --- text_bars.cpp: the frame and the look of the scroll bars --------------------------------
// Draws the track and thumb of one scroll bar as the standard bar shows its values; false when
// no visual style is active, and the standard bar is left to draw itself.
bool DrawScrollBarInterior(TextView& view, int bar);
// WM_NCPAINT: draws the frame and the scroll bars; false leaves a frame of another kind, or the
// frame without a visual style, to the default handling.
bool PaintFrame(TextView& view);
// Lets go of the style's scroll bar parts: the style changed, or the window goes.
void CloseBarTheme(TextView& view);

// --- text_scroll.cpp: scroll bars, scrolling, caret -----------------------------------------
int VisibleLines(const TextView& view);  // whole rows the window shows, >= 1
int ClientWidth(const TextView& view);
// The width the text shows in: the client width less the margin on each side (may be <= 0).
int TextAreaWidth(const TextView& view);
// Gives the scroll bars the current range, page and position at once; a bar whose thumb moves by
// a pixel or more is drawn anew when the message loop next runs.
void UpdateScrollBars(TextView& view);
// Draws the bars whose look changed (posted by UpdateScrollBars).
void RefreshScrollBars(TextView& view);
// Scrolls so that topLine / scrollX become the given values (clamped): the pixels on screen move
// and only the rows or columns they uncover are painted (all of them after a move of more than
// half the window).
void ScrollToLine(TextView& view, long long line);
// The same, but the caller puts the caret afterwards (it is about to move it).
void ScrollViewToLine(TextView& view, long long line);
void ScrollToX(TextView& view, long long x);
// Scrolls the caret into view (EM_SCROLLCARET).
void ScrollCaretIntoView(TextView& view);
// Client coordinates of the top left of the character that starts at offset (on the text's row).
POINT ClientPointOf(TextView& view, size_t row, size_t offset);
// Client coordinates of a place on screen.
POINT ClientPointOf(const TextView& view, ScreenPlace place);
// Puts the system caret (and the input method's windows) where the caret is, unless they
// stand there already.
void PlaceCaret(TextView& view);
// Makes the system caret for the focused view anew (a line high), to be placed.
void MakeCaret(TextView& view);
void OnSetFocus(TextView& view);
void OnKillFocus(TextView& view);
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
// The user put the caret (a key, a click): the selection set, the caret shown at the end of its
// wrapped row when atRowEnd says so, a half-typed character dropped and the typing run ended,
// also where the caret stays.
void SelectByUser(TextView& view, size_t anchor, size_t caret, bool atRowEnd);
// A user edit is refused in a read-only control.
bool ReadOnly(const TextView& view);

// --- text_clipboard.cpp ----------------------------------------------------------------------
void CopySelection(TextView& view);
void CutSelection(TextView& view);
void Paste(TextView& view);
void ClearSelection(TextView& view);

// --- text_input.cpp -------------------------------------------------------------------------
// The character start nearest to a client point (rows above and below clamp to the text);
// *atRowEnd (if given) tells whether it is the end of a wrapped row.
size_t OffsetAtPoint(TextView& view, int x, int y, bool* atRowEnd = nullptr);

// --- text_menu.cpp ---------------------------------------------------------------------------
// WM_CONTEXTMENU (lParam: the screen point, -1 from the keyboard): the right-click menu, the
// caret first moved to a click outside the selection. False for a point outside the text area.
bool ShowContextMenu(TextView& view, LPARAM lParam);

// --- text_ime.cpp: the input method's composition -------------------------------------------
// Where the caret shows: at the composition's cursor while one is shown.
ScreenPlace CaretPlace(TextView& view);
// Client coordinates of the caret.
POINT CaretPoint(TextView& view);
// Puts the input method's composition window and candidate list at the caret.
void PlaceImeWindows(TextView& view, POINT caret);
// After the selection moved: the composition follows it.
void FollowSelection(TextView& view);

// --- message groups (each returns true and sets *result when it handled the message) --------
bool HandleImeMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleContentMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleInputMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
bool HandleViewMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace wrenna::textview
