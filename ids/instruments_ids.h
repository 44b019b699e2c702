#pragma once
// Control ids of the instruments' dialogs in instruments.rc, for the script and the code.
// Plain #define lines only: the resource script reads this header too.

// Shared by the I/O panel and the recorders.
#define IDC_INSTRUMENT_CLOSE 514  // "OK" or "Schalter": closes the window
#define IDC_LINK_NOTICE 3100      // the red lost-link notice, made by the code over a window

// TESTTREE, the I/O panel.
#define IDC_IO_OUTPUT_0 100  // output check boxes 0 to 7 are 100 to 107
#define IDC_IO_OUTPUT_1 101
#define IDC_IO_OUTPUT_2 102
#define IDC_IO_OUTPUT_3 103
#define IDC_IO_OUTPUT_4 104
#define IDC_IO_OUTPUT_5 105
#define IDC_IO_OUTPUT_6 106
#define IDC_IO_OUTPUT_7 107
#define IDC_IO_INPUT_0 300   // input indicators 0 to 7 are 300 to 307
#define IDC_IO_INPUT_1 301
#define IDC_IO_INPUT_2 302
#define IDC_IO_INPUT_3 303
#define IDC_IO_INPUT_4 304
#define IDC_IO_INPUT_5 305
#define IDC_IO_INPUT_6 306
#define IDC_IO_INPUT_7 307
#define IDC_IO_SCROLL_A 800  // analog outputs A and B
#define IDC_IO_SCROLL_B 801
#define IDC_IO_VOLTS_A 900   // their values in volts
#define IDC_IO_VOLTS_B 901
#define IDC_IO_GAUGE_A 1000  // the gauges of analog inputs A and B
#define IDC_IO_GAUGE_B 1001

// Shared by the time recorder YTTREE and the input logger DATATREE; the plot also by the
// XY recorder.
#define IDC_RECORDER_PLOT 101        // the owner-drawn plot
#define IDC_RECORDER_STOP 102
#define IDC_RECORDER_START 103
#define IDC_RECORDER_NEXT_SWEEP 104  // no control: sent by the recorder at the end of a continuous sweep
#define IDC_RECORDER_SINGLE 106      // "Einfachlauf"
#define IDC_RECORDER_CONTINUOUS 107  // "Dauerlauf"
#define IDC_RECORDER_TIME_LABEL 500  // the measurement time under the plot's right end
#define IDC_RECORDER_DURATION 600    // the combo box of measurement times

// YTTREE, the time recorder.
#define IDC_YT_CHANNEL_A 108
#define IDC_YT_CHANNEL_B 109
#define IDC_YT_LINEAR 120
#define IDC_YT_LOG 121
#define IDC_YT_CONTROL_VOLTAGE 240   // "Steuerspannung"
#define IDC_YT_FULL_SCALE_LABEL 250  // "2,5 V" or "5 V" at the top of the scale

// XYTREE, the XY recorder.
#define IDC_XY_EMPTY_SHEET 103
#define IDC_XY_GRID_SHEET 104
#define IDC_XY_DISPLAY_ON 112
#define IDC_XY_DISPLAY_OFF 113
#define IDC_XY_PEN_UP 114
#define IDC_XY_PEN_DOWN 115
#define IDC_XY_POINT_COUNTER 130  // lies beyond the dialog's right edge
#define IDC_XY_VOLTS_X 190
#define IDC_XY_VOLTS_Y 195

// DATATREE, the input logger: the lanes' numbers beside the plot, input 0 on top.
#define IDC_LOG_LANE_0 150  // lanes 0 to 7 are 150 to 157
#define IDC_LOG_LANE_1 151
#define IDC_LOG_LANE_2 152
#define IDC_LOG_LANE_3 153
#define IDC_LOG_LANE_4 154
#define IDC_LOG_LANE_5 155
#define IDC_LOG_LANE_6 156
#define IDC_LOG_LANE_7 157
