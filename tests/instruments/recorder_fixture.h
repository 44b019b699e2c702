#pragma once
// What the recorder tests share: the platform on the virtual clock with the simulation, a
// recorder dialog opened as the user sees it, clicks through the controls themselves, and
// the pixels of the plot.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_link.h"
#include "instruments/input_logger.h"
#include "instruments/time_recorder.h"
#include "instruments/xy_recorder.h"
#include "platform/platform.h"
#include "tests/support/window_test_support.h"

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLoggerGrey = RGB(127, 127, 127);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class RecorderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitTestPlatform("recorder_test"); }
    void SetUp() override {
        UseVirtualClock(100000);
        RecordMessageBoxes(boxes_);
        g_link = DeviceLink{};
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
        g_timeRecorder = TimeRecorderSettings{};
        g_xyRecorder = XyRecorderSettings{};
        g_inputLogger = InputLoggerSettings{};
        objectsBefore_ = GetObjectCount();
    }
    void TearDown() override {
        Close();
        CloseSerialPort();
        g_link = DeviceLink{};
        UseRealClock();
    }

    HWND Open(const char* templateName, DLGPROC proc) {
        dlg_ = OpenShownDialog(templateName, proc);
        EXPECT_NE(dlg_, nullptr);
        return dlg_;
    }
    // Closes the dialog as its close button does and destroys it.
    void Close() {
        if (dlg_ == nullptr || !IsWindow(dlg_)) return;
        Click(514);
        DestroyWindow(dlg_);
        ProcessPendingMessages();
        dlg_ = nullptr;
    }
    // A click on a control as the user makes it: an automatic radio button or check box
    // changes its state and tells the dialog.
    void Click(int id) { SendDlgItemMessage(dlg_, id, BM_CLICK, 0, 0); }
    void SelectTime(int index) {
        SendDlgItemMessage(dlg_, 600, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessage(dlg_, WM_COMMAND, CommandWParam(600, 1), PtrLParam(GetDlgItem(dlg_, 600)));
    }
    bool Checked(int id) { return IsDlgButtonChecked(dlg_, id) == BST_CHECKED; }

    HWND PlotWindow() { return GetDlgItem(dlg_, 101); }
    RECT PlotRect() {
        RECT r{};
        GetClientRect(PlotWindow(), &r);
        return r;
    }
    COLORREF Pixel(int x, int y) { return WindowPixel(PlotWindow(), x, y); }
    // The plot painted again as the platform paints it (WM_PAINT, then WM_DRAWITEM).
    void RepaintPlotNow() {
        InvalidateRect(PlotWindow(), nullptr, FALSE);
        UpdateWindow(PlotWindow());
    }
    // The rows of column x that have colour c.
    std::vector<int> RowsOf(int x, COLORREF c) {
        std::vector<int> rows;
        const RECT r = PlotRect();
        for (int y = 0; y < r.bottom; ++y) {
            if (Pixel(x, y) == c) rows.push_back(y);
        }
        return rows;
    }
    // The columns of row y that have colour c.
    std::vector<int> ColumnsOf(int y, COLORREF c) {
        std::vector<int> cols;
        const RECT r = PlotRect();
        for (int x = 0; x < r.right; ++x) {
            if (Pixel(x, y) == c) cols.push_back(x);
        }
        return cols;
    }

    HWND dlg_ = nullptr;
    int objectsBefore_ = 0;
    std::vector<std::string> boxes_;
};
