// The text component's soft wrap in a window: rows at the window's width with kinsoku hanging,
// caret keys on wrapped rows, a resize, logical lines kept, and the horizontal scroll range.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/modal.h"
#include "support/screen_pixels.h"
#include "support/text_host.h"
#include "win/text/text_view.h"

namespace {

constexpr char kParentClass[] = "TextWrapTestParent";
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE;

class TextWrapTest : public ::testing::Test {
 public:
  void SetUp() override {
    host_.Open(700, 500, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(0, host_.viewClass());
    parent_ = host_.parent();
    ASSERT_NE(nullptr, parent_);
    font_ = CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0,
                        FIXED_PITCH | FF_MODERN, "MS Gothic");
    edit_ = Create(kStyle);
    SendMessageA(edit_, kSetKinsokuSet, 0, reinterpret_cast<LPARAM>(Sjis("、。「」『』（）").c_str()));
    SetFocus(edit_);
    PumpMessages();
  }

  void TearDown() override {
    host_.Close();
    DeleteObject(font_);
  }

  HWND Create(DWORD style) {
    HWND edit = host_.AddView(WS_EX_CLIENTEDGE, style, 400, 300);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageA(edit, EM_LIMITTEXT, 60000, 0);
    return edit;
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(edit_, message, wParam, lParam);
  }
  void Set(const std::string& bytes) { Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str())); }
  void Key(int key) { Send(WM_KEYDOWN, key); }
  DWORD Caret() {
    DWORD end = 0;
    Send(EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
    return end;
  }
  // Client coordinates of the character at offset.
  POINT At(size_t offset) {
    const LRESULT r = Send(EM_POSFROMCHAR, offset);
    return POINT{static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r))};
  }
  int Width(const std::string& character) {
    HDC dc = GetDC(edit_);
    HGDIOBJ old = SelectObject(dc, font_);
    SIZE size{};
    GetTextExtentPoint32A(dc, character.data(), static_cast<int>(character.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(edit_, dc);
    return size.cx;
  }
  int ClientRight() {
    RECT client;
    GetClientRect(edit_, &client);
    return client.right;
  }
  // Offsets of the characters that begin a row of a text of two-byte characters.
  std::vector<size_t> RowStarts(size_t length) {
    std::vector<size_t> starts;
    int y = -1;
    for (size_t offset = 0; offset < length; offset += 2) {
      if (At(offset).y != y) starts.push_back(offset);
      y = At(offset).y;
    }
    return starts;
  }

  TextHost host_{kParentClass, DefWindowProcA};
  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(TextWrapTest, AParagraphShowsOnRowsWithinTheWindowAndClosingCharactersHang) {
  const std::string text = ProseParagraph();
  const std::string fullStop = Sjis("。"), comma = Sjis("、"), close = Sjis("」"), open = Sjis("「");
  const auto check = [&](bool hanging) {
    Set(text);
    const std::vector<size_t> starts = RowStarts(text.size());
    EXPECT_GT(starts.size(), 10u);
    int hangingSeen = 0;
    bool closingStartsARow = false;
    for (size_t offset = 0; offset < text.size(); offset += 2) {
      const std::string c = text.substr(offset, 2);
      const bool closing = c == fullStop || c == comma || c == close;
      const bool rowStart = std::find(starts.begin(), starts.end(), offset) != starts.end();
      if (rowStart && offset > 0) {
        closingStartsARow |= closing;
        EXPECT_NE(open, text.substr(offset - 2, 2)) << "an opening bracket ends the row before " << offset;
      }
      // Nothing but a hanging closing character reaches past the right edge of the text.
      const int right = At(offset).x + Width(c);
      if (right > ClientRight() - Width(fullStop)) {
        EXPECT_TRUE(hanging && closing) << offset;
        ++hangingSeen;
      }
      EXPECT_LE(right, ClientRight()) << offset;
    }
    return std::make_pair(closingStartsARow, hangingSeen);
  };
  // Without kinsoku some row of this text begins with a closing character; with it, none does and
  // those characters hang at the end of the row before.
  Send(kSetKinsokuSet, 0, reinterpret_cast<LPARAM>(""));
  EXPECT_TRUE(check(false).first);
  Send(kSetKinsokuSet, 0, reinterpret_cast<LPARAM>(Sjis("、。「」『』（）").c_str()));
  const auto [closingStartsARow, hangingSeen] = check(true);
  EXPECT_FALSE(closingStartsARow);
  EXPECT_GT(hangingSeen, 0);
  // Display only: one logical line, its bytes as set.
  EXPECT_EQ(1, Send(EM_GETLINECOUNT));
  EXPECT_EQ(0, Send(EM_LINEINDEX, 0));
  EXPECT_EQ(static_cast<LRESULT>(text.size()), Send(EM_LINELENGTH, 0));
  EXPECT_EQ(text, WindowText(edit_));
}

TEST_F(TextWrapTest, CaretKeysWorkOnWrappedRows) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += Sjis("あ");
  text += "\r\n" + Sjis("いう");
  Set(text);
  const std::vector<size_t> starts = RowStarts(240);
  ASSERT_GE(starts.size(), 3u);
  const size_t second = starts[1], third = starts[2];
  const int rowHeight = At(second).y - At(0).y;

  Send(EM_SETSEL, 4, 4);
  Key(VK_DOWN);
  EXPECT_EQ(second + 4, Caret());
  Key(VK_HOME);
  EXPECT_EQ(second, Caret());
  Key(VK_END);  // the row's end, shown at the end of that row and not at the next one's start
  EXPECT_EQ(third, Caret());
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_EQ(At(second).y, caret.y);
  EXPECT_GT(caret.x, At(third - 2).x);
  Key(VK_UP);
  EXPECT_EQ(second, Caret());  // the end of the first row
  GetCaretPos(&caret);
  EXPECT_EQ(At(0).y, caret.y);
  Key(VK_HOME);
  EXPECT_EQ(0u, Caret());
  Key(VK_UP);
  EXPECT_EQ(0u, Caret());
  // Down from the last wrapped row reaches the next logical line.
  Send(EM_SETSEL, starts.back(), starts.back());
  Key(VK_DOWN);
  EXPECT_EQ(242u, Caret());
  Key(VK_END);
  EXPECT_EQ(text.size(), Caret());
  // A click on a row lands on that row.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(At(second + 6).x + 1, At(second + 6).y + rowHeight / 2));
  Send(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(second + 6, Caret());
}

// However the view scrolls, by keys, the bar or the wheel, a little or by more than half the
// window, the system caret (which input methods and screen readers follow) stands at the caret.
TEST_F(TextWrapTest, TheSystemCaretStaysAtTheCaretThroughEveryScroll) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += ProseParagraph().substr(0, 60 + 20 * (i % 4)) + "\r\n";
  Set(text);
  Send(EM_SETSEL, 40, 40);
  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } const steps[] = {
      {"PageDown", WM_KEYDOWN, VK_NEXT, 0},
      {"PageDown again", WM_KEYDOWN, VK_NEXT, 0},
      {"a line down by the bar", WM_VSCROLL, SB_LINEDOWN, 0},
      {"a wheel notch", WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0},
      {"Down", WM_KEYDOWN, VK_DOWN, 0},
      {"a page up by the bar", WM_VSCROLL, SB_PAGEUP, 0},
      {"three lines by EM_LINESCROLL", EM_LINESCROLL, 0, 3},
      {"PageUp", WM_KEYDOWN, VK_PRIOR, 0},
      {"to the end by the bar", WM_VSCROLL, SB_BOTTOM, 0},
      {"Ctrl+Home's place by EM_SETSEL and EM_SCROLLCARET", EM_SETSEL, 0, 0},
  };
  for (const Step& step : steps) {
    Send(step.message, step.wParam, step.lParam);
    if (step.message == EM_SETSEL) Send(EM_SCROLLCARET);
    POINT caret{};
    GetCaretPos(&caret);
    const POINT at = At(Caret());
    EXPECT_EQ(at.x, caret.x) << step.what;
    EXPECT_EQ(at.y, caret.y) << step.what;
  }
}

TEST_F(TextWrapTest, AResizeRewrapsAndLogicalLinesStay) {
  const std::string text = ProseParagraph() + "\r\n" + ProseParagraph() + "\r\n";
  Set(text);
  const size_t rowsWide = RowStarts(800).size();
  Send(EM_SETSEL, 700, 700);
  MoveWindow(edit_, 0, 0, 250, 300, TRUE);
  PumpMessages();
  const size_t rowsNarrow = RowStarts(800).size();
  EXPECT_GT(rowsNarrow, rowsWide);
  for (size_t offset = 0; offset < 800; offset += 2) EXPECT_LE(At(offset).x, ClientRight()) << offset;
  EXPECT_EQ(3, Send(EM_GETLINECOUNT));
  EXPECT_EQ(802, Send(EM_LINEINDEX, 1));
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  GetScrollInfo(edit_, SB_VERT, &info);
  EXPECT_GE(info.nMax + 1, static_cast<int>(2 * rowsNarrow));  // the vertical range counts rows
  MoveWindow(edit_, 0, 0, 400, 300, TRUE);
  PumpMessages();
  EXPECT_EQ(rowsWide, RowStarts(800).size());
  EXPECT_EQ(700u, Caret());
}

bool BarDisabled(HWND window) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  GetScrollBarInfo(window, OBJID_HSCROLL, &info);
  return (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) != 0;
}

int HorizontalMax(HWND window) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(window, SB_HORZ, &info);
  return info.nMax - static_cast<int>(info.nPage);
}

TEST_F(TextWrapTest, TheHorizontalRangeFollowsTheWidestLineThereIs) {
  // Wrapped: the bar stays disabled, whatever the lines.
  Set(ProseParagraph());
  PumpMessages();
  EXPECT_TRUE(BarDisabled(edit_));
  EXPECT_LE(HorizontalMax(edit_), 0);
  // A window narrower than one character: its rows cannot wrap, and the bar scrolls them.
  MoveWindow(edit_, 0, 0, 34, 300, TRUE);
  PumpMessages();
  ASSERT_LT(ClientRight(), Width(Sjis("あ")));
  EXPECT_FALSE(BarDisabled(edit_));
  EXPECT_GT(HorizontalMax(edit_), 0);
  MoveWindow(edit_, 0, 0, 400, 300, TRUE);
  PumpMessages();
  EXPECT_TRUE(BarDisabled(edit_));
  // A row that fills the text's width and hangs a 。 reaches the right margin and no further:
  // nothing lies beyond the window, so the bar stays disabled (it once scrolled by one pixel).
  const int full = Width(Sjis("あ")), hang = Width(Sjis("。"));
  RECT frame, client;
  GetWindowRect(edit_, &frame);
  GetClientRect(edit_, &client);
  const int wanted = 10 * full + hang + 2 * 2;  // ten characters, the hanging one and the margins
  MoveWindow(edit_, 0, 0, wanted + (frame.right - frame.left - client.right), 300, TRUE);
  std::string filled;
  for (int i = 0; i < 10; ++i) filled += Sjis("あ");
  Set(filled + Sjis("。") + filled);
  PumpMessages();
  ASSERT_EQ(wanted, ClientRight());
  ASSERT_EQ(At(0).y, At(20).y);  // the 。 hangs on the first row
  EXPECT_TRUE(BarDisabled(edit_));
  MoveWindow(edit_, 0, 0, 400, 300, TRUE);

  // Unwrapped: the range grows with a long line and shrinks when it goes, and a load measures
  // every line, not only those on screen.
  HWND unwrapped = Create(kStyle | ES_AUTOHSCROLL);
  const std::string longLine(150, 'w');
  SendMessageA(unwrapped, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(longLine.c_str()));
  PumpMessages();
  EXPECT_GT(HorizontalMax(unwrapped), 400);
  SendMessageA(unwrapped, EM_SETSEL, 0, -1);
  SendMessageA(unwrapped, WM_CLEAR, 0, 0);
  PumpMessages();
  EXPECT_LE(HorizontalMax(unwrapped), 0);
  std::string text;
  for (int i = 0; i < 100; ++i) text += "short\r\n";
  text += longLine;
  SetWindowTextA(unwrapped, text.c_str());
  PumpMessages();
  EXPECT_GT(HorizontalMax(unwrapped), 400);
  DestroyWindow(unwrapped);
}

TEST_F(TextWrapTest, ScrollingLandsWhereItShouldAndPaintsWhatAFullRepaintPaints) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += ProseParagraph().substr(0, 100 + 20 * (i % 5)) + "\r\n";
  Set(text);
  Send(EM_SETSEL, 10, 30);
  SetFocus(parent_);  // no caret in the pictures
  UpdateWindow(edit_);
  SCROLLINFO page{};
  page.cbSize = sizeof page;
  page.fMask = SIF_PAGE;
  GetScrollInfo(edit_, SB_VERT, &page);
  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    LRESULT top;  // first visible row afterwards
  };
  const LRESULT p = page.nPage;
  const Step steps[] = {
      {"line down", WM_VSCROLL, SB_LINEDOWN, 1},
      {"page down", WM_VSCROLL, SB_PAGEDOWN, 1 + p},
      {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 4 + p},
      {"line up", WM_VSCROLL, SB_LINEUP, 3 + p},
      {"wheel back", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), p},
      {"thumb", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 7},
      {"page up", WM_VSCROLL, SB_PAGEUP, 0},
  };
  for (const Step& step : steps) {
    if (step.message == WM_VSCROLL && LOWORD(step.wParam) == SB_THUMBPOSITION) {
      SCROLLINFO track{};
      track.cbSize = sizeof track;
      track.fMask = SIF_POS;
      track.nPos = HIWORD(step.wParam);
      SetScrollInfo(edit_, SB_VERT, &track, FALSE);  // what the bar reports as the thumb's place
    }
    Send(step.message, step.wParam);
    EXPECT_EQ(step.top, Send(EM_GETFIRSTVISIBLELINE)) << step.what;
    UpdateWindow(edit_);
    const std::vector<COLORREF> scrolled = Pixels(edit_);
    InvalidateRect(edit_, nullptr, FALSE);
    UpdateWindow(edit_);
    EXPECT_TRUE(scrolled == Pixels(edit_)) << step.what;
    // The scroll bar, once the posted refresh has run, shows what a full redraw of the frame shows.
    PumpMessages();
    const std::vector<COLORREF> bars = Pixels(edit_, true);
    RedrawWindow(edit_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(bars == Pixels(edit_, true)) << step.what;
  }
  EXPECT_EQ(30u, Caret());  // scrolling leaves the caret and the selection where they were
}

// Where two pictures of a window of the given width first differ, as "x,y"; empty when they do not.
std::string FirstDifference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int width) {
  if (a.size() != b.size()) return "sizes differ";
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  if (at.first == a.end()) return "";
  const long index = static_cast<long>(at.first - a.begin());
  return std::to_string(index % width) + "," + std::to_string(index / width);
}

// The client area as the font draws lines of text one below the other with ExtTextOutA, from
// the margin on, the selected bytes [selStart, selEnd) of the text (lines joined by CR LF) in the
// highlight colours, each row's blank rest and margin filled after its text.
std::vector<COLORREF> DrawnAsTheFontDraws(HWND window, HFONT font, const std::vector<std::string>& lines,
                                          size_t selStart, size_t selEnd) {
  RECT client;
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldFont = SelectObject(memory, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(memory, &tm);
  SetBkColor(memory, GetSysColor(COLOR_WINDOW));
  ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
  size_t offset = 0;
  int y = 0;
  for (const std::string& line : lines) {
    int x = 2;
    for (size_t i = 0; i < line.size();) {
      // One call for each stretch of selected or unselected characters.
      const bool selected = offset + i >= selStart && offset + i < selEnd;
      std::string bytes;
      std::vector<INT> advances;
      int right = x;
      while (i < line.size() && (offset + i >= selStart && offset + i < selEnd) == selected) {
        const size_t n = IsDBCSLeadByteEx(932, static_cast<BYTE>(line[i])) ? 2 : 1;
        SIZE size{};
        GetTextExtentPoint32A(memory, line.data() + i, static_cast<int>(n), &size);
        bytes.append(line, i, n);
        advances.push_back(size.cx);
        if (n == 2) advances.push_back(0);
        right += size.cx;
        i += n;
      }
      SetTextColor(memory, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      SetBkColor(memory, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      const RECT r{x, y, right, y + tm.tmHeight};
      ExtTextOutA(memory, x, y, ETO_OPAQUE, &r, bytes.data(), static_cast<UINT>(bytes.size()), advances.data());
      x = right;
    }
    // Then the blank rest of the row and the margin, over any ink that reached them.
    SetBkColor(memory, GetSysColor(COLOR_WINDOW));
    const RECT rest{x, y, client.right, y + tm.tmHeight}, margin{0, y, 2, y + tm.tmHeight};
    ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &rest, nullptr, 0, nullptr);
    ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &margin, nullptr, 0, nullptr);
    offset += line.size() + 2;
    y += tm.tmHeight;
  }
  std::vector<COLORREF> pixels;
  for (int py = 0; py < client.bottom; ++py)
    for (int px = 0; px < client.right; ++px) pixels.push_back(GetPixel(memory, px, py));
  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return pixels;
}

// Characters are copied from those drawn before where that gives the same pixels: the screen
// shows each as the font draws it, also in fonts whose ink leaves the character's cell.
TEST_F(TextWrapTest, CharactersLookAsTheFontDrawsThem) {
  const std::vector<std::string> lines = {
      "Wrenna 2026: ASCII, \xB6\xC0\xB6\xC5 and 0123456789 {[(|)]} jgpqy_",
      Sjis("冬の朝、庭の垣根に小さな鳥が来た。「チリリ」と鳴く。"),
      Sjis("原稿用紙に向かって、今日も一行ずつ書き進める。ｱｲｳ"),
      Sjis("冬の朝、庭の垣根に小さな鳥が来た。") + "Wrenna",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  const size_t selStart = 21, selEnd = lines[0].size() + 2 + lines[1].size() + 2 + 11;
  struct Case {
    const char* what;
    int height, weight;
    BYTE italic;
  } const cases[] = {
      {"regular", -16, FW_NORMAL, FALSE},
      {"bold and larger", -20, FW_BOLD, FALSE},
      {"italic, whose ink leans out of the cells", -20, FW_NORMAL, TRUE},
  };
  SetFocus(parent_);  // no caret in the pictures
  for (const Case& c : cases) {
    HFONT font = CreateFontA(c.height, 0, 0, 0, c.weight, c.italic, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0,
                             FIXED_PITCH | FF_MODERN, "MS Gothic");
    HWND view = host_.AddView(WS_EX_CLIENTEDGE, kStyle | ES_AUTOHSCROLL, 600, 300);
    SendMessageA(view, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowTextA(view, text.c_str());
    SendMessageA(view, EM_SETSEL, selStart, selEnd);
    PumpMessages();
    UpdateWindow(view);
    const std::vector<COLORREF> expected = DrawnAsTheFontDraws(view, font, lines, selStart, selEnd);
    RECT client;
    GetClientRect(view, &client);
    EXPECT_EQ("", FirstDifference(expected, Pixels(view), client.right)) << c.what << ", first paint";
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
    EXPECT_EQ("", FirstDifference(expected, Pixels(view), client.right)) << c.what << ", painted again";
    DestroyWindow(view);
    DeleteObject(font);
  }
}

TEST_F(TextWrapTest, FrameAndScrollBarsLookAsTheStandardOnesDo) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "line " + std::to_string(i) + "\r\n";
  const std::string wide = std::string(200, 'w') + "\r\n" + lines;
  struct Case {
    const char* what;
    DWORD exStyle, style;
    std::string text;
    WPARAM vertical, horizontal;  // scroll requests before the picture
  };
  const Case cases[] = {
      {"empty: both bars without a thumb to move", WS_EX_CLIENTEDGE, kStyle, "", SB_TOP, SB_LEFT},
      {"at the top", WS_EX_CLIENTEDGE, kStyle, lines, SB_TOP, SB_LEFT},
      {"in the middle", WS_EX_CLIENTEDGE, kStyle, lines, SB_PAGEDOWN, SB_LEFT},
      {"at the bottom", WS_EX_CLIENTEDGE, kStyle, lines, SB_BOTTOM, SB_LEFT},
      {"unwrapped and scrolled both ways, with the main window's edges", WS_EX_OVERLAPPEDWINDOW,
       kStyle | ES_AUTOHSCROLL, wide, SB_PAGEDOWN, SB_PAGERIGHT},
      {"a vertical bar only", WS_EX_CLIENTEDGE, kStyle & ~WS_HSCROLL, lines, SB_PAGEDOWN, SB_LEFT},
  };
  for (const Case& c : cases) {
    HWND view = host_.AddView(c.exStyle, c.style, 400, 300);
    SendMessageA(view, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetWindowTextA(view, c.text.c_str());
    SendMessageA(view, WM_VSCROLL, c.vertical, 0);
    SendMessageA(view, WM_HSCROLL, c.horizontal, 0);
    PumpMessages();
    UpdateWindow(view);
    DefWindowProcA(view, WM_NCPAINT, 1, 0);  // the standard frame and bars
    const std::vector<COLORREF> standard = Pixels(view, true);
    RedrawWindow(view, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    RECT frame;
    GetWindowRect(view, &frame);
    EXPECT_EQ("", FirstDifference(standard, Pixels(view, true), frame.right - frame.left)) << c.what;
    DestroyWindow(view);
  }
}

}  // namespace
