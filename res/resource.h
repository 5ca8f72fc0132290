#pragma once
// Identifiers shared by the resources and the code.
#define IDC_PRINT_FILE_TITLE 280  /* print-cancel dialog: shows the file title */
