// Printing the manuscript sheets from the preview, on the private PDF queue: one sheet per page,
// every character inside its cell, columns right to left.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <commdlg.h>

#include "core/counter/layout.h"
#include "core/counter/sheet.h"
#include "support/app_fixture.h"
#include "support/print_queue.h"
#include "win/app/commands.h"
#include "win/app/files.h"
#include "win/counter/preview_window.h"

namespace counter = wrenna::counter;

namespace {

class SheetPrintTest : public AppTest {
 protected:
  void SetUp() override {
    if (PrintFolder().empty()) GTEST_SKIP() << "no print queue (scripts/cups-env.sh sets WRENNA_PRINT_DIR)";
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
    AppTest::SetUp();
    WaitForIdleQueue();
    RemovePdfFiles();
  }
  void TearDown() override {
    AppTest::TearDown();
    SetCurrentDirectoryA("C:\\");
  }
  TempFolder folder;
};

// One word of pdftotext -bbox: its text (UTF-8) and its box in points.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

// The words of each page.
std::vector<std::vector<Word>> PdfWords(const std::string& name) {
  const std::string xml = Shell("pdftotext -bbox -enc UTF-8 '" + PrintFolder() + "/" + name + "' -");
  std::vector<std::vector<Word>> pages;
  size_t at = 0;
  for (;;) {
    const size_t page = xml.find("<page ", at), word = xml.find("<word ", at);
    if (page == std::string::npos && word == std::string::npos) break;
    if (page < word) {
      pages.emplace_back();
      at = page + 1;
      continue;
    }
    Word w;
    std::sscanf(xml.c_str() + word, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin, &w.yMin,
                &w.xMax, &w.yMax);
    const size_t open = xml.find('>', word) + 1, close = xml.find("</word>", open);
    w.text = xml.substr(open, close - open);
    if (!pages.empty()) pages.back().push_back(w);
    at = close;
  }
  return pages;
}

// The PDF queue's page in landscape, as the printing sees it: printable area and resolution.
struct PrinterPage {
  int width, height, offsetX, offsetY, dpiX, dpiY;
};

PrinterPage LandscapePage() {
  PRINTDLGA ask = {};
  ask.lStructSize = sizeof ask;
  ask.Flags = PD_RETURNDEFAULT;
  PrinterPage page = {};
  if (!PrintDlgA(&ask)) return page;
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(ask.hDevMode));
  mode->dmOrientation = DMORIENT_LANDSCAPE;
  mode->dmFields |= DM_ORIENTATION;
  HDC dc = CreateDCA("WINSPOOL", reinterpret_cast<const char*>(mode->dmDeviceName), nullptr, mode);
  page = {GetDeviceCaps(dc, HORZRES),         GetDeviceCaps(dc, VERTRES),    GetDeviceCaps(dc, PHYSICALOFFSETX),
          GetDeviceCaps(dc, PHYSICALOFFSETY), GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
  DeleteDC(dc);
  GlobalUnlock(ask.hDevMode);
  GlobalFree(ask.hDevMode);
  GlobalFree(ask.hDevNames);
  return page;
}

// A manuscript of 3枚と12行 on 20 x 20 paper: 36 source lines of two manuscript lines each,
// a full stop hanging below every first one.
std::string ThreeSheetsAndTwelveLines() {
  std::string text;
  for (int i = 0; i < 36; ++i) text += Sjis("吾輩は猫である名前はまだ無いどこで生れた。とんと見当がつか") + "\r\n";
  return text;
}

// The PDF has a page for each sheet; every character of the layout is a word of its page, in the
// cell (or the place below the last cell) where the layout puts it; columns run right to left.
TEST_F(SheetPrintTest, ThreeSheetsAndTwelveLinesPrintFourPagesEachCharacterInItsCell) {
  const std::string text = ThreeSheetsAndTwelveLines();
  const counter::ManuscriptLayout layout = counter::LayOutManuscript(text.data(), text.size(), 20, 20, "\x81\x42");
  ASSERT_EQ(72, layout.count.lines);
  ASSERT_EQ(20, layout.placed[20].cell) << "the full stop hangs";
  SetDocumentText(text);
  Command(kCmdManuscriptPreview);
  modal.Then(AnswerPrintDialog(1, true));
  modal.Then(ModalCatcher::Keep());
  SendMessageA(ManuscriptPreview(), WM_COMMAND, kCmdPreviewPrint, 0);
  WaitForIdleQueue();
  EXPECT_TRUE(modal.MessageBoxes().empty());
  EXPECT_TRUE(IsWindowEnabled(g_main.window));
  EXPECT_TRUE(IsWindowEnabled(ManuscriptPreview()));
  const std::vector<std::string> files = PdfFiles();
  ASSERT_EQ(1u, files.size());
  const std::vector<std::vector<Word>> pages = PdfWords(files[0]);
  ASSERT_EQ(4u, pages.size());

  const PrinterPage printer = LandscapePage();
  const counter::SheetPlan plan = counter::PlanSheet(0, 0, printer.width, printer.height, 20, 20);
  const auto points = [](int64_t device, int offset, int dpi) { return (device + offset) * 72.0 / dpi; };
  for (int64_t sheet = 0; sheet < 4; ++sheet) {
    SCOPED_TRACE("sheet " + std::to_string(sheet + 1));
    std::vector<Word> words = pages[sheet];
    const std::string number = std::to_string(sheet + 1) + "/4";
    const auto numbered = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == number; });
    ASSERT_NE(words.end(), numbered) << "the sheet number at the fold";
    words.erase(numbered);
    const auto range = layout.CharactersOfSheet(sheet);
    ASSERT_EQ(range.second - range.first, words.size());
    double lastColumn = 1e9;
    int64_t lastLine = -1;
    for (size_t i = range.first; i < range.second; ++i) {
      const counter::PlacedCharacter& c = layout.placed[i];
      const counter::SheetRect cell = plan.Cell(c.line % 20, c.cell);
      const double left = points(cell.left, printer.offsetX, printer.dpiX);
      const double right = points(cell.right, printer.offsetX, printer.dpiX);
      const double top = points(cell.top, printer.offsetY, printer.dpiY);
      const double bottom = points(cell.bottom, printer.offsetY, printer.dpiY);
      const std::string bytes = text.substr(c.offset, c.length);
      // The character's box centred in the cell, give or take a fifth of a cell.
      const double slackX = (right - left) / 5, slackY = (bottom - top) / 5;
      const double cx = (left + right) / 2, cy = (top + bottom) / 2;
      const auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) {
        const double x = (w.xMin + w.xMax) / 2, y = (w.yMin + w.yMax) / 2;
        return Sjis(w.text.c_str()) == bytes && std::abs(x - cx) < slackX && std::abs(y - cy) < slackY;
      });
      ASSERT_NE(words.end(), found) << "character " << i << " at line " << c.line << ", cell " << c.cell
                                    << ", expected at " << cx << "," << cy << " pt; the first word is at "
                                    << (words[0].xMin + words[0].xMax) / 2 << ","
                                    << (words[0].yMin + words[0].yMax) / 2;
      if (c.line != lastLine) {
        const double x = (found->xMin + found->xMax) / 2;
        EXPECT_LT(x, lastColumn) << "line " << c.line << " left of the one before";
        lastColumn = x;
        lastLine = c.line;
      }
      words.erase(found);
    }
  }
}

}  // namespace
