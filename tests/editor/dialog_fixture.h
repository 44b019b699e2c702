#pragma once
// What the tests of the command and condition dialogs share: the record set as the editor
// sets it, the dialogs run modally through their real entry points with actions
// that act in them as the user would, and the message boxes recorded.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/dialog_checks.h"
#include "editor/editor_state.h"
#include "lang/language.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "tests/app/dialog_runner.h"
#include "tests/support/window_test_support.h"

class EditorDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() { InitTestPlatform("editor_dialogs_test"); }

    void SetUp() override {
        UseVirtualClock(1000);
        g_editor = EditorState{};
        savedBox_ = Hooks().messageBox;
        RecordMessageBoxes(boxes_);
        runner_.Create();
        owner_ = CreateWindow("static", "Befehle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, GetInstance(), nullptr);
    }
    void TearDown() override {
        runner_.Destroy();
        DestroyWindow(owner_);
        ProcessPendingMessages();
        Hooks().messageBox = savedBox_;
        g_editor = EditorState{};
        UseRealClock();
    }

    using Action = std::function<void(HWND dlg)>;

    // Runs `action` in the newest dialog once it is open (a later Post runs in a dialog
    // opened from the one before).
    void Then(Action action) {
        runner_.Post([action](HWND dlg, const std::string&) { action(dlg); });
    }

    // The record for a command of `type`, or for the condition list of a loop (type 10) or a
    // decision (11): a new line, or the stripped `line`.
    static EditorDialogRecord Inputs(int type, const std::string& line) {
        EditorDialogRecord record;
        record.type = type;
        const std::string& text = LanguageText(static_cast<unsigned>(type));
        CopyLimited(record.title, text, sizeof record.title);
        CopyLimited(record.commandText, text, sizeof record.commandText);
        CopyLimited(record.conditionText, text, sizeof record.conditionText);
        CopyLimited(record.editedLine, line, sizeof record.editedLine);
        return record;
    }

    // The user's actions.
    static void Click(HWND dlg, int id) { ClickWindow(GetDlgItem(dlg, id)); }
    static void Command(HWND dlg, int id) {
        SendMessage(dlg, WM_COMMAND, CommandWParam(id, BN_CLICKED), PtrLParam(GetDlgItem(dlg, id)));
    }
    // Types into an editable combo box, or chooses the entry of a drop-down list, as the
    // user does (the box tells the dialog).
    static void Choose(HWND dlg, int id, const std::string& text) {
        const LRESULT found = SendDlgItemMessage(dlg, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PtrLParam(text.c_str()));
        SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        SendMessage(dlg, WM_COMMAND, CommandWParam(id, CBN_SELCHANGE), PtrLParam(GetDlgItem(dlg, id)));
    }
    static void Type(HWND dlg, int id, const std::string& text) {
        SetDlgItemText(dlg, id, text.c_str());
        SendMessage(dlg, WM_COMMAND, CommandWParam(id, CBN_EDITCHANGE), PtrLParam(GetDlgItem(dlg, id)));
    }
    static std::vector<std::string> Entries(HWND dlg, int id) {
        std::vector<std::string> out;
        const LRESULT n = SendDlgItemMessage(dlg, id, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            const LRESULT len = SendDlgItemMessage(dlg, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
            std::string s(static_cast<std::size_t>(len) + 1, '\0');
            SendDlgItemMessage(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i), PtrLParam(s.data()));
            s.resize(static_cast<std::size_t>(len));
            out.push_back(s);
        }
        return out;
    }
    // Presses OK; when the dialog refuses the entry it stays open and is cancelled.
    void ConfirmOrCancel(HWND dlg) {
        const std::size_t before = boxes_.size();
        Click(dlg, IDOK);
        if (boxes_.size() != before) {
            stayedOpen_ = IsWindowVisible(dlg) != FALSE;
            Command(dlg, IDCANCEL);
        }
    }

    EditorDialogRecord record_;  // what the dialog under test opened with and answered in
    std::vector<std::string> boxes_;
    bool stayedOpen_ = false;
    DialogRunner runner_;
    HWND owner_ = nullptr;
    decltype(PlatformHooks::messageBox) savedBox_;
};

// Windows-1252 texts the tables use.
inline const std::string kAe = "\xE4";
inline std::string Cp(const char* utf8) { return Utf8ToCp1252(utf8); }
