#pragma once
// The private PDF print queue of the window tests: scripts/cups-env.sh starts a cupsd whose PDF
// queue writes each job to $WRENNA_PRINT_DIR/TITLE.pdf; these read the jobs back.
#include <string>
#include <vector>

#include "support/modal.h"

// The PDF folder as a Unix path; empty when no print queue was set up for this run.
std::string PrintFolder();
// Runs a shell command on the Unix side and gives what it wrote.
std::string Shell(const std::string& command);
// Jobs the queue has seen.
int JobCount();
// Waits until the queue has turned every job into its PDF.
void WaitForIdleQueue();
// The PDF files in the print folder, by name; and all of them removed.
std::vector<std::string> PdfFiles();
void RemovePdfFiles();
// The text of each page of a PDF of the print folder, as UTF-8.
std::vector<std::string> PdfPages(const std::string& name);
// Answers the Print dialog with a number of copies and the collate box, then OK.
ModalCatcher::Responder AnswerPrintDialog(int copies, bool collate);
