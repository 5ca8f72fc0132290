// The conversion commands 316-319 on the main edit control: the document text after, the
// truncation notice, the memory box, and the cursor.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "core/app/texts.h"
#include "support/app_fixture.h"
#include "win/app/commands.h"
#include "win/convert/convert_frame.h"

namespace {

using ConvertTest = AppTest;

// A unit may be several bytes, such as CR LF or 8E B1; zero or negative times gives an empty
// string.
std::string Repeat(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// With a null instance LoadCursorA returns the shared system cursor, so comparing handles is
// enough and nothing has to be destroyed.
bool CursorIs(LPCSTR id) { return GetCursor() == LoadCursorA(nullptr, id); }

struct CommandCase {
  int command;
  std::string input, expected;
};

TEST_F(ConvertTest, EachCommandRewritesTheDocument) {
  // The letters abc are written as hex escapes because a hex escape takes every hex digit that
  // follows: "\xB1abc" would be read as one oversized escape.
  const std::string euc = "\xA4\xA2\xA4\xA4\xB4\xC1\xBB\xFA\n\x8E\xB1\x61\x62\x63\n";  // あい漢字 LF ｱabc LF
  const std::string sjis = Sjis("あい漢字\r\nｱabc\r\n");
  // The line break commands keep a tab, while the kanji commands drop it, and EUC to Shift_JIS
  // drops ESC too. The kanji commands also convert line ends: LF becomes CR LF towards Shift_JIS,
  // an existing CR LF is not doubled, and CR LF becomes LF towards EUC.
  const CommandCase kCases[] = {
      {kCmdLineBreaksToCrLf, "a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
      {kCmdLineBreaksToLf, "a\nb\r\nc\rd", "a\nb\nc\nd"},
      {kCmdLineBreaksToCrLf, Sjis("漢字\n\tｶﾅ"), Sjis("漢字\r\n\tｶﾅ")},
      {kCmdEucToSjis, euc, sjis},
      {kCmdEucToSjis, "a\tb\x1B\x63\r\n", "abc\r\n"},
      {kCmdSjisToEuc, sjis, euc},
      {kCmdSjisToEuc, Sjis("ｱ\r\n亜\t"), "\x8E\xB1\n\xB0\xA1"},
  };
  for (const CommandCase& c : kCases) {
    SetDocumentText(c.input);
    Command(c.command);
    EXPECT_EQ(c.expected, DocumentText()) << "command " << c.command << " on " << c.input;
    EXPECT_TRUE(CursorIs(IDC_ARROW)) << "command " << c.command;
  }
  EXPECT_TRUE(modal.seen().empty());
}

TEST_F(ConvertTest, EmptyDocumentStaysEmptyWithoutABox) {
  for (int command : {kCmdEucToSjis, kCmdSjisToEuc, kCmdLineBreaksToCrLf, kCmdLineBreaksToLf}) {
    SetDocumentText("");
    Command(command);
    EXPECT_EQ("", DocumentText()) << command;
  }
  EXPECT_TRUE(modal.seen().empty());
}

// The control must keep bytes that are not valid Shift_JIS, as EUC-JP text is.
TEST_F(ConvertTest, EucJpComesBackExactlyThroughBothKanjiCommands) {
  std::string sjis;
  // Each round adds two characters with the same lead byte, one with a trail from 9F up and one
  // with a trail of 40 to 7B. The two trail ranges belong to different EUC rows, and 7F, which is
  // no valid trail, is never produced.
  for (int lead = 0x88; lead <= 0x9F; ++lead)
    for (int trail = 0x9F; trail <= 0xFC; trail += 7)
      sjis += {char(lead), char(trail), char(lead), char(0x40 + trail % 60)};
  sjis += Sjis("ｱｲｳ\r\n");
  SetDocumentText(sjis);
  Command(kCmdSjisToEuc);
  const std::string euc = DocumentText();
  ASSERT_EQ(sjis.size() - 1, euc.size() - 3);  // three katakana grow by one byte each, CR LF is LF
  Command(kCmdEucToSjis);
  EXPECT_TRUE(sjis == DocumentText());
  EXPECT_TRUE(modal.seen().empty());
}

// The flag says whether the box must appear; it also decides whether a handler is set up to close
// it.
struct NoticeCase {
  int command;
  std::string input, expected;
  bool notice;
};

TEST_F(ConvertTest, TruncationNoticeExactlyWhenTheOutputFillsUp) {
  // The CR LF and kanji outputs hold at most 59999 bytes, and reaching that count brings the
  // notice even if nothing is lost, as with 59999 x. 30000 LF need 60000 bytes, so the last LF is
  // cut; 29999 LF give 59998 and no notice. The cut is by bytes and can leave half a character:
  // 59998 + 1 ends in a lone 82 or 8E. The LF command passes 60000 bytes without notice.
  const NoticeCase kCases[] = {
      {kCmdLineBreaksToCrLf, std::string(30000, '\n'), Repeat("\r\n", 29999) + "\r", true},
      {kCmdLineBreaksToCrLf, std::string(29999, '\n'), Repeat("\r\n", 29999), false},
      {kCmdLineBreaksToCrLf, std::string(59999, 'x'), std::string(59999, 'x'), true},
      {kCmdLineBreaksToLf, std::string(60000, 'x'), std::string(60000, 'x'), false},
      {kCmdEucToSjis, std::string(29999, '\n') + "\xA4\xA2", Repeat("\r\n", 29999) + "\x82", true},
      {kCmdSjisToEuc, std::string(29999, '\xB1') + "\xB2", Repeat("\x8E\xB1", 29999) + "\x8E", true},
  };
  for (const NoticeCase& c : kCases) {
    SetDocumentText(c.input);
    // The control itself must take the whole input, or the lengths below would prove nothing about
    // the conversion.
    ASSERT_EQ(c.input.size(), DocumentText().size());
    modal.Clear();
    bool oldTextWhileShown = false, waitCursorWhileShown = false;
    if (c.notice) {
      // The box blocks the command, so the state during it can only be read from this handler,
      // which must also post OK to end it. The text is replaced only after the box closes.
      modal.Then([&](HWND box) {
        oldTextWhileShown = DocumentText() == c.input;
        waitCursorWhileShown = CursorIs(IDC_WAIT);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      });
    }
    Command(c.command);
    const std::string after = DocumentText();
    EXPECT_EQ(c.expected.size(), after.size()) << "command " << c.command << ", L = " << c.input.size();
    EXPECT_TRUE(c.expected == after) << "command " << c.command << ", L = " << c.input.size();
    EXPECT_TRUE(CursorIs(IDC_ARROW));
    const auto boxes = modal.MessageBoxes();
    ASSERT_EQ(c.notice ? 1u : 0u, boxes.size()) << "command " << c.command << ", L = " << c.input.size();
    if (!c.notice) continue;
    EXPECT_EQ(wrenna::texts::kTruncationNotice, boxes[0].text);
    EXPECT_EQ(wrenna::texts::kTruncationCaption, boxes[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), boxes[0].icon);
    EXPECT_EQ(g_main.window, boxes[0].owner);
    EXPECT_TRUE(oldTextWhileShown);
    EXPECT_TRUE(waitCursorWhileShown);
  }
}

TEST_F(ConvertTest, NoMemoryLeavesTheDocumentAndShowsTheMemoryBox) {
  // The caption the platform gives a box that passes none.
  MessageBoxA(g_main.window, "reference", nullptr, MB_OK);
  ASSERT_EQ(1u, modal.MessageBoxes().size());
  // The wording of the platform's caption depends on the system language, so it is read from a
  // real box.
  const std::string defaultCaption = modal.MessageBoxes()[0].caption;
  modal.Clear();

  const std::string text = "a\nb";
  for (int command : {kCmdEucToSjis, kCmdSjisToEuc, kCmdLineBreaksToCrLf, kCmdLineBreaksToLf}) {
    for (int block : {1, 2}) {
      SetDocumentText(text);
      // Set anew in each round, since one conversion uses it up.
      g_conversionBlockToFail = block;
      Command(command);
      EXPECT_EQ(text, DocumentText()) << command << " block " << block;
      EXPECT_TRUE(CursorIs(IDC_ARROW));
      const auto boxes = modal.MessageBoxes();
      ASSERT_EQ(1u, boxes.size()) << command << " block " << block;
      EXPECT_EQ(wrenna::texts::kMemoryFailure, boxes[0].text);
      EXPECT_EQ(defaultCaption, boxes[0].caption);
      // No icon flag, unlike the truncation notice.
      EXPECT_EQ(0u, boxes[0].icon);
      EXPECT_EQ(g_main.window, boxes[0].owner);
      modal.Clear();
    }
  }
  // The failure is for one conversion only.
  Command(kCmdLineBreaksToCrLf);
  EXPECT_EQ("a\r\nb", DocumentText());
  EXPECT_TRUE(modal.seen().empty());
}

}  // namespace
