#pragma once
// The editor as the program makes it: a main window with its menus and the hidden editor as
// its child, on the simulation and the virtual clock, message boxes recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/app/dialog_runner.h"
#include "tests/support/program_session.h"

class EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Shows the editor through the main window's command "Programm ...".
    void ShowEditor();
    // Replaces the listing; `selected` lines are selected, the first of them current.
    void SetListing(const std::vector<std::string>& lines, const std::vector<int>& selected);
    std::vector<std::string> ListingLines() const;
    std::vector<int> Selected() const;
    int Current() const;
    // Dispatches what waits, with the editor's keyboard handling first, as the message loop does.
    void Pump();
    // Sends an editor command as the main window passes it on.
    void Command(int id);
    // Chooses an entry of the command list and double-clicks it.
    void InsertType(int type);
    // A key typed on a control, then the messages it caused.
    void Key(HWND target, int vk, char ch = 0, UINT modifiers = 0);
    // The state of an NCMENU item after its popup opened.
    bool MenuEnabled(int popup, int id);
    HWND Item(int id) const { return GetDlgItem(editor_, id); }

    std::string dir_;
    HWND main_ = nullptr;
    HWND editor_ = nullptr;
    DialogRunner runner_;
    ProgramSession session_;
    std::vector<std::string> boxes_;  // message boxes shown, in order
};
