#pragma once
// Control ids of the program editor NCTREE and the program information INFOTREE (editor.rc).
// The resource script includes this header as the code does, so it holds nothing but
// #define lines. Both dialogs' help button is IDHELP.

// NCTREE: output check boxes and input indicators 0 to 7, each run in bit order.
#define IDC_NC_OUTPUT0 100
#define IDC_NC_OUTPUT1 101
#define IDC_NC_OUTPUT2 102
#define IDC_NC_OUTPUT3 103
#define IDC_NC_OUTPUT4 104
#define IDC_NC_OUTPUT5 105
#define IDC_NC_OUTPUT6 106
#define IDC_NC_OUTPUT7 107
#define IDC_NC_INPUT0 300
#define IDC_NC_INPUT1 301
#define IDC_NC_INPUT2 302
#define IDC_NC_INPUT3 303
#define IDC_NC_INPUT4 304
#define IDC_NC_INPUT5 305
#define IDC_NC_INPUT6 306
#define IDC_NC_INPUT7 307
#define IDC_NC_CLOSE 514         // "Ende" picture button
#define IDC_NC_RUN 516           // "Start" picture button
#define IDC_NC_LISTING 1101      // the listing
#define IDC_NC_COMMANDS 1103     // the command list; an entry's index is its command type
#define IDC_NC_STATUS 1107       // "Ok" or "Geändert"
#define IDC_NC_GAUGE_A 1110      // A-Eingang
#define IDC_NC_GAUGE_B 1111      // B-Eingang
#define IDC_NC_OUT_GAUGE_A 2110  // A-Ausgang
#define IDC_NC_OUT_GAUGE_B 2111  // B-Ausgang

// INFOTREE: the fields of the program information.
#define IDC_INFO_NAME 101
#define IDC_INFO_DATE 102
#define IDC_INFO_CLASS 103
#define IDC_INFO_TEXT 104          // the description
#define IDC_INFO_COMMAND_TIME 105  // seconds
