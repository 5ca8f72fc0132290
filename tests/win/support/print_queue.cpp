/*
 * Drives a CUPS queue with shell commands and reads back the PDFs it wrote. Commands go through
 * Shell to RunUnix, while the folder is listed and cleared by Win32 calls on the name WindowsPath
 * gives. A job's PDF can be counted on only once the queue is idle, so WaitForIdleQueue comes
 * before PdfFiles and PdfPages.
 */
#include "support/print_queue.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/unix_shell.h"

namespace {
constexpr int kCopiesEdit = 0x482;  // edt3 of the Print dialog
constexpr int kCollateBox = 0x411;  // chx2 of the Print dialog
}  // namespace

std::string PrintFolder() {
  const char* folder = std::getenv("WRENNA_PRINT_DIR");
  return folder ? folder : "";
}

std::string Shell(const std::string& command) {
  const UnixRun run = RunUnix(command);
  if (run.status < 0) ADD_FAILURE() << "no end of " << command;
  return run.output;
}

int JobCount() { return std::atoi(Shell("lpstat -W all -o | wc -l").c_str()); }

void WaitForIdleQueue() {
  // Only the sleeps are counted: the limit is 1200 polls of 50 ms, and the time lpstat takes comes
  // on top.
  for (int waited = 0; !Shell("lpstat -o").empty(); waited += 50) {
    ASSERT_LT(waited, 60000) << "the print queue does not finish";
    Sleep(50);
  }
}

std::vector<std::string> PdfFiles() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(WindowsPath(PrintFolder() + "/*.pdf").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

void RemovePdfFiles() {
  for (const std::string& name : PdfFiles()) DeleteFileA(WindowsPath(PrintFolder() + "/" + name).c_str());
}

std::vector<std::string> PdfPages(const std::string& name) {
  std::string text = Shell("pdftotext -enc UTF-8 '" + PrintFolder() + "/" + name + "' -");
  std::vector<std::string> pages;
  size_t start = 0;
  // pdftotext ends each page with a form feed, so "a\fb\f" gives "a" and "b".
  for (size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
    pages.push_back(text.substr(start, feed - start));
  return pages;
}

ModalCatcher::Responder AnswerPrintDialog(int copies, bool collate) {
  return [copies, collate](HWND dialog) {
    SetDlgItemInt(dialog, kCopiesEdit, copies, FALSE);
    CheckDlgButton(dialog, kCollateBox, collate ? BST_CHECKED : BST_UNCHECKED);
    // Posted, so the responder returns before the dialog handles OK and closes.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
}
