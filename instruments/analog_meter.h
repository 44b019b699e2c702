#pragma once
// The "AnalogMeter" gauge control: a needle instrument on a quarter-circle scale with tick
// marks, tick labels and a caption taken from the window text ("A-Eingang;0;1;2;3;4;5":
// the caption, then one label per major tick from left to right), and an optional numeric
// display below the scale. Owners talk to it only by messages.

#include "platform/types.h"

// The control's own messages.
constexpr UINT AM_SETVALUE = WM_USER;      // wParam: value (signed 16-bit); moves the needle
constexpr UINT AM_SETRANGE = WM_USER + 1;  // lParam: low word minimum, high word maximum
constexpr UINT AM_SETTICKS = WM_USER + 2;  // wParam: tick count; negative: the style's count
constexpr UINT AM_GETRANGE = WM_USER + 3;  // result: low word minimum, high word maximum
constexpr UINT AM_GETTICKS = WM_USER + 4;  // result: tick count
// wParam: the volts at the range's maximum, in millivolts; the display then shows each
// value in volts ("2,41 V"). 0 (the default) shows the value itself.
constexpr UINT AM_SETVOLTS = WM_USER + 5;
// No value to show (the interface is lost): the needle goes and the display is empty until
// the next AM_SETVALUE.
constexpr UINT AM_CLEARVALUE = WM_USER + 6;

// Style bits of the low word.
constexpr DWORD AMS_TICKMASK = 0x007F;  // tick marks at creation, 0..127
constexpr DWORD AMS_DISPLAY = 0x8000;   // numeric display below the scale

// Registers the class once per run (a second call returns 1 at once); an empty or null
// name means "AnalogMeter". Returns 1, or 0 when the class cannot be registered.
int RegisterAnalogMeter(HINSTANCE instance, const char* className);

LRESULT ANAMTRWNDFN(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Packs a range for AM_SETRANGE.
inline LPARAM MeterRange(int minimum, int maximum) {
    return MAKELPARAM(static_cast<WORD>(minimum), static_cast<WORD>(maximum));
}
// Packs a value for AM_SETVALUE.
inline WPARAM MeterValue(int v) { return static_cast<WPARAM>(static_cast<WORD>(v)); }

