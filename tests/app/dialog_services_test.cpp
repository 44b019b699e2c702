// The dialog services every dialog of the program opens through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/dialog_services.h"
#include "platform/platform.h"
#include "tests/app/dialog_runner.h"
#include "tests/support/window_test_support.h"

namespace {
class DialogServices : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitTestPlatform("dialog_services_test");
    }
};

struct Box {
    std::string text, caption;
    UINT flags;
};

TEST_F(DialogServices, InfoBoxIsANoticeCaptionedVexo) {
    std::vector<Box> boxes;
    const auto saved = Hooks().messageBox;
    Hooks().messageBox = [&](HWND, const std::string& text, const std::string& caption, UINT flags) {
        boxes.push_back({text, caption, flags});
        return IDOK;
    };
    EXPECT_EQ(InfoBox("Sonst-Fehler..."), IDOK);
    // Put back before ASSERT_EQ, which leaves the test at once on failure and would keep a lambda
    // installed that refers to the dead local vector.
    Hooks().messageBox = saved;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sonst-Fehler...");
    EXPECT_EQ(boxes[0].caption, "Vexo");
    // 64 is MB_ICONINFORMATION; MB_OK adds nothing, being 0.
    EXPECT_EQ(boxes[0].flags, 64u);
}

// Ends with the value given in the dialog's own command.
BOOL ENDING_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && CommandId(wParam) == IDCANCEL) {
        // 42 is neither IDOK nor IDCANCEL, so a caller that gets it has received the value given
        // here.
        EndDialog(dlg, 42);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogServices, ModalDialogReturnsItsResultAndFreesTheOwner) {
    HWND owner = CreateWindow("static", "Besitzer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                              nullptr, nullptr, GetInstance(), nullptr);
    DialogRunner runner;
    runner.Create();
    bool ownerWasDisabled = false;
    std::string seen;
    // Posted first because RunBwccDialog returns only after the dialog has ended; the action runs
    // in between and is what ends it.
    runner.Post([&](HWND dlg, const std::string& name) {
        seen = name;
        // Sampled while the dialog is open, because the owner is expected to be enabled again once
        // the call returns.
        ownerWasDisabled = !IsWindowEnabled(owner);
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(RunBwccDialog(GetInstance(), "OVERTREE", owner, ENDING_PROC), 42);
    EXPECT_EQ(seen, "OVERTREE");
    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // A template name that can't be found yields -1 without a dialog, so no action is posted to
    // close one.
    EXPECT_EQ(RunBwccDialog(GetInstance(), "KEINDIALOG", owner, ENDING_PROC), -1);
    runner.Destroy();
    DestroyWindow(owner);
}
}  // namespace
