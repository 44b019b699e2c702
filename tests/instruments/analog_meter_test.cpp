// The gauge window: its messages, the numeric display, and what the needle leaves on the
// screen after a value change.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "instruments/analog_meter.h"
#include "instruments/analog_meter_probe.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/support/window_test_support.h"

namespace {

LRESULT HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class MeterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitTestPlatform("analog_meter_test");
        ASSERT_EQ(RegisterAnalogMeter(GetInstance(), ""), 1);
        EXPECT_EQ(RegisterAnalogMeter(GetInstance(), ""), 1);  // a second call succeeds at once
        WNDCLASS wc;
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetInstance();
        wc.hbrBackground = LTGRAY_BRUSH;
        wc.lpszClassName = "MeterHost";
        RegisterClass(&wc);
    }

    void SetUp() override {
        UseVirtualClock(1000);
        host_ = CreateWindow("MeterHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200, nullptr, nullptr,
                             GetInstance(), nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(host_);
        ProcessPendingMessages();
    }

    HWND Meter(DWORD style, const char* text = "A-Eingang;0;1;2;3;4;5", int cx = 154, int cy = 144) {
        HWND m = CreateWindow("AnalogMeter", text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, host_,
                              nullptr, GetInstance(), nullptr);
        EXPECT_NE(m, nullptr);
        ProcessPendingMessages();
        return m;
    }

    static MeterProbe Probe(HWND m) {
        MeterProbe p;
        EXPECT_EQ(ProbeAnalogMeter(m, &p), 1);
        return p;
    }

    // A point on the needle, a quarter of its visible length below the tip.
    static POINT OnNeedle(const MeterProbe& p) {
        POINT pt;
        pt.x = p.tipX + (p.pivotX - p.tipX) / 4;
        pt.y = p.tipY + (p.pivotY - p.tipY) / 4;
        return pt;
    }

    static bool IsDark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96; }
    // A one-pixel line passes within one pixel of the computed point.
    static bool DarkNear(HWND m, POINT pt) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (IsDark(WindowPixel(m, pt.x + dx, pt.y + dy))) return true;
            }
        }
        return false;
    }
    static bool WhiteAround(HWND m, POINT pt) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (WindowPixel(m, pt.x + dx, pt.y + dy) != RGB(255, 255, 255)) return false;
            }
        }
        return true;
    }

    HWND host_ = nullptr;
};

// The probe reads gauges only: another window or none gives nothing.
TEST_F(MeterTest, ProbeReadsOnlyGauges) {
    MeterProbe p;
    EXPECT_EQ(ProbeAnalogMeter(host_, &p), 0);
    EXPECT_EQ(ProbeAnalogMeter(nullptr, &p), 0);
    EXPECT_EQ(ProbeAnalogMeter(Meter(0), &p), 1);
}

TEST_F(MeterTest, RangeAndTickMessages) {
    HWND m = Meter(0x800b);
    EXPECT_EQ(SendMessage(m, AM_GETRANGE, 0, 0), MAKELONG(0, 100));  // the range at creation
    SendMessage(m, AM_SETRANGE, 0, MeterRange(-100, 1023));
    const LRESULT range = SendMessage(m, AM_GETRANGE, 0, 0);
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(range)), -100);
    EXPECT_EQ(static_cast<std::int16_t>(HIWORD(range)), 1023);

    EXPECT_EQ(SendMessage(m, AM_GETTICKS, 0, 0), 11);
    SendMessage(m, AM_SETTICKS, 5, 0);
    EXPECT_EQ(SendMessage(m, AM_GETTICKS, 0, 0), 5);
    EXPECT_EQ(Probe(m).layoutPending, 1);
    SendMessage(m, AM_SETTICKS, static_cast<WPARAM>(static_cast<WORD>(-1)), 0);
    EXPECT_EQ(SendMessage(m, AM_GETTICKS, 0, 0), 11);  // back to the style's count
    SendMessage(m, AM_SETTICKS, 0, 0);
    EXPECT_EQ(SendMessage(m, AM_GETTICKS, 0, 0), 0);
    ProcessPendingMessages();  // paints without ticks
    EXPECT_EQ(Probe(m).layoutPending, 0);

    HFONT font = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "helv");
    EXPECT_EQ(SendMessage(m, WM_GETFONT, 0, 0), 0);
    SendMessage(m, WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(1, 0));
    EXPECT_EQ(SendMessage(m, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    DestroyWindow(m);
    DeleteObject(font);
}

TEST_F(MeterTest, NumericDisplayFollowsTheStyle) {
    HWND withDisplay = Meter(0x800b);
    const MeterProbe p = Probe(withDisplay);
    ASSERT_NE(p.display, nullptr);
    EXPECT_EQ(GetWindowTextString(p.display), "0");  // the minimum until a value comes
    EXPECT_NE(GetWindowLong(withDisplay, GWL_STYLE) & WS_CLIPCHILDREN, 0);
    SendMessage(withDisplay, AM_SETRANGE, 0, MeterRange(0, 255));
    SendMessage(withDisplay, AM_SETVALUE, MeterValue(-7), 0);
    EXPECT_EQ(GetWindowTextString(p.display), "-7");
    SendMessage(withDisplay, AM_SETVALUE, MeterValue(300), 0);
    EXPECT_EQ(GetWindowTextString(p.display), "300");
    // With a full scale in volts the display reads volts of the range's maximum; 0 turns
    // them off again.
    SendMessage(withDisplay, AM_SETVALUE, MeterValue(128), 0);
    SendMessage(withDisplay, AM_SETVOLTS, 5000, 0);
    EXPECT_EQ(GetWindowTextString(p.display), "2,51 V");
    SendMessage(withDisplay, AM_SETRANGE, 0, MeterRange(0, 1023));
    SendMessage(withDisplay, AM_SETVOLTS, 2500, 0);
    SendMessage(withDisplay, AM_SETVALUE, MeterValue(1023), 0);
    EXPECT_EQ(GetWindowTextString(p.display), "2,50 V");
    SendMessage(withDisplay, AM_SETVOLTS, 0, 0);
    EXPECT_EQ(GetWindowTextString(p.display), "1023");
    // The display sits inside the grey panel below the scale.
    RECT rc;
    GetWindowRect(p.display, &rc);
    POINT topLeft{rc.left, rc.top};
    ScreenToClient(withDisplay, &topLeft);
    EXPECT_GT(topLeft.y, p.dividerY);

    // Without the bit there is no display, and the grey panel stays empty.
    HWND plain = Meter(0x000b);
    const MeterProbe q = Probe(plain);
    EXPECT_EQ(q.display, nullptr);
    SendMessage(plain, AM_SETVALUE, MeterValue(42), 0);
    ProcessPendingMessages();
    RECT client;
    GetClientRect(plain, &client);
    const COLORREF panel = WindowPixel(plain, client.right / 2, (q.dividerY + client.bottom) / 2);
    EXPECT_EQ(panel, RGB(192, 192, 192));
    EXPECT_TRUE(IsDark(WindowPixel(plain, client.right / 2, q.dividerY)));  // the panel's edge
    DestroyWindow(withDisplay);
    DestroyWindow(plain);
}

TEST_F(MeterTest, ValueChangeMovesTheNeedle) {
    HWND m = Meter(0x800b);
    SendMessage(m, AM_SETRANGE, 0, MeterRange(0, 255));
    SendMessage(m, AM_SETVALUE, MeterValue(0), 0);
    ProcessPendingMessages();
    const MeterProbe left = Probe(m);
    EXPECT_LT(left.tipX, left.pivotX);
    const POINT a = OnNeedle(left);
    EXPECT_TRUE(DarkNear(m, a));

    // The repaint happens inside the message: no further dispatching needed.
    SendMessage(m, AM_SETVALUE, MeterValue(255), 0);
    const MeterProbe right = Probe(m);
    EXPECT_GT(right.tipX, right.pivotX);
    EXPECT_EQ(right.tipY, left.tipY);  // the scale is symmetric
    const POINT b = OnNeedle(right);
    EXPECT_TRUE(DarkNear(m, b));
    EXPECT_TRUE(WhiteAround(m, a));  // the old needle is gone

    // Beyond 10 % outside the range the needle stops.
    SendMessage(m, AM_SETVALUE, MeterValue(300), 0);
    const MeterProbe stop = Probe(m);
    SendMessage(m, AM_SETVALUE, MeterValue(5000), 0);
    EXPECT_EQ(Probe(m).tipX, stop.tipX);
    EXPECT_EQ(Probe(m).tipY, stop.tipY);

    // A new text lays the gauge out again; without a new value the needle rests at the minimum.
    SetWindowText(m, "B-Eingang;0;0.5;1;1.5;2;2.5");
    EXPECT_EQ(Probe(m).layoutPending, 1);
    ProcessPendingMessages();
    const MeterProbe again = Probe(m);
    EXPECT_EQ(again.layoutPending, 0);
    EXPECT_EQ(again.tipX, left.tipX);
    EXPECT_EQ(again.tipY, left.tipY);
    EXPECT_TRUE(DarkNear(m, a));
    DestroyWindow(m);
}

// Moving the needle repaints only its rectangle; what it leaves must equal a full repaint.
// The tick labels are left out: the repaint does not erase, so it draws a label that meets
// the rectangle over itself, which is only exact while text is drawn without smoothing.
TEST_F(MeterTest, PartialRepaintEqualsFullRepaint) {
    HWND m = Meter(0x800b, "A-Eingang");
    SendMessage(m, AM_SETRANGE, 0, MeterRange(0, 255));
    for (int v : {0, 255, 40, 128, 200, 7}) SendMessage(m, AM_SETVALUE, MeterValue(v), 0);
    ProcessPendingMessages();
    const MeterProbe p = Probe(m);
    RECT rc;
    GetClientRect(m, &rc);
    std::vector<COLORREF> moved;
    for (int y = 0; y < p.dividerY; ++y) {
        for (int x = 0; x < rc.right; ++x) moved.push_back(WindowPixel(m, x, y));
    }
    InvalidateRect(m, nullptr, TRUE);
    ProcessPendingMessages();
    int differing = 0;
    size_t i = 0;
    for (int y = 0; y < p.dividerY; ++y) {
        for (int x = 0; x < rc.right; ++x) differing += WindowPixel(m, x, y) != moved[i++] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    DestroyWindow(m);
}

// Equal minimum and maximum: no division by zero, the needle rests at the scale start.
TEST_F(MeterTest, EmptyRangeDoesNotFail) {
    HWND m = Meter(0x800b);
    SendMessage(m, AM_SETRANGE, 0, MeterRange(50, 50));
    SendMessage(m, AM_SETVALUE, MeterValue(50), 0);
    ProcessPendingMessages();
    const MeterProbe p = Probe(m);
    EXPECT_LT(p.tipX, p.pivotX);
    EXPECT_GE(p.tipX, 0);
    DestroyWindow(m);
}

// A gauge as the I/O panel shows it, for a person to look at.
TEST_F(MeterTest, RenderedGauge) {
    HWND m = Meter(WS_BORDER | 0x800b);
    HFONT font = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "helv");
    SendMessage(m, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SendMessage(m, AM_SETRANGE, 0, MeterRange(0, 255));
    SendMessage(m, AM_SETVALUE, MeterValue(180), 0);
    ProcessPendingMessages();
    const MeterProbe p = Probe(m);
    EXPECT_GT(p.tipX, p.pivotX);
    // The border takes one pixel on each side; the scale is laid out inside it.
    RECT window;
    RECT client;
    GetWindowRect(m, &window);
    GetClientRect(m, &client);
    EXPECT_EQ(window.right - window.left, 154);
    EXPECT_EQ(client.right, 154 - 2);
    EXPECT_EQ(client.bottom, 144 - 2);
    EXPECT_EQ(p.pivotX, (154 - 2) / 2);
    EXPECT_TRUE(SaveWindowImage(host_, TestOutputPath("analog_meter.png").c_str()));
    DestroyWindow(m);
    DeleteObject(font);
}

}  // namespace
