#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "support/app_fixture.h"
#include "win/app/commands.h"
#include "win/edit/find.h"

namespace {

class FindTest : public AppTest {
 protected:
  // Runs a command that opens a Find or Replace dialog and keeps the dialog open.
  HWND OpenDialog(int command) {
    modal.Then(ModalCatcher::Keep());
    Command(command);
    PumpMessages();
    searchDialogs_.insert(g_find.dialog);
    return g_find.dialog;
  }
  // Puts document in with the caret at its start, opens a dialog by command and types the find
  // text (and the replace text, when given) into it; the dialog, or none when it did not open.
  HWND OpenOn(int command, const std::string& document, const std::string& find, const char* replace = nullptr) {
    SetDocumentText(document);
    Select(0, 0);
    HWND dialog = OpenDialog(command);
    if (dialog == nullptr) return nullptr;
    Type(dialog, edt1, find);
    if (replace != nullptr) Type(dialog, edt2, replace);
    return dialog;
  }
  static void Type(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }
  static void Press(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
  static void Select(int start, int end) { SendMessageA(g_main.edit, EM_SETSEL, start, end); }
  static std::pair<int, int> Selection() {
    DWORD start = 0, end = 0;
    SendMessageA(g_main.edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }
  size_t NotFoundBoxes() const {
    size_t count = 0;
    for (const DialogSeen& box : modal.MessageBoxes()) {
      if (searchDialogs_.count(box.window)) continue;  // its labels look like a box's text
      EXPECT_EQ("Text not found!", box.text);
      EXPECT_EQ("Wrenna", box.caption);
      EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), box.icon);
      EXPECT_EQ(g_main.window, box.owner);
      ++count;
    }
    return count;
  }

 private:
  std::set<HWND> searchDialogs_;
};

using Range = std::pair<int, int>;

TEST_F(FindTest, FindNextSelectsEachHitThenReportsNotFound) {
  HWND dialog = OpenOn(kCmdFind, "abc abc", "abc");
  ASSERT_NE(nullptr, dialog);

  Press(dialog, IDOK);
  EXPECT_EQ(Range(0, 3), Selection());
  Press(dialog, IDOK);
  EXPECT_EQ(Range(4, 7), Selection());
  EXPECT_EQ(0u, NotFoundBoxes());
  Press(dialog, IDOK);
  EXPECT_EQ(1u, NotFoundBoxes());
  EXPECT_EQ(Range(4, 7), Selection());
  Press(dialog, IDOK);
  EXPECT_EQ(2u, NotFoundBoxes());
  EXPECT_STREQ("abc", g_find.text);

  // Case counts: ABC is not abc.
  SetDocumentText("ABC");
  Select(0, 0);
  Command(kCmdFind);  // the open dialog comes to the front; the offset comes from the caret
  EXPECT_EQ(dialog, g_find.dialog);
  Press(dialog, IDOK);
  EXPECT_EQ(3u, NotFoundBoxes());
}

TEST_F(FindTest, ClosingTheDialogForgetsItsHandle) {
  HWND dialog = OpenDialog(kCmdFind);
  ASSERT_NE(nullptr, dialog);
  Type(dialog, edt1, "abc");
  Press(dialog, IDCANCEL);
  PumpMessages();
  EXPECT_EQ(nullptr, g_find.dialog);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(0u, NotFoundBoxes());
}

TEST_F(FindTest, ReplaceReplacesTheHitAfterTheSelectedOneAndReplaceAllTheRest) {
  HWND dialog = OpenOn(kCmdReplace, "abc abc abc abc", "abc", "x");
  ASSERT_NE(nullptr, dialog);

  Press(dialog, IDOK);  // Find Next selects the first one
  EXPECT_EQ(Range(0, 3), Selection());
  Press(dialog, psh1);  // Replace: the next one goes, unseen; the selected one stays
  EXPECT_EQ("abc x abc abc", DocumentText());
  Press(dialog, psh2);  // Replace All: every one after it
  EXPECT_EQ("abc x x x", DocumentText());
  EXPECT_EQ(Range(9, 9), Selection());
  EXPECT_EQ(9, g_find.searchOffset);
  EXPECT_EQ(0u, NotFoundBoxes());

  Press(dialog, psh2);  // nothing left after the offset: one box, no change
  EXPECT_EQ(1u, NotFoundBoxes());
  EXPECT_EQ("abc x x x", DocumentText());
  Command(kCmdUndo);  // replacements are not undoable
  EXPECT_EQ("abc x x x", DocumentText());
}

TEST_F(FindTest, ReplaceOfAHitOnASecondByteChangesOnlyThatByte) {
  // 0x41 (A) occurs only as the second byte of 0x83 0x41; the search is byte-wise.
  HWND dialog = OpenOn(kCmdReplace, "x\x83\x41y\x83\x41", "A", "B");
  ASSERT_NE(nullptr, dialog);

  Press(dialog, psh1);
  EXPECT_EQ("x\x83\x42y\x83\x41", DocumentText());
  EXPECT_EQ(3, g_find.searchOffset);
  Press(dialog, psh1);
  EXPECT_EQ("x\x83\x42y\x83\x42", DocumentText());
  EXPECT_EQ(6, g_find.searchOffset);
  EXPECT_EQ(0u, NotFoundBoxes());
}

TEST_F(FindTest, ReplaceAllCases) {
  struct Case {
    const char* text;
    int caret;
    const char* find;
    const char* replace;
    const char* after;
    size_t boxes;
    Range selection;
  } cases[] = {
      {"abcabc", 0, "abc", "x", "xx", 0, {2, 2}},
      {"aaa", 0, "a", "aa", "aaaaaa", 0, {6, 6}},
      {"a-b-c", 0, "-", "", "abc", 0, {2, 2}},
      {"ab ab ab", 3, "ab", "X", "ab X X", 0, {6, 6}},
      {"ab ab", 5, "ab", "X", "ab ab", 1, {5, 5}},
      // Each deletion joins a lone lead byte with the next byte: the caret ends behind the pair.
      {"\x83 bA\x83 bA", 0, " b", "", "\x83\x41\x83\x41", 0, {4, 4}},
  };
  HWND dialog = OpenDialog(kCmdReplace);
  ASSERT_NE(nullptr, dialog);
  for (const Case& c : cases) {
    modal.Clear();
    SetDocumentText(c.text);
    Select(c.caret, c.caret);
    Command(kCmdReplace);  // takes the offset from the caret; the dialog stays the same
    ASSERT_EQ(dialog, g_find.dialog);
    Type(dialog, edt1, c.find);
    Type(dialog, edt2, c.replace);
    Press(dialog, psh2);
    EXPECT_EQ(c.after, DocumentText()) << c.text;
    EXPECT_EQ(c.boxes, NotFoundBoxes()) << c.text;
    EXPECT_EQ(c.selection, Selection()) << c.text;
  }
}

TEST_F(FindTest, ReplaceAllAtTheLimitCutsTheInsertion) {
  const std::string filler(kDocumentLimit - 2, '.');
  HWND dialog = OpenOn(kCmdReplace, filler + "ab", "a", "xyz");
  ASSERT_NE(nullptr, dialog);
  Press(dialog, psh2);
  EXPECT_EQ(filler + "xb", DocumentText());
  EXPECT_EQ(kDocumentLimit + 1, g_find.searchOffset);  // moved by the whole replace text
}

TEST_F(FindTest, EmptyFindTextDoesNothing) {
  SetDocumentText("abc");
  Select(1, 1);
  HWND dialog = OpenDialog(kCmdReplace);
  ASSERT_NE(nullptr, dialog);
  Type(dialog, edt2, "x");
  // The dialog keeps its buttons disabled for an empty text; a message that comes anyway does nothing.
  FINDREPLACEA record = {};
  record.lpstrFindWhat = g_find.text;
  record.lpstrReplaceWith = g_find.replaceText;
  for (DWORD flags : {FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL}) {
    record.Flags = flags;
    SendMessageA(g_main.window, g_main.findReplaceMessage, 0, reinterpret_cast<LPARAM>(&record));
  }
  EXPECT_EQ("abc", DocumentText());
  EXPECT_EQ(Range(1, 1), Selection());
  EXPECT_EQ(0u, NotFoundBoxes());
}

TEST_F(FindTest, FindNextCommandContinuesBehindTheHit) {
  SetDocumentText("abc abc");
  Select(0, 0);
  HWND dialog = OpenDialog(kCmdFindNext);  // no find text yet: the Find dialog opens, nothing is searched
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(nullptr, GetDlgItem(dialog, edt2));
  EXPECT_EQ(Range(0, 0), Selection());
  Press(dialog, IDCANCEL);
  ASSERT_EQ(nullptr, g_find.dialog);

  std::strcpy(g_find.text, "abc");
  Command(kCmdFindNext);
  EXPECT_EQ(Range(0, 3), Selection());
  Command(kCmdFindNext);
  EXPECT_EQ(Range(4, 7), Selection());
  Command(kCmdFindNext);  // nothing further: no box, the selection stays
  EXPECT_EQ(Range(4, 7), Selection());
  EXPECT_EQ(0u, NotFoundBoxes());
  Select(0, 0);
  Command(kCmdFindNext);  // from the caret again
  EXPECT_EQ(Range(0, 3), Selection());
}

TEST_F(FindTest, OnlyOneDialogIsOpenAtATime) {
  HWND find = OpenDialog(kCmdFind);
  ASSERT_NE(nullptr, find);
  Command(kCmdFind);
  EXPECT_EQ(find, g_find.dialog);
  HWND replace = OpenDialog(kCmdReplace);
  ASSERT_NE(nullptr, replace);
  EXPECT_NE(find, replace);
  EXPECT_FALSE(IsWindow(find));
  EXPECT_NE(nullptr, GetDlgItem(replace, edt2));
  HWND findAgain = OpenDialog(kCmdFind);
  EXPECT_FALSE(IsWindow(replace));
  EXPECT_EQ(nullptr, GetDlgItem(findAgain, edt2));
}

// Posts a key to the focused control and runs the loop's steps until the queue is empty.
void PressKeyThroughLoop(UINT key) {
  PostMessageA(GetFocus(), WM_KEYDOWN, key, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DeliverLoopMessage(&msg);
}

TEST_F(FindTest, TabAndEnterWorkInTheDialogThroughTheLoop) {
  HWND dialog = OpenOn(kCmdReplace, "abc abc", "abc");
  ASSERT_NE(nullptr, dialog);
  HWND findEdit = GetDlgItem(dialog, edt1);
  SetActiveWindow(dialog);
  SetFocus(findEdit);
  ASSERT_EQ(findEdit, GetFocus());
  PressKeyThroughLoop(VK_TAB);
  EXPECT_EQ(GetDlgItem(dialog, edt2), GetFocus());  // the replace text box comes next
  PressKeyThroughLoop(VK_RETURN);                   // the default button: Find Next
  EXPECT_EQ(Range(0, 3), Selection());
}

// Japanese typed into a field arrives as two WM_CHAR per character, lead byte first, taken by
// the loop's ANSI GetMessageA; each character must reach the field whole.
TEST_F(FindTest, JapaneseTypedIntoTheFieldsReachesThemWholeAndFindsTheHit) {
  const struct { int command, field; } cases[] = {{kCmdFind, edt1}, {kCmdReplace, edt1}, {kCmdReplace, edt2}};
  const std::string typed = Sjis("私の僕ｱa");
  for (const auto& c : cases) {
    HWND dialog = OpenOn(c.command, Sjis("ここに私の僕ｱaがある"), "");
    ASSERT_NE(nullptr, dialog);
    HWND field = GetDlgItem(dialog, c.field);
    SetActiveWindow(dialog);
    SetFocus(field);
    for (unsigned char byte : typed) PostMessageA(field, WM_CHAR, byte, 1);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DeliverLoopMessage(&msg);
    char text[64] = {};
    GetDlgItemTextA(dialog, c.field, text, sizeof text);
    EXPECT_EQ(typed, text) << c.command << " " << c.field;
    if (c.field == edt1) {
      Press(dialog, IDOK);
      EXPECT_EQ(Range(6, 6 + static_cast<int>(typed.size())), Selection());
      EXPECT_EQ(0u, NotFoundBoxes());
    }
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpMessages();
  }
}

}  // namespace
