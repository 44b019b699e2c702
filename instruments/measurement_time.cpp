#include "instruments/measurement_time.h"

#include <cstdio>

#include "platform/resource.h"
#include "platform/window.h"

namespace {
// String-table entries of the times, in the order of the list. ORDER MEASUREMENT TIMES
constexpr UINT kFirstTime = 2140;
constexpr UINT kTimeCount = 11;
}  // namespace

void FillMeasurementTimes(HWND dlg, int id, int index) {
    for (UINT i = 0; i < kTimeCount; ++i) {
        const std::string text = LoadStringText(kFirstTime + i);
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, PtrLParam(text.c_str()));
    }
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int SelectedMeasurementTime(HWND dlg, int id, char* text, int size) {
    if (size > 0) text[0] = '\0';
    const LRESULT sel = SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
    if (sel < 0) return -1;
    char buf[256] = {};
    SendDlgItemMessage(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(sel), PtrLParam(buf));
    if (size > 0) std::snprintf(text, static_cast<size_t>(size), "%s", buf);
    return static_cast<int>(sel);
}

DWORD MeasurementMs(const char* text) {
    int seconds = 0;
    // A duration of 0 would divide by zero when the position is computed.
    if (std::sscanf(text, "%d", &seconds) != 1 || seconds <= 0) return 0;
    return static_cast<DWORD>(seconds) * 1000u;
}
