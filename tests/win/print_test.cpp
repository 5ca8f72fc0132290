// Printing on a real queue: scripts/cups-env.sh starts a private cupsd whose PDF queue writes
// each job to $WRENNA_PRINT_DIR/TITLE.pdf; the tests read the pages back with pdftotext.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "support/print_queue.h"
#include "support/unix_shell.h"
#include "win/app/commands.h"
#include "win/app/files.h"

namespace {

constexpr int kPrintFileTitle = 280;

// Lines the printing fetched from the main edit control, in order, seen by subclassing it;
// onFetch runs before each fetch is answered.
struct FetchTrace {
  std::vector<int> lines;
  std::function<void(int line)> onFetch;
};
FetchTrace g_trace;
WNDPROC g_editProc = nullptr;

LRESULT CALLBACK TracingEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_GETLINE) {
    g_trace.lines.push_back(static_cast<int>(wParam));
    if (g_trace.onFetch) g_trace.onFetch(static_cast<int>(wParam));
  }
  return CallWindowProcA(g_editProc, window, message, wParam, lParam);
}

// Lines first .. end-1, once each.
std::vector<int> Lines(int first, int end) {
  std::vector<int> lines;
  for (int i = first; i < end; ++i) lines.push_back(i);
  return lines;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Document line n (1-based) as pdftotext gives it back.
std::string NumberedLine(int n) { return "第" + std::to_string(n) + "行、原稿用紙"; }

// Lines 1 .. count of NumberedLine, CR LF between them, as code page 932 bytes.
std::string NumberedDocument(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += Sjis(NumberedLine(n).c_str()) + (n < count ? "\r\n" : "");
  return text;
}

// The UTF-8 text of lines first .. end-1 (1-based) as pdftotext puts them on a page.
std::string PageText(int first, int end) {
  std::string text;
  for (int n = first; n < end; ++n) text += NumberedLine(n) + "\n";
  return text;
}

// A page's text without the line feeds pdftotext ends it with.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Keeps the print-cancel dialog open and remembers it.
ModalCatcher::Responder KeepCancelDialog(HWND* dialog) {
  return [dialog](HWND window) { *dialog = window; };
}

class PrintTest : public AppTest {
 protected:
  void SetUp() override {
    if (PrintFolder().empty()) GTEST_SKIP() << "no print queue (scripts/cups-env.sh sets WRENNA_PRINT_DIR)";
    AppTest::SetUp();
    WaitForIdleQueue();
    RemovePdfFiles();
    g_trace = FetchTrace{};
    g_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(g_main.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TracingEditProc)));
  }

  // Prints the document through command 160 and returns the pages of the one PDF it made.
  std::vector<std::string> PrintAndReadBack() {
    Command(kCmdPrint);
    WaitForIdleQueue();
    const std::vector<std::string> files = PdfFiles();
    EXPECT_EQ(1u, files.size());
    if (files.empty()) return {};
    std::vector<std::string> pages = PdfPages(files[0]);
    for (std::string& page : pages) page = Trimmed(page);
    RemovePdfFiles();
    return pages;
  }
};

// A two-page Japanese document in three copies, collated and not: the pages come back in
// order with the document's lines; each line is read once to lay out the rows, and fetched
// again just before its page prints.
TEST_F(PrintTest, ThreeCopiesOfTwoPagesCollatedAndNot) {
  const int kLines = 50;
  SetDocumentText(NumberedDocument(kLines));
  for (bool collate : {true, false}) {
    SCOPED_TRACE(collate ? "collated" : "not collated");
    g_trace = FetchTrace{};
    bool disabledWhilePrinting = true;
    g_trace.onFetch = [&](int) { disabledWhilePrinting = disabledWhilePrinting && !IsWindowEnabled(g_main.window); };
    modal.Clear();
    modal.Then(AnswerPrintDialog(3, collate));
    modal.Then(ModalCatcher::Keep());
    const std::vector<std::string> pages = PrintAndReadBack();
    EXPECT_TRUE(disabledWhilePrinting);
    EXPECT_TRUE(IsWindowEnabled(g_main.window));
    EXPECT_TRUE(modal.MessageBoxes().empty());

    ASSERT_EQ(6u, pages.size());
    // Page 1 ends where its lines end: lines 1 .. k, page 2 the rest.
    int k = 0;
    while (k < kLines && pages[0].find(NumberedLine(k + 1)) != std::string::npos) ++k;
    ASSERT_GT(k, 1);
    ASSERT_LT(k, kLines);
    const std::string one = Trimmed(PageText(1, k + 1)), two = Trimmed(PageText(k + 1, kLines + 1));
    const std::vector<std::string> expected = collate ? std::vector<std::string>{one, two, one, two, one, two}
                                                      : std::vector<std::string>{one, one, one, two, two, two};
    EXPECT_EQ(expected, pages);

    const std::vector<int> first = Lines(0, k), second = Lines(k, kLines);
    const std::vector<int> planning = Lines(0, kLines);
    EXPECT_EQ(collate ? Concat({planning, first, second, first, second, first, second})
                      : Concat({planning, first, first, first, second, second, second}),
              g_trace.lines);
  }
}

// The job carries the whole window title; the print-cancel dialog shows the file title with
// its Close item greyed; an empty document is one blank page.
TEST_F(PrintTest, JobNameCancelDialogAndEmptyDocument) {
  std::strcpy(g_files.title, "draft one.txt");
  SetWindowTextA(g_main.window, "Wrenna - draft one.txt");
  HWND cancelDialog = nullptr;
  std::string shownTitle;
  UINT closeState = 0;
  g_trace.onFetch = [&](int) {
    char text[64] = {};
    GetDlgItemTextA(cancelDialog, kPrintFileTitle, text, sizeof text);
    shownTitle = text;
    closeState = GetMenuState(GetSystemMenu(cancelDialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
  };
  modal.Then(AnswerPrintDialog(1, true));
  modal.Then(KeepCancelDialog(&cancelDialog));
  Command(kCmdPrint);
  WaitForIdleQueue();

  EXPECT_EQ((std::vector<int>{0, 0}), g_trace.lines);  // laid out, then printed
  EXPECT_EQ("draft one.txt", shownTitle);
  EXPECT_TRUE(closeState & MF_GRAYED);
  EXPECT_FALSE(IsWindow(cancelDialog));
  const std::vector<std::string> files = PdfFiles();
  ASSERT_EQ(1u, files.size());
  EXPECT_NE(std::string::npos, files[0].find("draft")) << files[0];
  const std::vector<std::string> pages = PdfPages(files[0]);
  ASSERT_EQ(1u, pages.size());
  EXPECT_EQ("", Trimmed(pages[0]));
}

// Without its spaces and line ends.
std::string WithoutWhitespace(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') kept += c;
  return kept;
}

// Paragraph n (1-based) of a story: far longer than a printed row, some of them starting with a
// one-byte character so that the two-byte characters fall on either byte of a row's edge.
std::string Paragraph(int n) {
  std::string text = n % 2 ? "x" : "";
  for (int sentence = 1; sentence <= 12; ++sentence)
    text += "第" + std::to_string(n) + "段落の" + std::to_string(sentence) + "文目、吾輩は猫である。";
  return text;
}

// Long paragraphs continue on the next rows and pages: every character of the document comes
// back, in order, with no stray byte, in two copies that are not collated.
TEST_F(PrintTest, LongParagraphsPrintEveryCharacter) {
  const int kParagraphs = 24;
  std::string document, expected;
  for (int n = 1; n <= kParagraphs; ++n) {
    document += Sjis(Paragraph(n).c_str()) + (n < kParagraphs ? "\r\n" : "");
    expected += Paragraph(n);
  }
  ASSERT_GT(document.size(), 9000u);
  SetDocumentText(document);
  modal.Then(AnswerPrintDialog(2, false));
  modal.Then(ModalCatcher::Keep());
  const std::vector<std::string> pages = PrintAndReadBack();
  ASSERT_GE(pages.size(), 4u);
  ASSERT_EQ(0u, pages.size() % 2);
  std::string printed;
  for (size_t i = 0; i < pages.size(); i += 2) {
    EXPECT_EQ(pages[i], pages[i + 1]) << "copies of page " << i / 2 + 1;
    printed += pages[i];
  }
  EXPECT_EQ(expected, WithoutWhitespace(printed));
  EXPECT_TRUE(modal.MessageBoxes().empty());
}

TEST_F(PrintTest, CancellingThePrintDialogPrintsNothingAndShowsNoBox) {
  SetDocumentText(NumberedDocument(3));
  const int jobs = JobCount();
  Command(kCmdPrint);  // the catcher cancels the Print dialog
  ASSERT_EQ(1u, modal.seen().size());
  EXPECT_TRUE(g_trace.lines.empty());
  EXPECT_EQ(jobs, JobCount());
  EXPECT_TRUE(IsWindowEnabled(g_main.window));
}

// Cancelling while the second copy of page 1 prints: that page is finished, nothing follows,
// the failure box names the untitled document, and no Save As dialog opens.
TEST_F(PrintTest, CancelFromTheCancelDialogStopsAfterThePageInProgress) {
  SetDocumentText(NumberedDocument(50));
  HWND cancelDialog = nullptr;
  int zeroes = 0;
  g_trace.onFetch = [&](int line) {
    // The first fetch of line 0 lays out the rows, the second prints page 1, the third its second copy.
    if (line == 0 && ++zeroes == 3) PostMessageA(cancelDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  modal.Then(AnswerPrintDialog(3, false));
  modal.Then(KeepCancelDialog(&cancelDialog));
  Command(kCmdPrint);

  ASSERT_GT(g_trace.lines.size(), 50u);
  const std::vector<int> lines(g_trace.lines.begin() + 50, g_trace.lines.end());
  EXPECT_EQ(Lines(0, 50), std::vector<int>(g_trace.lines.begin(), g_trace.lines.begin() + 50));
  const auto again = std::find(lines.begin() + 1, lines.end(), 0);
  ASSERT_NE(lines.end(), again);
  const int k = static_cast<int>(again - lines.begin());
  EXPECT_LT(k, 50);
  EXPECT_EQ(Concat({Lines(0, k), Lines(0, k)}), lines);

  ASSERT_EQ(3u, modal.seen().size());  // Print dialog, print-cancel dialog, the box
  const DialogSeen& box = modal.seen()[2];
  EXPECT_TRUE(box.isMessageBox);
  EXPECT_EQ("Could not print file (untitleed)", box.text);
  EXPECT_EQ("Wrenna", box.caption);
  EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), box.icon);
  EXPECT_EQ(g_main.window, box.owner);
  EXPECT_FALSE(IsWindow(cancelDialog));
  EXPECT_TRUE(IsWindowEnabled(g_main.window));
}

}  // namespace
