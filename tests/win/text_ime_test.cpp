// The text component's handling of an input method's composition, driven by a stand-in for the
// input context that answers as an input method does: the composition drawn at the caret before
// anything is committed, the commit as one undo step within the limit, cancelling, focus loss,
// a composition over a selection, the input method's windows at the caret, and a composition
// in a wrapped paragraph flowing through its rows.
#include <windows.h>
#include <gtest/gtest.h>

#include <imm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/modal.h"
#include "support/text_host.h"
#include "win/text/ime_source.h"
#include "win/text/text_view.h"

namespace {

constexpr int kId = 9;
constexpr char kParentClass[] = "TextImeTestParent";
std::vector<WORD> g_notifications;

LRESULT CALLBACK ParentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kId) g_notifications.push_back(HIWORD(wParam));
  return DefWindowProcA(window, message, wParam, lParam);
}

// Answers for the input context as an input method would, and records what the component asks.
class FakeInputMethod : public CompositionSource {
 public:
  std::string Read(HWND, DWORD part) override {
    switch (part) {
      case GCS_COMPSTR: return composition;
      case GCS_COMPATTR: return attributes;
      case GCS_RESULTSTR: return result;
      case GCS_COMPCLAUSE:
        return std::string(reinterpret_cast<const char*>(clauses.data()), clauses.size() * sizeof(uint32_t));
      default: return {};
    }
  }
  long CursorPosition(HWND) override { return cursor; }
  // Completing commits what is being composed; cancelling drops it.
  void Finish(HWND window, bool complete) override {
    ++finished;
    if (!complete) ++cancelled;
    if (complete && answersComplete) Commit(window, composition);
    else if (!complete) Cancel(window);
  }
  void Place(HWND, POINT start, POINT caret, int, HFONT) override { placed.push_back({start, caret}); }

  // The input method's messages for typing (and converting) as far as text.
  void Compose(HWND window, const std::string& text, const std::string& attrs, std::vector<uint32_t> clauseList,
               long at) {
    if (!started_) SendMessageA(window, WM_IME_STARTCOMPOSITION, 0, 0);
    started_ = true;
    composition = text;
    attributes = attrs;
    clauses = std::move(clauseList);
    cursor = at;
    SendMessageA(window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPATTR | GCS_COMPCLAUSE | GCS_CURSORPOS);
    SendMessageA(window, WM_IME_COMPOSITION, 0, GCS_CURSORPOS);  // as Wine follows each with the cursor alone
  }
  void Commit(HWND window, const std::string& text) {
    result = text;
    composition.clear();
    SendMessageA(window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    End(window);
  }
  // Esc: the composition string goes empty, then the composition ends.
  void Cancel(HWND window) {
    composition.clear();
    SendMessageA(window, WM_IME_COMPOSITION, 0, 0);
    End(window);
  }

  std::string composition, attributes, result;
  std::vector<uint32_t> clauses;
  long cursor = 0;
  int finished = 0, cancelled = 0;
  bool answersComplete = true;                  // false: asked to complete, it does nothing (Wine's XIM bridge)
  std::vector<std::pair<POINT, POINT>> placed;  // (composition window, caret) per placement

 private:
  void End(HWND window) {
    SendMessageA(window, WM_IME_ENDCOMPOSITION, 0, 0);
    started_ = false;
  }
  bool started_ = false;
};

class TextImeTest : public ::testing::Test {
 public:
  void SetUp() override {
    SetCompositionSource(&ime);
    host_.Open(640, 480, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(0, host_.viewClass());
    parent_ = host_.parent();
    edit_ =
        host_.AddView(0, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE, 600, 400, kId);
    ASSERT_NE(nullptr, edit_);
    SendMessageA(edit_, EM_LIMITTEXT, 60000, 0);
    SetFocus(edit_);
    PumpMessages();
    g_notifications.clear();
  }
  void TearDown() override {
    host_.Close();
    SetCompositionSource(nullptr);
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(edit_, message, wParam, lParam);
  }
  void Set(const std::string& bytes) { Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str())); }
  std::string Text() { return WindowText(edit_); }
  POINT PointOf(int offset) {
    const LRESULT at = Send(EM_POSFROMCHAR, offset);
    return POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  }
  std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  // The pixels of the first text row, painted afresh, one COLORREF per pixel, row after row.
  std::vector<COLORREF> FirstRow() {
    HideCaret(edit_);  // the blinking caret is not part of the text
    InvalidateRect(edit_, nullptr, FALSE);
    UpdateWindow(edit_);
    TEXTMETRICA tm{};
    HDC dc = GetDC(edit_);
    HDC measure = CreateCompatibleDC(dc);
    SelectObject(measure, GetStockObject(SYSTEM_FONT));
    GetTextMetricsA(measure, &tm);
    DeleteDC(measure);
    height_ = tm.tmHeight;
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(edit_, dc);
    ShowCaret(edit_);
    return pixels;
  }
  // Columns [from, to) of a row's pixels.
  std::vector<COLORREF> Columns(const std::vector<COLORREF>& row, int from, int to) const {
    std::vector<COLORREF> out;
    for (int y = 0; y < height_; ++y)
      for (int x = from; x < to; ++x) out.push_back(row[static_cast<size_t>(y * kWidth + x)]);
    return out;
  }
  static int Count(const std::vector<COLORREF>& pixels, COLORREF colour) {
    int n = 0;
    for (COLORREF p : pixels) n += p == colour;
    return n;
  }
  // The client area as painted now, one 0x00RRGGBB value per pixel, row after row.
  std::vector<uint32_t> Snapshot(int* width, int* height) {
    HideCaret(edit_);
    UpdateWindow(edit_);
    RECT client;
    GetClientRect(edit_, &client);
    *width = client.right;
    *height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(edit_);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(p, p + static_cast<size_t>(client.right) * client.bottom);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(edit_, screen);
    ShowCaret(edit_);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
  }
  static uint32_t Rgb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }
  int TextWidth(const std::string& bytes) {
    HDC dc = GetDC(edit_);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, bytes.data(), static_cast<int>(bytes.size()), &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    height_ = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(edit_, dc);
    return size.cx;
  }
  int ClientRight() {
    RECT client;
    GetClientRect(edit_, &client);
    return client.right;
  }
  POINT Caret() {
    POINT caret;
    GetCaretPos(&caret);
    return caret;
  }
  bool Notified(WORD code) const {
    for (WORD c : g_notifications)
      if (c == code) return true;
    return false;
  }

  static constexpr int kWidth = 300;
  FakeInputMethod ime;
  TextHost host_{kParentClass, ParentWndProc};
  HWND parent_ = nullptr, edit_ = nullptr;
  int height_ = 16;
};

TEST_F(TextImeTest, CompositionIsDrawnAtTheCaretAndTheTextAfterItMovesAlong) {
  Set("abcdef");
  Send(EM_SETSEL, 3, 3);
  const POINT d = PointOf(3), end = PointOf(5);
  const int afterWidth = end.x + (PointOf(5).x - PointOf(4).x) - d.x;  // "def"
  const std::vector<COLORREF> before = FirstRow();

  const std::string reading = Sjis("にほん");
  ime.Compose(edit_, reading, std::string(6, ATTR_INPUT), {0, 6}, 4);
  const std::vector<COLORREF> composing = FirstRow();
  // Nothing is committed: the text, its lines and the notifications are as they were.
  EXPECT_EQ("abcdef", Text());
  EXPECT_TRUE(g_notifications.empty());
  EXPECT_NE(before, composing);
  // "def" now stands right of the composition, pixel for pixel as before.
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_GT(caret.x, d.x);
  int width = 0;
  for (int w = 1; w < 200 && width == 0; ++w) {
    if (Columns(composing, d.x + w, d.x + w + afterWidth) == Columns(before, d.x, d.x + afterWidth)) width = w;
  }
  ASSERT_GT(width, 0);
  // The caret stands after the cursor's two characters, two thirds of the way.
  EXPECT_NEAR(d.x + width * 2 / 3, caret.x, 2);
  // The text before the caret did not move; the reading has a dotted underline (not every pixel).
  EXPECT_EQ(Columns(before, 0, d.x), Columns(composing, 0, d.x));
  const std::vector<COLORREF> underline(composing.begin() + (height_ - 1) * kWidth + d.x,
                                        composing.begin() + (height_ - 1) * kWidth + d.x + width - 1);
  EXPECT_GT(Count(underline, GetSysColor(COLOR_WINDOWTEXT)), width / 3);
  EXPECT_LT(Count(underline, GetSysColor(COLOR_WINDOWTEXT)), width * 2 / 3);

  // The commit goes in once, as one undo step, and the view is as for typed text.
  ime.Commit(edit_, Sjis("日本"));
  EXPECT_EQ("abc" + Sjis("日本") + "def", Text());
  EXPECT_EQ(std::make_pair(DWORD{7}, DWORD{7}), Selection());
  EXPECT_TRUE(Notified(EN_CHANGE));
  EXPECT_EQ(Columns(before, 0, d.x), Columns(FirstRow(), 0, d.x));
  Send(WM_CHAR, 'x');  // typing after it is a step of its own
  Send(WM_UNDO);
  EXPECT_EQ("abc" + Sjis("日本") + "def", Text());
  Send(WM_UNDO);
  EXPECT_EQ("abcdef", Text());
}

TEST_F(TextImeTest, TargetClauseIsHighlightedAndConvertedOnesUnderlined) {
  Set("");
  const std::vector<COLORREF> empty = FirstRow();
  ime.Compose(edit_, Sjis("日本語です"), std::string(6, ATTR_TARGET_CONVERTED) + std::string(4, ATTR_CONVERTED),
              {0, 6, 10}, 6);
  const std::vector<COLORREF> row = FirstRow();
  POINT caret;
  GetCaretPos(&caret);
  const int split = caret.x;  // the caret stands at the end of the target clause
  EXPECT_GT(Count(Columns(row, 2, split), GetSysColor(COLOR_HIGHLIGHT)), (split - 2) * height_ / 2);
  EXPECT_EQ(0, Count(Columns(row, split, kWidth), GetSysColor(COLOR_HIGHLIGHT)));
  // The converted clause has a solid underline on the row's last pixel line.
  const std::vector<COLORREF> bottom = Columns(row, split, split + 20);
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), bottom[static_cast<size_t>((height_ - 1) * 20 + 5)]);
  EXPECT_EQ("", Text());

  // Esc: the composition goes, and the text and the screen are as they were.
  ime.Cancel(edit_);
  EXPECT_EQ("", Text());
  EXPECT_EQ(empty, FirstRow());
  EXPECT_TRUE(g_notifications.empty());
}

TEST_F(TextImeTest, CommitIsCutAtTheLimitOnACharacterWithMaxText) {
  const struct {
    size_t length;
    std::string expectedTail;
    bool cut;
  } cases[] = {{59999, "a", true}, {59998, "a" + Sjis("日"), true}, {59996, "a" + Sjis("日本"), false}};
  for (const auto& c : cases) {
    Set(std::string(c.length, 'a'));
    Send(EM_SETSEL, c.length, c.length);
    g_notifications.clear();
    ime.Compose(edit_, Sjis("にほん"), std::string(6, ATTR_INPUT), {0, 6}, 6);
    ime.Commit(edit_, Sjis("日本"));
    const std::string text = Text();
    EXPECT_LE(text.size(), 60000u);
    EXPECT_EQ(c.expectedTail, text.substr(c.length - 1)) << c.length;
    EXPECT_EQ(c.cut, Notified(EN_MAXTEXT)) << c.length;
  }
}

TEST_F(TextImeTest, CompositionOverASelectionReplacesItOnlyAtTheCommit) {
  Set("abcdef");
  Send(EM_SETSEL, 1, 4);
  const POINT b = PointOf(1);
  ime.Compose(edit_, Sjis("か"), std::string(2, ATTR_INPUT), {0, 2}, 2);
  EXPECT_EQ("abcdef", Text());
  // The composition shows in place of the selection: no highlight, "ef" right after it.
  EXPECT_EQ(0, Count(FirstRow(), GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(b.x + TextWidth(Sjis("か")), PointOf(4).x);
  EXPECT_EQ(b.y, PointOf(4).y);
  ime.Cancel(edit_);
  EXPECT_EQ(std::make_pair(DWORD{1}, DWORD{4}), Selection());  // Esc keeps the selection
  ime.Compose(edit_, Sjis("か"), std::string(2, ATTR_INPUT), {0, 2}, 2);
  ime.Commit(edit_, Sjis("下"));
  EXPECT_EQ("a" + Sjis("下") + "ef", Text());
  Send(WM_UNDO);
  EXPECT_EQ("abcdef", Text());

  // A read-only control shows nothing committed.
  Send(EM_SETREADONLY, TRUE);
  ime.Compose(edit_, Sjis("か"), std::string(2, ATTR_INPUT), {0, 2}, 2);
  ime.Commit(edit_, Sjis("下"));
  EXPECT_EQ("abcdef", Text());
}

TEST_F(TextImeTest, LosingTheFocusAClickOrTheContextMenuCompletesTheComposition) {
  Set("ab");
  Send(EM_SETSEL, 2, 2);
  ime.Compose(edit_, Sjis("にほ"), std::string(4, ATTR_INPUT), {0, 4}, 4);
  SetFocus(parent_);
  EXPECT_EQ(1, ime.finished);
  EXPECT_EQ("ab" + Sjis("にほ"), Text());

  SetFocus(edit_);
  ime.Compose(edit_, Sjis("ご"), std::string(2, ATTR_INPUT), {0, 2}, 2);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  EXPECT_EQ(2, ime.finished);
  EXPECT_EQ("ab" + Sjis("にほご"), Text());
  EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{0}), Selection());  // the click then placed the caret
  EXPECT_EQ(0, ime.cancelled);
  // The context menu (from the keyboard), closed again at once, completes it too.
  ime.Compose(edit_, Sjis("ね"), std::string(2, ATTR_INPUT), {0, 2}, 2);
  PostMessageA(edit_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit_), -1);
  AfterDelay(100, [] { EndMenu(); });
  PumpMessages();
  EXPECT_EQ(3, ime.finished);
  EXPECT_EQ(Sjis("ね") + "ab" + Sjis("にほご"), Text());

  // An input method that does not answer keeps its text: nothing is committed or dropped in its
  // place, and the view stops showing it (the caret is back at the text's caret).
  ime.answersComplete = false;
  ime.Compose(edit_, Sjis("か"), std::string(2, ATTR_INPUT), {0, 2}, 2);
  SetFocus(parent_);
  SetFocus(edit_);
  EXPECT_EQ(Sjis("ね") + "ab" + Sjis("にほご"), Text());
  EXPECT_EQ(0, ime.cancelled);
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(PointOf(2).x, caret.x);
}

// A long composition in the middle of a wrapped paragraph: it and the text after it wrap on over
// the following rows as typed text would, within the right edge but for hanging closing
// characters; cancelling gives the rows back as they were, committing gives a fresh wrap.
TEST_F(TextImeTest, CompositionInAWrappedParagraphFlowsOverItsRows) {
  Send(kSetKinsokuSet, 0, reinterpret_cast<LPARAM>(Sjis("、。「」『』（）").c_str()));
  const std::string text = ProseParagraph();
  Set(text);
  const size_t at = 400;  // a character start: every character is two bytes
  Send(EM_SETSEL, at, at);
  std::vector<POINT> before;
  for (size_t offset = 0; offset < text.size(); offset += 2) before.push_back(PointOf(static_cast<int>(offset)));
  int width = 0, height = 0;
  const std::vector<uint32_t> beforePixels = Snapshot(&width, &height);

  std::string reading;
  for (int i = 0; i < 12; ++i) reading += Sjis("にほんご");  // 48 characters, more than a row
  const int hangRoom = TextWidth(Sjis("。")), right = ClientRight(), lineHeight = height_;
  ime.Compose(edit_, reading, std::string(reading.size(), ATTR_INPUT), {0, static_cast<uint32_t>(reading.size())},
              static_cast<long>(reading.size()));
  EXPECT_EQ(text, Text());
  EXPECT_TRUE(g_notifications.empty());
  // The text before the composition stays; the text after it is where it would be if typed.
  for (size_t offset = 0; offset < at; offset += 2)
    EXPECT_EQ(before[offset / 2].y, PointOf(static_cast<int>(offset)).y);
  std::vector<POINT> composing;
  for (size_t offset = at; offset < text.size(); offset += 2) composing.push_back(PointOf(static_cast<int>(offset)));
  EXPECT_GT(composing.back().y, before.back().y);  // more rows while composing
  const POINT caretAtEnd = Caret();
  EXPECT_EQ(composing.front().x, caretAtEnd.x);
  EXPECT_EQ(composing.front().y, caretAtEnd.y);
  // The caret follows the composition's cursor from row to row, never past the text's right edge.
  int y = before[at / 2].y, rowsCrossed = 0;
  for (size_t cursor = 0; cursor < reading.size(); cursor += 2) {
    ime.Compose(edit_, reading, std::string(reading.size(), ATTR_INPUT), {0, static_cast<uint32_t>(reading.size())},
                static_cast<long>(cursor));
    const POINT caret = Caret();
    EXPECT_LE(caret.x + TextWidth(reading.substr(cursor, 2)), right - hangRoom) << cursor;
    EXPECT_GE(caret.y, y) << cursor;
    rowsCrossed += caret.y > y;
    y = caret.y;
  }
  EXPECT_GE(rowsCrossed, 1);
  ime.placed.clear();
  ime.Compose(edit_, reading, std::string(reading.size(), ATTR_INPUT), {0, static_cast<uint32_t>(reading.size())},
              static_cast<long>(reading.size()));
  ASSERT_FALSE(ime.placed.empty());
  EXPECT_EQ(caretAtEnd.y, ime.placed.back().second.y);     // the candidate list goes under the caret's row
  EXPECT_EQ(before[at / 2].y, ime.placed.back().first.y);  // the composition starts where the caret was
  // On screen nothing reaches into the room kept for hanging characters but the closing
  // characters of the rows that end with one.
  std::vector<int> hangingRows;
  for (size_t offset = at; offset < text.size(); offset += 2) {
    const POINT p = PointOf(static_cast<int>(offset));
    if (p.x + TextWidth(text.substr(offset, 2)) > right - hangRoom) {
      const std::string c = text.substr(offset, 2);
      EXPECT_TRUE(c == Sjis("。") || c == Sjis("、") || c == Sjis("」")) << offset;
      hangingRows.push_back(p.y);
    }
  }
  for (size_t offset = 0; offset < at; offset += 2) {
    if (before[offset / 2].x + TextWidth(text.substr(offset, 2)) > right - hangRoom)
      hangingRows.push_back(before[offset / 2].y);
  }
  const std::vector<uint32_t> pixels = Snapshot(&width, &height);
  const uint32_t background = Rgb(GetSysColor(COLOR_WINDOW));
  for (int row = 0; row + lineHeight <= height; row += lineHeight) {
    if (std::find(hangingRows.begin(), hangingRows.end(), row) != hangingRows.end()) continue;
    int ink = 0;
    for (int py = row; py < row + lineHeight; ++py)
      for (int px = right - hangRoom + 1; px < width; ++px)
        ink += pixels[static_cast<size_t>(py * width + px)] != background;
    EXPECT_EQ(0, ink) << "row at " << row;
  }

  // Esc: the rows and the screen are as they were.
  ime.Cancel(edit_);
  for (size_t offset = 0; offset < text.size(); offset += 2) {
    EXPECT_EQ(before[offset / 2].y, PointOf(static_cast<int>(offset)).y) << offset;
  }
  EXPECT_EQ(beforePixels, Snapshot(&width, &height));

  // The commit: the text after it stays where the composition had put it, as a fresh wrap does.
  ime.Compose(edit_, reading, std::string(reading.size(), ATTR_INPUT), {0, static_cast<uint32_t>(reading.size())},
              static_cast<long>(reading.size()));
  const std::vector<uint32_t> composedPixels = Snapshot(&width, &height);
  ime.Commit(edit_, reading);
  const std::string committed = text.substr(0, at) + reading + text.substr(at);
  ASSERT_EQ(committed, Text());
  for (size_t offset = at; offset < text.size(); offset += 2) {
    const POINT p = PointOf(static_cast<int>(offset + reading.size()));
    EXPECT_EQ(composing[(offset - at) / 2].x, p.x) << offset;
    EXPECT_EQ(composing[(offset - at) / 2].y, p.y) << offset;
  }
  std::vector<POINT> after;
  for (size_t offset = 0; offset < committed.size(); offset += 2) after.push_back(PointOf(static_cast<int>(offset)));
  const std::vector<uint32_t> afterPixels = Snapshot(&width, &height);
  Set(committed);
  for (size_t offset = 0; offset < committed.size(); offset += 2) {
    EXPECT_EQ(after[offset / 2].x, PointOf(static_cast<int>(offset)).x) << offset;
    EXPECT_EQ(after[offset / 2].y, PointOf(static_cast<int>(offset)).y) << offset;
  }
  EXPECT_EQ(afterPixels, Snapshot(&width, &height));
  // Only the underline of the composition told it apart from the committed text.
  int differing = 0;
  for (size_t i = 0; i < afterPixels.size(); ++i) differing += afterPixels[i] != composedPixels[i];
  EXPECT_GT(differing, 0);
  EXPECT_LT(differing, static_cast<int>(reading.size()) / 2 * TextWidth(Sjis("に")));
}

// A composition at the bottom of the window that wraps onto a row below it scrolls the view, so
// that its cursor stays in sight.
TEST_F(TextImeTest, ACompositionThatWrapsPastTheBottomScrollsItsCursorIntoView) {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "line\r\n";
  Set(lines);
  RECT client;
  GetClientRect(edit_, &client);
  TextWidth("x");
  const int visible = client.bottom / height_;
  const int line = visible - 1;  // the last whole row in sight
  Send(EM_SETSEL, 6 * line + 4, 6 * line + 4);
  ASSERT_EQ(0, Send(EM_GETFIRSTVISIBLELINE));
  std::string reading;
  for (int i = 0; i < 30; ++i) reading += Sjis("にほんご");  // more than two rows
  ime.Compose(edit_, reading, std::string(reading.size(), ATTR_INPUT), {0, static_cast<uint32_t>(reading.size())},
              static_cast<long>(reading.size()));
  const POINT caret = Caret();
  EXPECT_GE(Send(EM_GETFIRSTVISIBLELINE), 2);
  EXPECT_GE(caret.y, 0);
  EXPECT_LE(caret.y + height_, client.bottom);
  EXPECT_EQ(caret.y, ime.placed.back().second.y);
  // The line after the composition's line follows the composition's last row.
  EXPECT_EQ(caret.y + height_, PointOf(6 * (line + 1)).y);
  ime.Cancel(edit_);
  EXPECT_EQ(lines, Text());
  EXPECT_EQ(PointOf(6 * line).y + height_, PointOf(6 * (line + 1)).y);
}

TEST_F(TextImeTest, InputMethodWindowsStandAtTheCaretAndFollowTheView) {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "line\r\n";
  Set(lines);
  Send(EM_SETSEL, 6 * 50 + 2, 6 * 50 + 2);  // line 50, after "li"
  Send(EM_SCROLLCARET);
  const POINT start = PointOf(6 * 50 + 2);
  ime.placed.clear();
  ime.Compose(edit_, Sjis("あ"), std::string(2, ATTR_INPUT), {0, 2}, 2);
  ASSERT_FALSE(ime.placed.empty());
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(start.x, ime.placed.back().first.x);
  EXPECT_EQ(start.y, ime.placed.back().first.y);
  EXPECT_EQ(caret.x, ime.placed.back().second.x);
  EXPECT_EQ(caret.y, ime.placed.back().second.y);
  EXPECT_GT(caret.x, start.x);

  // Scrolling the view moves them along with the caret.
  Send(EM_LINESCROLL, 0, -3);
  TEXTMETRICA tm{};
  HDC dc = GetDC(edit_);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetricsA(dc, &tm);
  ReleaseDC(edit_, dc);
  EXPECT_EQ(start.y + 3 * tm.tmHeight, ime.placed.back().second.y);
  EXPECT_EQ(caret.x, ime.placed.back().second.x);
  ime.Cancel(edit_);
  EXPECT_EQ(lines, Text());
}

}  // namespace
