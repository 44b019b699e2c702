#pragma once
// The state of one "AnalogMeter" gauge window, reached through the window's extra bytes
// (the pointer at index 0). A header of its own, so that what looks at a gauge from outside
// reads the record the gauge draws from.

#include <cstdint>

#include "instruments/analog_meter_geometry.h"
#include "platform/types.h"

struct AnalogMeterState {
    HWND display = nullptr;      // the numeric display child, or none
    MeterLayout layout;          // client size, top, dividerY, radius, pivot at the last layout
    int tickCount = 0;           // number of tick marks, 0..32767
    std::int16_t minimum = 0;    // value range
    std::int16_t maximum = 100;
    HFONT font = nullptr;        // font set with WM_SETFONT, or none
    MeterTick* ticks = nullptr;  // tickCount entries: inner and outer end of each tick
    int tipX = 0, tipY = 0;      // needle tip; tipX 0: no needle drawn yet
    int layoutPending = 0;       // 1: recompute the geometry before the next drawing
    int fullScaleMillivolts = 0; // the display shows volts at this full scale; 0: the value
    int shown = 0;               // the value in the display
    int noValue = 0;             // 1: no value to show: no needle, an empty display
    // The caption rendered once per layout in the text colour on the window colour, so
    // that a needle move, which always crosses it, copies it instead of drawing text.
    HDC captionDc = nullptr;
    HBITMAP captionBitmap = nullptr;
    HGDIOBJ captionOld = nullptr;
    SIZE captionSize;
};
