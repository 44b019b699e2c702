#pragma once
// Control ids of the file selection dialog SELECTOR and the save prompt SICHDAT (files.rc).
// The resource script includes this header as the code does, so it holds nothing but
// #define lines. SELECTOR's buttons are IDOK and IDCANCEL.

// SELECTOR.
#define IDC_SEL_NAME 16       // file name or pattern
#define IDC_SEL_DIRECTORY 17  // current directory, filled by the directory listing
#define IDC_SEL_LIST 18       // files, subdirectories and drives
#define IDC_SEL_CAPTION 19    // what the dialog is for ("Datei öffnen:")

// SICHDAT.
#define IDC_SICH_SAVE 1
#define IDC_SICH_CANCEL 2
#define IDC_SICH_DISCARD 7     // save nothing and go on
#define IDC_SICH_QUESTION 101
#define IDC_SICH_PICTURE 901   // the picture beside the question
