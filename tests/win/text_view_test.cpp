// The text component in its own parent window: the edit messages byte for byte, the limit,
// notifications, undo, typing (also two-byte characters), deleting, selection and clipboard.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/modal.h"
#include "support/text_host.h"
#include "win/text/text_view.h"

namespace {

// Drives a text view control through window messages and key state, and checks its answers against
// literal bytes, offsets and counts. A fixture puts a new view in a host window for each test and
// sends messages synchronously, so an expectation can follow directly on the action. Notifications
// come back by another path: the parent's window procedure appends their codes to one global
// vector, which is emptied at set-up and again before a step whose notices are counted. Offsets
// are in bytes, so a Shift_JIS two-byte character and a CR LF pair each take two. Steps within a
// test build on the text, selection and clipboard left by earlier ones.
constexpr int kId = 7;
constexpr char kParentClass[] = "TextViewTestParent";
// Global because the window procedure is a plain callback with no pointer to the running test.
std::vector<WORD> g_notifications;  // notification codes the parent received, in order

LRESULT CALLBACK ParentWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A control's notification arrives as WM_COMMAND with its id in the low word and the code in the
  // high word.
  if (message == WM_COMMAND && LOWORD(wParam) == kId) {
    g_notifications.push_back(HIWORD(wParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class TextViewTest : public ::testing::Test {
 public:
  void SetUp() override {
    host_.Open(640, 480, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still runs
    // TearDown, so Close can meet a host that is only partly set up.
    ASSERT_NE(0, host_.viewClass());
    parent_ = host_.parent();
    ASSERT_NE(nullptr, parent_);
    // ES_NOHIDESEL matters to the test that looks for the highlight without focus, and WS_VSCROLL
    // to those that read the scroll bar.
    edit_ = host_.AddView(WS_EX_CLIENTEDGE,
                          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_NOHIDESEL | ES_MULTILINE,
                          600, 400, kId);
    ASSERT_NE(nullptr, edit_);
    // The limit test counts on exactly this number, and the other texts must stay below it.
    Send(EM_LIMITTEXT, 60000);
    SetFocus(edit_);
    PumpMessages();
    // Last, so that whatever creation and focus reported does not enter a test's counts.
    g_notifications.clear();
  }

  void TearDown() override {
    // Keyboard state belongs to the thread and not to the window, so held modifiers would reach
    // the next test.
    SetModifierKeys(false, false);
    host_.Close();
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(edit_, message, wParam, lParam);
  }
  // The text ends at its first NUL, so bytes must not contain one.
  void Set(const std::string& bytes) { Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str())); }
  std::string Text() { return WindowText(edit_); }
  // Takes ints so that bytes such as 0x82 can be listed beside '\b' without a narrowing error
  // where char is signed.
  void Chars(std::initializer_list<int> bytes) {
    for (int b : bytes) Send(WM_CHAR, static_cast<WPARAM>(b & 0xFF));
  }
  void Type(const std::string& bytes) {
    // Without the cast a signed char 0x82 would be sign-extended and arrive as a huge WPARAM.
    for (char c : bytes) Send(WM_CHAR, static_cast<unsigned char>(c));
  }
  // Sends only the key-down message. No WM_CHAR follows from it, which is why control characters
  // such as Ctrl+Z (0x1A) go through Chars instead.
  void Key(int key, bool control = false, bool shift = false) {
    SetModifierKeys(control, shift);
    Send(WM_KEYDOWN, key);
    SetModifierKeys(false, false);
  }
  void Select(int start, int end) { Send(EM_SETSEL, start, end); }
  // Uses the two output pointers because the packed return value of EM_GETSEL has just 16 bits for
  // each end.
  std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  int Count(WORD code) const {
    int n = 0;
    for (WORD c : g_notifications) n += c == code;
    return n;
  }

  // Fills info for one part of a scroll bar.
  SCROLLINFO ScrollBar(UINT mask) {
    SCROLLINFO info{};
    // GetScrollInfo requires the size to be filled in first; fields not asked for in the mask stay
    // zero.
    info.cbSize = sizeof info;
    info.fMask = mask;
    GetScrollInfo(edit_, SB_VERT, &info);
    return info;
  }

  TextHost host_{kParentClass, ParentWndProc};
  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
};

// Starts at 1 because a zero byte would end the text. The counter is an int so that it can reach
// 256 and stop the loop.
std::string EveryByteValue() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// 94 lead values times 94 trail values give 8836 pairs, or 17672 bytes, well under the fixture's
// limit. Read as Shift_JIS the same bytes divide differently, since A1 to DF are single-byte
// characters there, yet they must come back unchanged.
std::string EveryEucPair() {
  std::string bytes;
  for (int lead = 0xA1; lead <= 0xFE; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      bytes += static_cast<char>(lead);
      bytes += static_cast<char>(trail);
    }
  return bytes;
}

TEST_F(TextViewTest, KeepsEveryByteExactly) {
  // The last cases mix lone CR, lone LF and CR LF, and put lead bytes before a line end and at the
  // very end, where no trail byte follows. No line end may be normalised.
  const std::string cases[] = {EveryByteValue(), EveryEucPair(), "\x81", "a\r\rb\n\n\r\n\x81\r\n\x9F", ""};
  for (const std::string& bytes : cases) {
    Set(bytes);
    EXPECT_EQ(bytes, Text());
    EXPECT_EQ(static_cast<LRESULT>(bytes.size()), Send(WM_GETTEXTLENGTH));
    // The same round trip through the window text functions. The buffer has one byte more than the
    // text for the NUL, which the returned count leaves out.
    SetWindowTextA(edit_, bytes.c_str());
    std::string read(bytes.size() + 1, '\0');
    EXPECT_EQ(static_cast<int>(bytes.size()), GetWindowTextA(edit_, read.data(), static_cast<int>(read.size())));
    EXPECT_EQ(bytes, read.substr(0, bytes.size()));
  }
  EXPECT_EQ(EveryEucPair().size(), 2u * 94 * 94);
}

TEST_F(TextViewTest, GetTextHonoursCapacityAndSetTextWithNoneEmpties) {
  Set("abcdef");
  char buffer[8];
  // The capacity includes the NUL: 4 leaves room for three bytes, 1 for the NUL alone, and 7 fits
  // all six letters exactly.
  const std::pair<int, const char*> cases[] = {{4, "abc"}, {1, ""}, {7, "abcdef"}, {8, "abcdef"}};
  for (const auto& [capacity, expected] : cases) {
    memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(static_cast<LRESULT>(strlen(expected)), Send(WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(buffer)));
    EXPECT_STREQ(expected, buffer);
  }
  // With capacity 0 there is no room even for a NUL, so the filler byte must survive.
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(0, Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)));
  EXPECT_EQ('x', buffer[0]);

  Send(WM_SETTEXT, 0, 0);
  EXPECT_EQ(0, Send(WM_GETTEXTLENGTH));
  // Empty text still counts as one line.
  EXPECT_EQ(1, Send(EM_GETLINECOUNT));
}

TEST_F(TextViewTest, LinesEndAtCrLfLoneCrAndLoneLf) {
  // Lines start at 0, 4, 7, 10, 13, 14 and 16. The CR at 13 stands alone because another CR
  // follows it, while the CR at 14 joins the LF after it; the text ends in a line end, so an empty
  // seventh line remains.
  Set("ab\r\ncd\ref\ngh\n\r\r\n");
  EXPECT_EQ(7, Send(EM_GETLINECOUNT));
  const std::pair<int, const char*> lines[] = {{0, "ab"}, {1, "cd"}, {2, "ef"}, {3, "gh"}, {4, ""}, {5, ""}, {6, ""}};
  for (const auto& [line, expected] : lines) {
    char buffer[16];
    memset(buffer, 'x', sizeof buffer);
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
    // EM_GETLINE reads the capacity from the first word of the buffer and returns the number of
    // bytes copied, without a terminator.
    const LRESULT n = Send(EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::string(expected), std::string(buffer, n)) << "line " << line;
    // The capacity word occupied the first two bytes, so for an empty line the first byte that
    // must still hold the filler is at 2, not 0.
    EXPECT_EQ('x', buffer[std::max<LRESULT>(n, 2)]) << "no NUL after line " << line;
  }
  // The capacity word limits the copy: one byte of "ab", nothing written after it.
  char small[4] = {1, 0, 'x', 'x'};
  EXPECT_EQ(1, Send(EM_GETLINE, 0, reinterpret_cast<LPARAM>(small)));
  EXPECT_EQ('a', small[0]);
  // This zero is the high byte of the capacity word, left as it was.
  EXPECT_EQ(0, small[1]);
  // Seven lines are numbered 0 to 6, so 7 is one past the last.
  EXPECT_EQ(0, Send(EM_GETLINE, 7, reinterpret_cast<LPARAM>(small)));

  // Line index, length and line of an offset, -1 meaning the caret's (selection start's) line.
  EXPECT_EQ(4, Send(EM_LINEINDEX, 1));
  EXPECT_EQ(7, Send(EM_LINEINDEX, 2));
  EXPECT_EQ(-1, Send(EM_LINEINDEX, 7));
  // EM_LINELENGTH takes a character offset, not a line number: 8 lies inside "ef", which starts at
  // 7.
  EXPECT_EQ(2, Send(EM_LINELENGTH, 8));
  EXPECT_EQ(3, Send(EM_LINEFROMCHAR, 11));
  Select(8, 8);
  EXPECT_EQ(2, Send(EM_LINEFROMCHAR, static_cast<WPARAM>(-1)));
  EXPECT_EQ(7, Send(EM_LINEINDEX, static_cast<WPARAM>(-1)));
}

TEST_F(TextViewTest, LimitRefusesTypingAndPastingBeyondIt) {
  EXPECT_EQ(60000, Send(EM_GETLIMITTEXT));
  Set(std::string(59998, 'a'));
  Send(EM_SETSEL, 59998, 59998);
  // Brings the length to 59999, leaving one free byte.
  Chars({'b'});
  Chars({0x82, 0xA0});  // a two-byte character does not fit in the last byte
  EXPECT_EQ(59999, Send(WM_GETTEXTLENGTH));
  EXPECT_EQ(1, Count(EN_MAXTEXT));
  // The 'c' takes the last byte and the 'd' is refused. The notices were not cleared in between,
  // so the count below includes the earlier one.
  Chars({'c', 'd'});
  EXPECT_EQ(std::string(59998, 'a') + "bc", Text());
  EXPECT_EQ(2, Count(EN_MAXTEXT));

  // Pasting is cut at the limit; the box-free refusal is only a notification.
  Set(std::string(59995, 'a'));
  // Copies ten letters. Pasted after 59995 they would make 60005, so five go in and five are
  // dropped.
  Send(EM_SETSEL, 0, 10);
  Send(WM_COPY);
  Send(EM_SETSEL, 59995, 59995);
  g_notifications.clear();
  Send(WM_PASTE);
  EXPECT_EQ(std::string(60000, 'a'), Text());
  EXPECT_EQ(1, Count(EN_MAXTEXT));

  // Setting the text cuts it at the limit too; limit 0 means the largest.
  Set(std::string(60005, 'z'));
  EXPECT_EQ(60000, Send(WM_GETTEXTLENGTH));
  Send(EM_LIMITTEXT, 0);
  EXPECT_GT(Send(EM_GETLIMITTEXT), 60000);
}

// The cases run in order on one text: the undo takes back the replacement two cases earlier, since
// the refused Backspace added nothing to undo. Typing reports once per character although a run of
// typing is a single undo step.
TEST_F(TextViewTest, TellsTheParentOfEveryChange) {
  struct Case {
    const char* what;
    std::function<void(TextViewTest&)> act;
    int changes;
  };
  const Case cases[] = {
      {"set text (multiline: no notice)", [](TextViewTest& t) { t.Set("xyz"); }, 0},
      {"typing",
       [](TextViewTest& t) {
         t.Chars({'a', 'b'});
       },
       2},
      {"replace", [](TextViewTest& t) { t.Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("q")); }, 1},
      {"backspace at start",
       [](TextViewTest& t) {
         t.Select(0, 0);
         t.Chars({'\b'});
       },
       0},
      {"undo", [](TextViewTest& t) { t.Send(WM_UNDO); }, 1},
      {"clear nothing", [](TextViewTest& t) { t.Send(WM_CLEAR); }, 0},
  };
  Set("start");
  for (const Case& c : cases) {
    g_notifications.clear();
    c.act(*this);
    EXPECT_EQ(c.changes, Count(EN_CHANGE)) << c.what;
  }
}

TEST_F(TextViewTest, UndoesAndRedoesThroughMessagesAndKeys) {
  Set("x");
  // Setting the text leaves nothing to undo, so the later undo steps can only come from typing.
  EXPECT_FALSE(Send(EM_CANUNDO));
  Select(1, 1);
  Type("abc");   // a run of typing is one step
  // The caret goes from 4 back to 3, so the "d" lands between "b" and "c".
  Key(VK_LEFT);  // moving ends the run
  Type("d");
  EXPECT_EQ("xabdc", Text());
  EXPECT_TRUE(Send(WM_UNDO));
  EXPECT_EQ("xabc", Text());
  Chars({0x1A});  // Ctrl+Z
  EXPECT_EQ("x", Text());
  // Both steps are already taken back, so there is nothing left and the message says so.
  EXPECT_FALSE(Send(EM_UNDO));
  Chars({0x19});  // Ctrl+Y
  EXPECT_EQ("xabc", Text());
  Chars({0x19});
  EXPECT_EQ("xabdc", Text());
  EXPECT_TRUE(Send(EM_GETMODIFY));

  // EM_REPLACESEL with 0 is not undoable and forgets the history; with TRUE it is undoable.
  Select(0, 1);
  // Replaces the "x" with "y"; the four earlier letters stay, but no step leads back to them.
  Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("y"));
  EXPECT_FALSE(Send(EM_CANUNDO));
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("zz"));
  EXPECT_EQ("yzzabdc", Text());
  EXPECT_TRUE(Send(EM_CANUNDO));
  Send(WM_UNDO);
  EXPECT_EQ("yabdc", Text());
  Send(EM_EMPTYUNDOBUFFER);
  EXPECT_FALSE(Send(EM_CANUNDO));
  Send(EM_SETMODIFY, FALSE);
  EXPECT_FALSE(Send(EM_GETMODIFY));

  // Typing goes back word by word: a line end, a space or 。 ends a step; a run of Backspaces
  // is one step, and so is Ctrl+Backspace.
  Set("");
  Type("one");
  // A typed CR is stored as CR LF.
  Chars({'\r'});
  Type("two three" + Sjis("。") + "four");
  Chars({'\b', '\b'});
  Chars({0x7F});  // Ctrl+Backspace: what is left of "four"
  EXPECT_EQ("one\r\ntwo three" + Sjis("。"), Text());
  // Six steps were recorded: "one" with its line end, "two ", "three" with the full stop, "four",
  // the two Backspaces, and Ctrl+Backspace. Undo walks them backwards, so the first one brings
  // back "fo" and the second the whole of "four".
  const std::string afterEachUndo[] = {"one\r\ntwo three" + Sjis("。") + "fo",
                                       "one\r\ntwo three" + Sjis("。") + "four",
                                       "one\r\ntwo three" + Sjis("。"),
                                       "one\r\ntwo ",
                                       "one\r\n",
                                       ""};
  for (const std::string& text : afterEachUndo) {
    Chars({0x1A});
    EXPECT_EQ(text, Text());
  }
}

TEST_F(TextViewTest, TypesTwoByteCharactersWhole) {
  const std::string a = Sjis("あ"), ka = Sjis("漢");
  struct Case {
    const char* how;
    std::function<void(TextViewTest&)> type;
  };
  const Case cases[] = {
      {"two WM_CHAR", [&](TextViewTest& t) { t.Type(a + ka); }},
      {"WM_IME_CHAR",
       [&](TextViewTest& t) {
         // WM_IME_CHAR carries both bytes in one message, the lead byte in the high half: 0x82 and
         // 0xA0 become 0x82A0.
         for (const std::string& c : {a, ka})
           t.Send(WM_IME_CHAR, static_cast<unsigned char>(c[0]) << 8 | static_cast<unsigned char>(c[1]));
       }},
  };
  for (const Case& c : cases) {
    Set("<>");
    Select(1, 1);
    c.type(*this);
    EXPECT_EQ("<" + a + ka + ">", Text()) << c.how;
    // The caret was at 1 and two characters of two bytes each went in, hence 5.
    EXPECT_EQ(std::make_pair(DWORD{5}, DWORD{5}), Selection()) << c.how;
    // One undo must take back both characters, never half of one.
    Send(WM_UNDO);
    EXPECT_EQ("<>", Text()) << c.how;
  }
  // A lead byte followed by no trail byte stays a byte of its own; the next key still works.
  Set("");
  // Neither CR nor a space can be a Shift_JIS trail byte, so each 0x82 must be stored alone and
  // the key after it handled as usual, the CR becoming a line end.
  Chars({0x82, '\r', 0x82, ' '});
  EXPECT_EQ("\x82\r\n\x82 ", Text());
}

TEST_F(TextViewTest, BackspaceAndDeleteRemoveWholeCharacters) {
  const std::string a = Sjis("あ");
  struct Case {
    std::string text;
    int caret;
    int key;  // '\b' as WM_CHAR, VK_DELETE as WM_KEYDOWN
    std::string expected;
    DWORD caretAfter;
  };
  // A two-byte character and a CR LF both go as one unit from either side. In the last case the
  // lead byte must not take the CR with it as a trail byte.
  const Case cases[] = {
      {"x" + a + "y", 3, '\b', "xy", 1},
      {"x" + a + "y", 1, VK_DELETE, "xy", 1},
      {"x\r\ny", 3, '\b', "xy", 1},
      {"x\r\ny", 1, VK_DELETE, "xy", 1},
      {"x\x81", 2, '\b', "x", 1},  // a lone lead byte is one character
      {"\x81\r\n", 0, VK_DELETE, "\r\n", 0},
  };
  for (const Case& c : cases) {
    Set(c.text);
    Select(c.caret, c.caret);
    if (c.key == '\b') Chars({'\b'});
    else Key(c.key);
    EXPECT_EQ(c.expected, Text()) << c.text;
    EXPECT_EQ(c.caretAfter, Selection().second) << c.text;
  }
}

TEST_F(TextViewTest, SelectionSnapsToCharacterStarts) {
  Set("a" + Sjis("あい") + "b");  // a, two two-byte characters at 1 and 3, b at 5
  struct Case {
    int start, end;
    DWORD selStart, selEnd;
  };
  // A start inside a character moves back and an end inside one moves forward: 2,4 becomes 1,5.
  // Reversed ends are put in order first, so 4,2 gives the same. An end of -1 or beyond the text
  // becomes 6, and a start of -1 drops the selection, leaving the caret at its end.
  const Case cases[] = {
      {2, 4, 1, 5}, {0, -1, 0, 6}, {3, 3, 3, 3}, {4, 2, 1, 5}, {5, 100, 5, 6}, {-1, 0, 6, 6},
  };
  for (const Case& c : cases) {
    Select(c.start, c.end);
    EXPECT_EQ(std::make_pair(c.selStart, c.selEnd), Selection()) << c.start << "," << c.end;
    EXPECT_EQ(static_cast<LRESULT>(MAKELRESULT(c.selStart, c.selEnd)), Send(EM_GETSEL));
  }
  DWORD end = 0;
  // Either pointer may be null; the other end is still written.
  Send(EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(6u, end);
}

TEST_F(TextViewTest, MovesTheCaretByKeys) {
  const std::string a = Sjis("あ");
  const std::string text = "ab " + a + a + " cd\r\nxy\r\n" + a;  // lines start at 0, 12, 16
  struct Case {
    int from;
    int key;
    bool control, shift;
    DWORD start, end;
  };
  // In the first line the two-byte characters are at 3 and 5, the space at 7 and "cd" at 8, with
  // the line end at 10. So Ctrl+Right from 3 skips both characters and the space to 8, and
  // Ctrl+Left from the line start at 12 stops before the line end, at 10. The page keys stop at
  // the last and first line because the whole text fits in one page.
  const Case cases[] = {
      {5, VK_LEFT, false, false, 3, 3},    {3, VK_RIGHT, false, false, 5, 5}, {3, VK_RIGHT, false, true, 3, 5},
      {0, VK_RIGHT, true, false, 3, 3},    {3, VK_RIGHT, true, false, 8, 8},  {8, VK_LEFT, true, false, 3, 3},
      {12, VK_LEFT, true, false, 10, 10},  {5, VK_HOME, false, false, 0, 0},  {5, VK_END, false, true, 5, 10},
      {5, VK_END, true, false, 18, 18},    {14, VK_HOME, true, true, 0, 14},  {1, VK_DOWN, false, false, 13, 13},
      {14, VK_DOWN, false, false, 18, 18}, {13, VK_UP, false, false, 1, 1},   {12, VK_NEXT, false, false, 16, 16},
      {16, VK_PRIOR, false, false, 0, 0},
  };
  Set(text);
  for (const Case& c : cases) {
    Select(c.from, c.from);
    Key(c.key, c.control, c.shift);
    EXPECT_EQ(std::make_pair(c.start, c.end), Selection()) << "from " << c.from << " key " << c.key;
  }
  Chars({0x01});  // Ctrl+A
  EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{18}), Selection());
}

TEST_F(TextViewTest, SelectsWithTheMouse) {
  const std::string text = "alpha beta\r\n" + Sjis("ひらがなカタカナ");
  Set(text);
  // Asks the view itself where an offset is drawn, so the test does not depend on the font. The
  // result packs x and y the way mouse messages expect them.
  const auto pointOf = [&](int offset) { return static_cast<LPARAM>(Send(EM_POSFROMCHAR, offset)); };
  Send(WM_LBUTTONDOWN, MK_LBUTTON, pointOf(2));
  Send(WM_MOUSEMOVE, MK_LBUTTON, pointOf(8));
  Send(WM_LBUTTONUP, 0, pointOf(8));
  EXPECT_EQ(std::make_pair(DWORD{2}, DWORD{8}), Selection());

  // Shift is set both in the key state and in the message flags. The click must extend from the
  // first anchor at 2, not start anew; 14 is one character into the second line, which starts at
  // 12.
  SetModifierKeys(false, true);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, pointOf(14));
  Send(WM_LBUTTONUP, 0, pointOf(14));
  SetModifierKeys(false, false);
  EXPECT_EQ(std::make_pair(DWORD{2}, DWORD{14}), Selection());

  // "beta" covers 6 to 10. On the second line the four hiragana cover 12 to 20 and the four
  // katakana 20 to 28, so the change of script ends the word.
  const std::pair<int, std::pair<DWORD, DWORD>> words[] = {{7, {6, 10}}, {14, {12, 20}}, {22, {20, 28}}};
  for (const auto& [at, range] : words) {
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, pointOf(at));
    Send(WM_LBUTTONUP, 0, pointOf(at));
    EXPECT_EQ(range, Selection()) << at;
  }
}

TEST_F(TextViewTest, TabsStopAtEightAverageWidths) {
  Set("a\tb\t\tc");
  TEXTMETRICA tm{};
  HDC dc = GetDC(edit_);
  // No font was set on the view, so its widths are compared with those of the system font.
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(edit_, dc);
  // Measuring from the first character cancels out the left margin.
  const int x0 = LOWORD(Send(EM_POSFROMCHAR, 0));
  const int tab = 8 * tm.tmAveCharWidth;
  EXPECT_EQ(x0 + tab, LOWORD(Send(EM_POSFROMCHAR, 2)));
  // "b" stands on the first stop; the two tabs after it lead to the second and third, so "c" at
  // offset 5 is three stops in.
  EXPECT_EQ(x0 + 3 * tab, LOWORD(Send(EM_POSFROMCHAR, 5)));
}

TEST_F(TextViewTest, ClipboardKeepsInvalidBytes) {
  const std::string bytes = "\x81\r\n\xFF\xA0\x82\x0D\x7F\x80\xFD\x9F";
  Set(bytes);
  Select(0, -1);
  Send(WM_CUT);
  EXPECT_EQ("", Text());
  // The second paste goes in where the first ended. At the seam 0x9F and 0x81 would read as one
  // two-byte character, but the bytes must stay as they are.
  Send(WM_PASTE);
  Send(WM_PASTE);
  EXPECT_EQ(bytes + bytes, Text());
  Select(0, 3);
  Chars({0x03});  // Ctrl+C
  Select(0, -1);
  Send(WM_CLEAR);
  Chars({0x16});  // Ctrl+V
  // Just the first three bytes come back, which shows that Ctrl+C replaced what the cut had put on
  // the clipboard.
  EXPECT_EQ(bytes.substr(0, 3), Text());
  Select(0, -1);
  Chars({0x18});  // Ctrl+X
  EXPECT_EQ("", Text());
}

TEST_F(TextViewTest, CutThatCannotReachTheClipboardDeletesNothing) {
  // Another thread holds the clipboard open while the cut runs.
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  struct Events {
    HANDLE opened, release;
  } events{opened, release};
  HANDLE holder = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* e = static_cast<Events*>(p);
        const BOOL open = OpenClipboard(nullptr);
        SetEvent(e->opened);
        // The timeout lets the thread end even if the release never comes.
        WaitForSingleObject(e->release, 10000);
        if (open) CloseClipboard();
        return 0;
      },
      &events, 0, nullptr);
  // The cut may start only after the other thread has tried to open the clipboard, or it could get
  // there first and succeed.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(opened, 10000));

  Set("keep this");
  Select(0, -1);
  Send(WM_CUT);
  Chars({0x18});  // Ctrl+X
  EXPECT_EQ("keep this", Text());

  SetEvent(release);
  // The thread uses events, which lives on this stack, and the handles closed next, so it must
  // have ended before either goes away.
  WaitForSingleObject(holder, 10000);
  for (HANDLE h : {holder, opened, release}) CloseHandle(h);
  // With the clipboard free again the same cut works, which also shows that the refused ones left
  // the selection in place.
  Send(WM_CUT);
  EXPECT_EQ("", Text());
}

// The platform control's editing keys: Shift+Delete cuts, Ctrl+Insert copies, Shift+Insert
// pastes, Ctrl+Backspace deletes the word before the caret (or the selection).
TEST_F(TextViewTest, EditingKeysOfThePlatformControl) {
  Set("alpha beta gamma");
  Select(6, 10);
  Key(VK_INSERT, true, false);  // Ctrl+Insert
  EXPECT_EQ("beta", ClipboardText(edit_));
  EXPECT_EQ("alpha beta gamma", Text());
  Select(0, 6);
  Key(VK_DELETE, false, true);  // Shift+Delete
  EXPECT_EQ("alpha ", ClipboardText(edit_));
  EXPECT_EQ("beta gamma", Text());
  // The shortened text is ten bytes long, so this is its end.
  Select(10, 10);
  Key(VK_INSERT, false, true);  // Shift+Insert
  EXPECT_EQ("beta gammaalpha ", Text());

  const std::string japanese = Sjis("静かだった。夜");
  // Only the part of a word before the caret goes: at 8 in "alpha beta" that is "be", and "ta"
  // stays. In the Japanese sentence the full stop ends the word before it, so just the last
  // character is deleted.
  const struct {
    std::string text;
    int caret;
    std::string after;
  } words[] = {
      {"alpha beta", 10, "alpha "},
      {"alpha beta  ", 12, "alpha "},  // the word and the spaces after it
      {"alpha beta", 8, "alpha ta"},
      {"ab\r\ncd", 4, "abcd"},  // at a line start: the line end before it
      {japanese, static_cast<int>(japanese.size()), Sjis("静かだった。")},
      {Sjis("静かだった"), 10, ""},  // kanji with the hiragana after them are one word
  };
  for (const auto& w : words) {
    Set(w.text);
    Select(w.caret, w.caret);
    Chars({0x7F});
    EXPECT_EQ(w.after, Text()) << w.text;
  }
  Set("keep the rest");
  // With a selection exactly that is deleted, here "the ", and not the word "keep" before it.
  Select(5, 9);
  Chars({0x7F});
  EXPECT_EQ("keep rest", Text());
  Chars({0x1A});
  EXPECT_EQ("keep the rest", Text());
  // Under Wine the key comes as a Backspace character while Ctrl and Backspace are down; Ctrl+H
  // (the same character, Backspace up) is a plain Backspace.
  Select(13, 13);
  BYTE keys[256];
  GetKeyboardState(keys);
  // The high bit of an entry marks the key as down.
  keys[VK_CONTROL] = keys[VK_BACK] = 0x80;
  SetKeyboardState(keys);
  Chars({'\b'});
  // Ctrl stays down here; with Backspace up the same character may remove just one character, the
  // space.
  keys[VK_BACK] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ("keep the ", Text());
  Chars({'\b'});
  SetModifierKeys(false, false);
  EXPECT_EQ("keep the", Text());
}

// Double-click selects a word: kanji with the hiragana after them, a run of katakana, a Latin word.
TEST_F(TextViewTest, DoubleClickSelectsJapaneseWords) {
  const std::string text = Sjis("彼は静かだったカタカナ") + " words.";
  Set(text);
  const auto pointOf = [&](size_t offset) { return static_cast<LPARAM>(Send(EM_POSFROMCHAR, offset)); };
  // The first two characters end at byte 4 and the five after them at 14. The katakana take 14 to
  // 22, the space 22, and "words" 23 to 28, so the full stop is left out.
  const size_t shizuka = Sjis("彼は").size(), katakana = Sjis("彼は静かだった").size();
  const struct {
    size_t at;
    size_t start, end;
  } cases[] = {
      {shizuka, shizuka, katakana},      // on 静
      {shizuka + 6, shizuka, katakana},  // on だ
      {katakana + 2, katakana, katakana + 8},
      {katakana + 10, katakana + 9, katakana + 14},
  };
  for (const auto& c : cases) {
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, pointOf(c.at));
    Send(WM_LBUTTONUP, 0, pointOf(c.at));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(c.start), static_cast<DWORD>(c.end)), Selection()) << c.at;
  }
}

// What the right-click menu showed: each item's text and whether it was greyed.
struct MenuSeen {
  std::vector<std::string> items;  // "text" or "text (grey)"; "-" for a separator
};

// Right-clicks the control at the character offset (or from the keyboard with -1) and, once
// the menu is up, reads it into seen and presses key there (0: closes the menu with Escape).
void RightClick(HWND edit, long long offset, char key, MenuSeen* seen) {
  // WM_CONTEXTMENU from the keyboard carries -1 for both x and y. Going through DWORD keeps this a
  // 32-bit pair, like the result of MAKELPARAM.
  LPARAM where = static_cast<LPARAM>(static_cast<DWORD>(-1));
  if (offset >= 0) {
    const LRESULT client = SendMessageA(edit, EM_POSFROMCHAR, static_cast<WPARAM>(offset), 0);
    // The casts to short keep the sign of a point left of or above the client area. The small
    // shift puts the click inside the character's cell instead of on its edge.
    POINT p{static_cast<short>(LOWORD(client)) + 1, static_cast<short>(HIWORD(client)) + 2};
    // WM_CONTEXTMENU takes screen coordinates.
    ClientToScreen(edit, &p);
    where = MAKELPARAM(p.x, p.y);
  }
  AfterDelay(50, [edit, key, seen] {
    // "#32768" is the system's window class for popup menus.
    HWND popup = FindWindowA("#32768", nullptr);
    HMENU menu = popup ? reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)) : nullptr;
    // The same object serves several clicks. If no menu came up the list stays empty and the
    // comparison fails.
    seen->items.clear();
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
      const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
      seen->items.push_back(state & MF_SEPARATOR ? "-" : std::string(text) + (state & MF_GRAYED ? " (grey)" : ""));
    }
    // Posted, so that the menu's own message loop picks it up once this function has returned. The
    // key is the letter after & in an item's text.
    if (key != 0) PostMessageA(popup ? popup : edit, WM_CHAR, static_cast<unsigned char>(key), 0);
    else PostMessageA(popup ? popup : edit, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  // Returns only after the menu has closed, so the reader above has to be scheduled first; seen is
  // filled by the time the caller looks at it.
  SendMessageA(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), where);
}

// The right-click menu: the platform's items with their keys, greyed when they cannot act, the
// caret first moved to a click outside the selection, each item doing its work.
TEST_F(TextViewTest, RightClickMenuOffersWhatCanBeDone) {
  const std::vector<std::string> names = {
      Sjis("元に戻す(&U)"), "-", Sjis("切り取り(&T)"),  Sjis("コピー(&C)"), Sjis("貼り付け(&P)"),
      Sjis("削除(&D)"),     "-", Sjis("すべて選択(&A)")};
  // Takes one flag for each of the six items in order. Separators use up none, because the
  // iterator advances only for real names.
  const auto expect = [&](std::initializer_list<bool> enabled) {
    std::vector<std::string> items;
    auto on = enabled.begin();
    for (const std::string& name : names) items.push_back(name == "-" ? name : name + (*on++ ? "" : " (grey)"));
    return items;
  };
  MenuSeen seen;
  // Nothing typed, nothing selected, nothing on the clipboard: only Select All can act.
  OpenClipboard(edit_);
  EmptyClipboard();
  CloseClipboard();
  Set("one two three");
  Select(4, 7);
  RightClick(edit_, 9, 0, &seen);  // outside the selection: the caret moves to the click first
  EXPECT_EQ(expect({false, false, false, false, false, true}), seen.items);
  EXPECT_EQ(std::make_pair(DWORD{9}, DWORD{9}), Selection());

  Select(4, 7);
  RightClick(edit_, 5, 'c', &seen);  // inside it: the selection stays, and Copy copies it
  // The list shows the state before the key acted, so Paste is still grey although Copy has filled
  // the clipboard since.
  EXPECT_EQ(expect({false, true, true, false, true, true}), seen.items);
  EXPECT_EQ("two", ClipboardText(edit_));
  RightClick(edit_, 5, 'd', &seen);  // Delete
  EXPECT_EQ("one  three", Text());
  // Delete left the caret at 4, between the two spaces, so pasting "two" there restores the
  // sentence.
  RightClick(edit_, -1, 'p', &seen);  // from the keyboard, at the caret: Paste
  EXPECT_EQ(expect({true, false, false, true, false, true}), seen.items);
  EXPECT_EQ("one two three", Text());
  RightClick(edit_, -1, 'u', &seen);  // Undo
  EXPECT_EQ("one  three", Text());
  RightClick(edit_, 0, 'a', &seen);  // Select All
  EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{10}), Selection());
  RightClick(edit_, 3, 't', &seen);  // all selected: Select All is grey; Cut
  EXPECT_EQ(expect({true, true, true, true, true, false}), seen.items);
  EXPECT_EQ("", Text());
  EXPECT_EQ("one  three", ClipboardText(edit_));

  Set("read only");
  Send(EM_SETREADONLY, TRUE);
  Select(0, 4);
  RightClick(edit_, 2, 0, &seen);
  // Read-only leaves Copy and Select All; Paste is grey even though the clipboard holds text.
  EXPECT_EQ(expect({false, false, true, false, false, true}), seen.items);
  Send(EM_SETREADONLY, FALSE);
}

TEST_F(TextViewTest, SetRedrawFalseHoldsPaintingAndScrollBarsUntilTrue) {
  // Finishes painting that is still due, so that an update region found later comes from the steps
  // below.
  UpdateWindow(edit_);
  const SCROLLINFO before = ScrollBar(SIF_RANGE);
  Send(WM_SETREDRAW, FALSE);
  for (int i = 0; i < 100; ++i) Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("line\r\n"));
  RECT update;
  EXPECT_FALSE(GetUpdateRect(edit_, &update, FALSE));
  EXPECT_EQ(before.nMax, ScrollBar(SIF_RANGE).nMax);

  Send(WM_SETREDRAW, TRUE);
  EXPECT_TRUE(GetUpdateRect(edit_, &update, FALSE));
  // A hundred line ends make 101 lines, and the range ends at the index of the last one.
  EXPECT_EQ(100, ScrollBar(SIF_RANGE).nMax);
  UpdateWindow(edit_);
  EXPECT_FALSE(GetUpdateRect(edit_, &update, FALSE));
}

TEST_F(TextViewTest, ScrollsTheCaretIntoView) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  Set(text);
  EXPECT_EQ(0, Send(EM_GETFIRSTVISIBLELINE));
  Select(static_cast<int>(text.size()), static_cast<int>(text.size()));
  EXPECT_EQ(0, Send(EM_GETFIRSTVISIBLELINE));  // selecting alone does not scroll
  Send(EM_SCROLLCARET);
  const LRESULT top = Send(EM_GETFIRSTVISIBLELINE);
  // A loose bound, because the exact line depends on how many lines the window shows.
  EXPECT_GT(top, 150);
  EXPECT_EQ(top, ScrollBar(SIF_POS).nPos);
  // Moving the caret by key scrolls it into view without EM_SCROLLCARET.
  Key(VK_HOME, true);
  EXPECT_EQ(0, Send(EM_GETFIRSTVISIBLELINE));
}

TEST_F(TextViewTest, SelectionStaysVisibleWithoutFocusAndInvalidBytesAreDrawn) {
  // Byte 2 is a lead byte with no trail byte, 5 is the invalid 0xFF, 6 and 8 start two-byte
  // characters, 12 is the tab and 13 the "z".
  Set("ab\x81\r\n\xFF\x82\xA0" + Sjis("漢字") + "\tz");
  SetFocus(parent_);
  Select(0, 2);
  InvalidateRect(edit_, nullptr, FALSE);
  // Painting must be complete before the pixels are read.
  UpdateWindow(edit_);
  // The top pixel row of a cell is its background: highlight where selected, window elsewhere.
  HDC dc = GetDC(edit_);
  const auto backgroundAt = [&](int offset) {
    return GetPixel(dc, LOWORD(Send(EM_POSFROMCHAR, offset)) + 1, HIWORD(Send(EM_POSFROMCHAR, offset)));
  };
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), backgroundAt(0));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), backgroundAt(1));
  for (int offset : {2, 5, 6, 8, 12, 13}) EXPECT_EQ(GetSysColor(COLOR_WINDOW), backgroundAt(offset)) << offset;
  ReleaseDC(edit_, dc);
}

TEST_F(TextViewTest, ScrollsByBarWheelAndDragBeyondTheEdge) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
  Set(text);
  // The page size is in lines and depends on the window, so the expected positions are worked out
  // from it.
  const LRESULT page = ScrollBar(SIF_PAGE).nPage;
  struct Case {
    const char* what;
    std::function<void(TextViewTest&)> act;
    LRESULT top;
  };
  const Case cases[] = {
      {"line down", [](TextViewTest& t) { t.Send(WM_VSCROLL, SB_LINEDOWN); }, 1},
      {"page down", [](TextViewTest& t) { t.Send(WM_VSCROLL, SB_PAGEDOWN); }, 1 + page},
      {"wheel towards the user", [](TextViewTest& t) { t.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA)); }, 4 + page},
      {"wheel away", [](TextViewTest& t) { t.Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA)); }, 1 + page},
      {"top", [](TextViewTest& t) { t.Send(WM_VSCROLL, SB_TOP); }, 0},
      {"line up at the top", [](TextViewTest& t) { t.Send(WM_VSCROLL, SB_LINEUP); }, 0},
      {"bottom", [](TextViewTest& t) { t.Send(WM_VSCROLL, SB_BOTTOM); }, 301 - page},
  };
  for (const Case& c : cases) {
    c.act(*this);
    EXPECT_EQ(c.top, Send(EM_GETFIRSTVISIBLELINE)) << c.what;
    EXPECT_EQ(c.top, ScrollBar(SIF_POS).nPos) << c.what;
  }

  // A drag that leaves the window at the bottom selects on and scrolls.
  Send(WM_VSCROLL, SB_TOP);
  RECT client;
  GetClientRect(edit_, &client);
  const int lineHeight = HIWORD(Send(EM_POSFROMCHAR, Send(EM_LINEINDEX, 1)));
  const int below = client.bottom + 5, lineBelow = below / lineHeight;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 3));
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, below));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(0, below));
  EXPECT_EQ(lineBelow - page + 1, Send(EM_GETFIRSTVISIBLELINE));
  EXPECT_EQ(0u, Selection().first);
  EXPECT_EQ(static_cast<DWORD>(Send(EM_LINEINDEX, lineBelow)), Selection().second);
}

TEST_F(TextViewTest, ReadOnlyRefusesTheUserButNotTheProgram) {
  Set("abc");
  Send(EM_SETREADONLY, TRUE);
  Select(0, 1);
  // Copying is allowed in a read-only view and puts "a" on the clipboard for the paste at the end.
  Send(WM_COPY);
  Select(1, 2);
  // Typing, Backspace, paste, cut and undo, in that order.
  Chars({'x', '\b', 0x16, 0x18, 0x1A});
  Key(VK_DELETE);
  Send(WM_PASTE);
  Send(WM_CUT);
  Send(WM_CLEAR);
  EXPECT_EQ("abc", Text());
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("B"));
  EXPECT_EQ("aBc", Text());
  Send(EM_SETREADONLY, FALSE);
  Chars({0x16});
  // The pasted letter is "a" and not "b", so the refused cuts did not touch the clipboard either.
  EXPECT_EQ("aBac", Text());
}

TEST_F(TextViewTest, FontIsTheOneGiven) {
  // A negative height asks for the character height without internal leading, so the line height
  // is compared with the measured tmHeight and not with 20.
  HFONT font =
      CreateFontA(-20, 0, 0, 0, FW_NORMAL, FALSE, TRUE, TRUE, SHIFTJIS_CHARSET, 0, 0, 0, FIXED_PITCH, "MS Gothic");
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(reinterpret_cast<LRESULT>(font), Send(WM_GETFONT));
  Set("a\r\nb");
  // Offset 3 is the "b", the first character of the second line.
  const int lineHeight = HIWORD(Send(EM_POSFROMCHAR, 3)) - HIWORD(Send(EM_POSFROMCHAR, 0));
  TEXTMETRICA tm{};
  HDC dc = GetDC(edit_);
  HGDIOBJ old = SelectObject(dc, font);
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(edit_, dc);
  EXPECT_EQ(tm.tmHeight, lineHeight);
  UpdateWindow(edit_);
  // The view must stop using the font before it is deleted.
  Send(WM_SETFONT, 0, TRUE);
  DeleteObject(font);
}

}  // namespace
