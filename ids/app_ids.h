#pragma once
// Control ids of the main window's dialogs in app.rc, for the script and the code. Plain
// #define lines only: the resource script reads this header too. OK, Abbruch and Hilfe are
// IDOK, IDCANCEL and IDHELP.

// LSP, the notice that the interface does not answer.
#define IDC_LSP_PICTURE 599  // a picture button: its picture is bitmap 1599

// COMTREE, the settings dialog.
#define IDC_SETTINGS_CARD 100         // the plug-in card
#define IDC_SETTINGS_COM1 101         // COM1 to COM4 are 101 to 104
#define IDC_SETTINGS_COM2 102
#define IDC_SETTINGS_COM3 103
#define IDC_SETTINGS_COM4 104
#define IDC_SETTINGS_SIMULATION 105
#define IDC_SETTINGS_REAR_INPUTS 106  // "Hintere Analogeingänge (2,5 Volt) benutzen."
#define IDC_SETTINGS_TEN_BIT 107      // "10-Bit-Messung benutzen"
#define IDC_SETTINGS_NUMBER_DEC 201   // each output format: decimal, and binary one above
#define IDC_SETTINGS_NUMBER_BIN 202
#define IDC_SETTINGS_INPUTS_DEC 203
#define IDC_SETTINGS_INPUTS_BIN 204
#define IDC_SETTINGS_ANALOG_DEC 205
#define IDC_SETTINGS_ANALOG_BIN 206
#define IDC_SETTINGS_ADDRESS 300      // the card's port address
#define IDC_SETTINGS_COUNTS 3501      // the gauges' digital fields show counts ...
#define IDC_SETTINGS_VOLTS 3502       // ... or volts
#define IDC_SETTINGS_ZOOM 3503        // "Größe": the program's scale from the next start
#define IDC_SETTINGS_PORTS 3504       // "Anschlüsse ...": opens PORTTREE

// PORTTREE, the devices of COM1 to COM4.
#define IDC_PORTS_COM1 3511   // the device boxes of COM1 to COM4 are 3511 to 3514
#define IDC_PORTS_COM2 3512
#define IDC_PORTS_COM3 3513
#define IDC_PORTS_COM4 3514
#define IDC_PORTS_FOUND 3515  // how many devices were found
