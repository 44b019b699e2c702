// The editor window through its real procedure, shown by the main window: start-up,
// insertion, editing, keys, the live display, the title and the menu enabling.

#include <string>
#include <vector>

#include "app/main_window.h"
#include "device/device_link.h"
#include "editor/editor_state.h"
#include "editor/editor_window.h"
#include "files/program_info.h"
#include "instruments/analog_meter.h"
#include "instruments/analog_meter_probe.h"
#include "instruments/check_bits.h"
#include "platform/resource.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/window_test_support.h"

namespace {

using Lines = std::vector<std::string>;
using Sel = std::vector<int>;

// The number a gauge shows, read from the display window that the probe finds. A control that is
// no meter, or has no display, gives "?", which matches none of the expected numbers, so the test
// fails with a readable text.
std::string Display(HWND gauge) {
    MeterProbe p;
    if (!ProbeAnalogMeter(gauge, &p) || p.display == nullptr) return "?";
    return GetWindowTextString(p.display);
}

TEST_F(EditorTest, StartsWithAnEmptyProgram) {
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."}));
    // The selection starts on "ENDE.", so the first new line goes in before it.
    EXPECT_EQ(Selected(), (Sel{1}));
    EXPECT_EQ(SendDlgItemMessage(editor_, kEditorCommandListId, LB_GETCOUNT, 0, 0), 12);
    EXPECT_EQ(SendDlgItemMessage(editor_, kEditorCommandListId, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "OK");
    // The range packs its lower end in the low word and its upper end in the high word.
    EXPECT_EQ(SendDlgItemMessage(editor_, 2110, AM_GETRANGE, 0, 0), MAKELONG(0, 255));
    EXPECT_FALSE(IsWindowVisible(editor_));
}

TEST_F(EditorTest, PlainCommandsGoInAtOnceAndInOrder) {
    ShowEditor();
    InsertType(6);
    InsertType(7);
    InsertType(8);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", " Uhr Stop", " Neues Blatt", "ENDE."}));
    EXPECT_EQ(Selected(), (Sel{4}));
    EXPECT_EQ(g_programInfo.modified, 1);
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "Ge\xe4ndert");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(EditorTest, InsertionPlacesAndIndents) {
    // `current` is the selected line before the insertion, or -1 for none; `selected` is the line
    // that must be selected afterwards.
    struct Case {
        Lines before;
        int current;
        int type;
        Lines after;
        int selected;
    };
    const Case cases[] = {
        // With "PROGRAMM" current the line goes in after it.
        {{"PROGRAMM", "ENDE."}, 0, 6, {"PROGRAMM", " Uhr Start", "ENDE."}, 2},
        // After "Wiederhole", "Wenn" and "Sonst" one level deeper, else the line's depth.
        {{"PROGRAMM", " Wiederhole ", " Bis Tastendruck", "ENDE."}, 2, 7,
         {"PROGRAMM", " Wiederhole ", "\t Uhr Stop", " Bis Tastendruck", "ENDE."}, 3},
        {{"PROGRAMM", " Wenn Zahl = 1 Dann", " Sonst", " EndeWenn", "ENDE."}, 2, 8,
         {"PROGRAMM", " Wenn Zahl = 1 Dann", "\t Neues Blatt", " Sonst", " EndeWenn", "ENDE."}, 3},
        {{"PROGRAMM", " Wenn Zahl = 1 Dann", " Sonst", " EndeWenn", "ENDE."}, 3, 6,
         {"PROGRAMM", " Wenn Zahl = 1 Dann", " Sonst", "\t Uhr Start", " EndeWenn", "ENDE."}, 4},
        {{"PROGRAMM", "\t Uhr Start", "ENDE."}, 2, 6, {"PROGRAMM", "\t Uhr Start", "\t Uhr Start", "ENDE."}, 3},
        // An empty listing gets the line appended.
        {{}, -1, 6, {" Uhr Start"}, 0},
    };
    ShowEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after.size());
        // -1 becomes an empty selection, which only the empty listing uses.
        SetListing(c.before, c.current >= 0 ? Sel{c.current} : Sel{});
        InsertType(c.type);
        EXPECT_EQ(ListingLines(), c.after);
        EXPECT_EQ(Selected(), (Sel{c.selected}));
    }
}

TEST_F(EditorTest, CancelledDialogsChangeNothing) {
    ShowEditor();
    struct Case {
        int type;
        const char* dialog;
    };
    // Types 6 to 8 are left out because they are inserted without a dialog. Loops and decisions
    // share "DIALOG_F", and the title tells them apart.
    const Case cases[] = {{0, "P_0"}, {1, "P_1"}, {2, "P_9"}, {3, "P_10"}, {4, "P_2"},
                          {5, "P_4"}, {9, "P_8"}, {10, "DIALOG_F"}, {11, "DIALOG_F"}};
    for (const Case& c : cases) {
        std::string shown, title, edited;
        // The action has to be queued before InsertType, because the dialog is modal and the call
        // does not return until it is closed. It also runs within that call, so capturing the
        // locals by reference works.
        runner_.Post([&](HWND dlg, const std::string& name) {
            shown = name;
            title = GetWindowTextString(dlg);
            edited = DialogRecord<EditorDialogRecord>(dlg)->editedLine;
            SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
        });
        InsertType(c.type);
        EXPECT_EQ(shown, c.dialog) << c.type;
        // The command's type number is also the number of its title text.
        EXPECT_EQ(title, LoadStringText(static_cast<UINT>(c.type))) << c.type;
        // An empty edited line marks a new entry, as opposed to the editing of an existing line.
        EXPECT_EQ(edited, "") << c.type;
        EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."})) << c.type;
    }
    EXPECT_EQ(g_programInfo.modified, 0);
}

// Chooses the condition list's entry `index` and confirms it ("Tastendruck" needs no dialog).
void PostCondition(DialogRunner& runner, int index) {
    // The index is captured by value because the action runs after PostCondition has returned.
    runner.Post([index](HWND dlg, const std::string&) {
        SendDlgItemMessage(dlg, 101, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDOK, 0), 0);
    });
}

TEST_F(EditorTest, LoopsAndDecisionsTakeTheNextLineInside) {
    ShowEditor();
    PostCondition(runner_, 0);
    // A decision brings three lines at once and leaves "Sonst" selected, so that the next line
    // lands in the "Wenn" branch.
    InsertType(11);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Wenn Tastendruck Dann", " Sonst", " EndeWenn", "ENDE."}));
    EXPECT_EQ(Selected(), (Sel{2}));
    InsertType(6);
    PostCondition(runner_, 0);
    InsertType(10);
    InsertType(7);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Wenn Tastendruck Dann", "\t Uhr Start", "\t Wiederhole ",
                                     "\t\t Uhr Stop", "\t Bis Tastendruck", " Sonst", " EndeWenn", "ENDE."}));
    EXPECT_EQ(Selected(), (Sel{5}));
    EXPECT_EQ(g_programInfo.modified, 1);

    // Editing a "Bis" line gives it the new condition and keeps its depth.
    EditorListing().DeleteLine(5);
    // The line is swapped directly in the listing for one with another condition, so that the edit
    // has a visible effect.
    EditorListing().InsertLine(5, "\t Bis Zahl = 3");
    EditorListing().SelectLine(5);
    PostCondition(runner_, 0);
    Key(Item(kEditorListingId), VK_BACK);
    // Only the condition is replaced; the single tab stays.
    EXPECT_EQ(ListingLines()[5], "\t Bis Tastendruck");
    EXPECT_EQ(Selected(), (Sel{5}));
    // The next new line opens its dialog as a new one.
    std::string edited = "?";
    // `edited` starts as "?", so the check below also fails if no dialog opens. An edit just took
    // place, and its line must not carry over into the new entry.
    runner_.Post([&](HWND dlg, const std::string&) {
        edited = DialogRecord<EditorDialogRecord>(dlg)->editedLine;
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
    });
    InsertType(10);
    EXPECT_EQ(edited, "");
}

TEST_F(EditorTest, EnterInsertsFromEitherList) {
    ShowEditor();
    // Entry 6 stays chosen for both key presses: Enter in the listing inserts the command list's
    // entry too.
    SendDlgItemMessage(editor_, kEditorCommandListId, LB_SETCURSEL, 6, 0);
    Key(Item(kEditorCommandListId), VK_RETURN);
    Key(Item(kEditorListingId), VK_RETURN);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", " Uhr Start", "ENDE."}));
    // The second Enter was typed in the listing, yet the focus ends in the command list.
    EXPECT_EQ(GetFocus(), Item(kEditorCommandListId));
}

TEST_F(EditorTest, BackspaceEditsOrExplainsTheLine) {
    ShowEditor();
    SetListing({"PROGRAMM", " Wiederhole ", "\t Uhr Stop", "\t Uhr Start", " Bis Tastendruck", "ENDE."}, {2});
    Key(Item(kEditorListingId), VK_BACK);
    ASSERT_EQ(boxes_.size(), 1u);
    // The box gives the line's index counted from 0, its text without the indentation, and its
    // depth, here one tab.
    EXPECT_EQ(boxes_[0], "Programmzeile: 2\nUhr Stop\nTiefe: 1");

    // "Wiederhole" marks its loop down to "Bis".
    EditorListing().SelectLine(1);
    Key(Item(kEditorListingId), VK_BACK);
    EXPECT_EQ(Selected(), (Sel{1, 2, 3, 4}));
    // Still the one box from before: marking a loop shows none.
    EXPECT_EQ(boxes_.size(), 1u);

    // "PROGRAMM" opens the program info, owned by the listing.
    std::string shown;
    HWND owner = nullptr;
    runner_.Post([&](HWND dlg, const std::string& name) {
        shown = name;
        owner = GetParent(dlg);
        if (name == "INFOTREE") SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
    });
    EditorListing().SelectLine(0);
    Key(Item(kEditorListingId), VK_BACK);
    EXPECT_EQ(shown, "INFOTREE");
    EXPECT_EQ(ListingLines().size(), 6u);
    EXPECT_EQ(g_programInfo.modified, 0);
}

TEST_F(EditorTest, TwoSelectedLinesAreNotEdited) {
    ShowEditor();
    SetListing({"PROGRAMM", " Uhr Start", " Uhr Stop", "ENDE."}, {1, 2});
    // Neither line has anything to edit, so an edit that went ahead would explain one in a message
    // box.
    Command(5204);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(EditorTest, DigitKeysToggleOutputs) {
    ShowEditor();
    Key(Item(kEditorListingId), '3', '3');
    // Digit n toggles bit n of the outputs: 3 sets 0x08, then 5 adds 0x20 to make 0x28, and a
    // second 3 clears 0x08 and leaves 0x20.
    EXPECT_EQ(g_link.outputState, 0x08);
    EXPECT_EQ(GetCheckBits(editor_, 100), 0x08);
    // The keypad digit works the same from the command list.
    Key(Item(kEditorCommandListId), 0x60 + 5, '5');
    EXPECT_EQ(g_link.outputState, 0x28);
    Key(GetFocus(), '3', '3');
    EXPECT_EQ(g_link.outputState, 0x20);
    // Digits switch outputs and must leave the program text alone.
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."}));
}

TEST_F(EditorTest, CtrlArrowsInTheCommandListMoveTheListing) {
    ShowEditor();
    SetListing({"PROGRAMM", " Uhr Start", " Uhr Stop", "ENDE."}, {3});
    SendDlgItemMessage(editor_, kEditorCommandListId, LB_SETCURSEL, 4, 0);
    Key(Item(kEditorCommandListId), VK_UP, 0, KEY_CONTROL);
    Key(Item(kEditorCommandListId), VK_UP, 0, KEY_CONTROL);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Selected(), (Sel{1}));
    EXPECT_EQ(SendDlgItemMessage(editor_, kEditorCommandListId, LB_GETCURSEL, 0, 0), 4);
    Key(Item(kEditorCommandListId), VK_DOWN, 0, KEY_CONTROL);
    EXPECT_EQ(Current(), 2);
}

TEST_F(EditorTest, LiveDisplayFollowsTheInterface) {
    // The values are set before the editor is shown, and each differs from the others, so a gauge
    // wired to the wrong source would show up.
    g_link.fixedAnalogA = 40;
    g_link.fixedAnalogB = 210;
    g_link.simulatedInputs = 0x81;
    g_link.outputState = 0x05;
    g_link.analogOutA = 128;
    ShowEditor();
    // The display is refreshed on a timer, so the virtual clock has to run on before the controls
    // are read.
    RunMessagesFor(20);
    EXPECT_EQ(Display(Item(1110)), "40");
    EXPECT_EQ(Display(Item(1111)), "210");
    EXPECT_EQ(Display(Item(2110)), "128");
    // The second analog output was not set and still has its starting value.
    EXPECT_EQ(Display(Item(2111)), "0");
    // Bit n belongs to control 300 + n for the inputs and 100 + n for the outputs, so 0x81 lights
    // 300 and 307.
    EXPECT_EQ(GetCheckBits(editor_, 300), 0x81);
    EXPECT_EQ(GetCheckBits(editor_, 100), 0x05);

    // A program run changes the outputs behind the editor's back; the next tick shows it.
    g_link.outputState = 0x30;
    g_link.analogOutB = 255;
    g_link.simulatedInputs = 0x02;
    RunMessagesFor(10);
    EXPECT_EQ(GetCheckBits(editor_, 100), 0x30);
    EXPECT_EQ(GetCheckBits(editor_, 300), 0x02);
    EXPECT_EQ(Display(Item(2111)), "255");

    // A click on a check box writes the outputs; one on an indicator toggles the simulated input.
    SendMessage(Item(101), BM_CLICK, 0, 0);
    // Control 101 is bit 1: 0x30 with 0x02 toggled gives 0x32.
    EXPECT_EQ(g_link.outputState, 0x32);
    SendMessage(Item(305), BM_CLICK, 0, 0);
    // Control 305 is bit 5: 0x02 with 0x20 toggled gives 0x22. The indicators are then read
    // without running the clock again, so the click itself must update them.
    EXPECT_EQ(g_link.simulatedInputs, 0x22);
    EXPECT_EQ(GetCheckBits(editor_, 300), 0x22);
}

TEST_F(EditorTest, HiddenEditorDoesNotPoll) {
    // The same inputs and outputs as in the live display test, where they appear after the same
    // time; here the editor is never shown, so its controls stay at 0.
    g_link.simulatedInputs = 0x81;
    g_link.outputState = 0x05;
    RunMessagesFor(20);
    EXPECT_EQ(GetCheckBits(editor_, 300), 0);
    EXPECT_EQ(GetCheckBits(editor_, 100), 0);
}

TEST_F(EditorTest, TitleShowsTheFileNameOnly) {
    struct Case {
        const char* file;
        const char* title;
    };
    // Both slash and backslash end a directory. The file name is kept in UTF-8 while window texts
    // are Windows-1252, so the two bytes C3 A4 become the one byte E4 in the title.
    const Case cases[] = {
        {"OHNENAME.VXT", "Vexo - OHNENAME.VXT"},
        {"/home/schule/programme/AMPEL.VXT", "Vexo - AMPEL.VXT"},
        {"C:\\VEXO\\LAUF.VXT", "Vexo - LAUF.VXT"},
        {"/home/schule/\xc3\xa4nderung.vxt", "Vexo - \xe4nderung.vxt"},
    };
    for (const Case& c : cases) {
        std::snprintf(g_programInfo.file, sizeof g_programInfo.file, "%s", c.file);
        ShowEditor();
        EXPECT_EQ(GetWindowTextString(main_), c.title);
        // Command 2 hides the editor and takes the file name out of the title, so each round tests
        // a title set anew by showing the editor.
        Command(2);
        EXPECT_EQ(GetWindowTextString(main_), "Vexo");
        EXPECT_FALSE(IsWindowVisible(editor_));
    }
}

TEST_F(EditorTest, MainWindowShowsAndHidesTheEditor) {
    // Set before the editor is shown, because the gauges' scale texts and range are checked right
    // after it.
    g_link.rearInputs = 1;
    g_link.tenBit = 1;
    ShowEditor();
    EXPECT_TRUE(IsWindowVisible(editor_));
    EXPECT_EQ(GetMenu(main_), g_editorMenu);
    EXPECT_EQ(GetFocus(), Item(kEditorListingId));
    // The text holds the gauge's caption and then its scale marks, separated by semicolons.
    EXPECT_EQ(GetDlgItemString(editor_, 1110), "A-Eingang;0;0.5;1;1.5;2;2.5");
    EXPECT_EQ(GetDlgItemString(editor_, 1111), "B-Eingang;0;0.5;1;1.5;2;2.5");
    // Ten bits end at 1023, where the output gauge at start-up ends at 255.
    EXPECT_EQ(SendDlgItemMessage(editor_, 1110, AM_GETRANGE, 0, 0), MAKELONG(0, 1023));

    // Ende, Escape and "Schließen" all hide it and bring MENU_1 back.
    SendMessage(editor_, WM_COMMAND, CommandWParam(514, BN_CLICKED), PtrLParam(Item(514)));
    EXPECT_FALSE(IsWindowVisible(editor_));
    // The main window carries one menu at a time, so hiding the editor has to swap it back.
    EXPECT_EQ(GetMenu(main_), g_mainMenu);
    ShowEditor();
    Key(Item(kEditorListingId), VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(editor_));
    ShowEditor();
    ChooseMenuItem(main_, 0, 2);
    Pump();
    EXPECT_FALSE(IsWindowVisible(editor_));
    // The listing lives on while the editor is hidden.
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."}));
}

TEST_F(EditorTest, MenuItemsFollowTheListing) {
    ShowEditor();
    struct Case {
        // The flags are the expected states: `print` stands for three items that go together,
        // `cutCopy` for two.
        Lines lines;
        Sel selected;
        bool print, cutCopy, deleteLine, edit;
    };
    // Cutting, deleting and editing follow different rules. "Sonst" may be deleted but not cut,
    // "Wenn" can only be edited, and two plain lines can be cut together but neither deleted nor
    // edited. "EndeWenn" and "ENDE." allow none of the three.
    const Case cases[] = {
        {{"PROGRAMM"}, {0}, false, false, true, false},
        {{"PROGRAMM", " Uhr Start", "ENDE."}, {1}, true, true, true, false},
        {{"PROGRAMM", " Zahl = 3", "ENDE."}, {1}, true, true, true, true},
        {{"PROGRAMM", " Zahl = 3", " Uhr Start", "ENDE."}, {1, 2}, true, true, false, false},
        {{"PROGRAMM", " Wenn Tastendruck Dann", " Sonst", " EndeWenn", "ENDE."}, {2}, true, false, true, false},
        {{"PROGRAMM", " Wenn Tastendruck Dann", " Sonst", " EndeWenn", "ENDE."}, {3}, true, false, false, false},
        {{"PROGRAMM", " Wenn Tastendruck Dann", " Sonst", " EndeWenn", "ENDE."}, {1}, true, false, false, true},
        {{"PROGRAMM", "ENDE."}, {1}, true, false, false, false},
        {{"PROGRAMM", " Uhr Start", "ENDE."}, {}, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.size() * 10 + (c.selected.empty() ? 0 : c.selected.front()));
        SetListing(c.lines, c.selected);
        // SetListing selects nothing for an empty list but does not clear the selection either, so
        // that is done here.
        if (c.selected.empty()) EditorListing().ClearSelection();
        EXPECT_EQ(MenuEnabled(0, 5105), c.print);
        EXPECT_EQ(MenuEnabled(0, 5103), c.print);
        EXPECT_EQ(MenuEnabled(2, 5301), c.print);
        EXPECT_EQ(MenuEnabled(1, 5205), c.cutCopy);
        EXPECT_EQ(MenuEnabled(1, 5206), c.cutCopy);
        EXPECT_EQ(MenuEnabled(1, 5201), c.deleteLine);
        EXPECT_EQ(MenuEnabled(1, 5204), c.edit);
        // These two stay enabled whatever the listing holds.
        EXPECT_TRUE(MenuEnabled(0, 5101));
        EXPECT_TRUE(MenuEnabled(2, 5302));
    }
}

TEST_F(EditorTest, WriteLineIsFoundAfterTheIndentation) {
    struct Case {
        Lines lines;
        int expected;
    };
    // Tabs and the space before the word are skipped. The word must then match in case and in
    // full: "schreibe" and "Schreib" do not count.
    const Case cases[] = {
        {{"PROGRAMM", "ENDE."}, 0},
        {{"PROGRAMM", "\t\t Schreibe Zeit", "ENDE."}, 1},
        {{"PROGRAMM", " schreibe Zeit", "ENDE."}, 0},
        {{"PROGRAMM", " Schreib", "ENDE."}, 0},
    };
    for (const Case& c : cases) {
        SetListing(c.lines, {0});
        EXPECT_EQ(HasWriteLine(), c.expected) << c.lines[1];
    }
}

TEST(EditType, FirstWordDecides) {
    struct Case {
        const char* text;
        int type;
    };
    // Lines that can be edited give the type number of the command list entry whose dialog edits
    // them; 1000 means there is none. "Wiederhole" is among those because a loop's condition
    // stands in its "Bis" line. Case matters, and "Ausgang" and "Ausgänge" are different types
    // despite their common start.
    const Case cases[] = {
        {"Ausgang 3 = I", 0},   {"Ausg\xe4nge = IOOOOOOI", 1}, {"A-Ausgang = 200", 2},
        {"B-Ausgang + 1", 3},   {"Zahl = 5", 4},               {"Warte 1.5", 5},
        {"Schreibe Zeit", 9},   {"Bis Tastendruck", 10},       {"Wenn Zahl = 1 Dann", 11},
        {"Uhr Start", 1000},    {"ENDE.", 1000},               {"Wiederhole ", 1000},
        {"EndeWenn", 1000},     {"ausgang 3 = I", 1000},       {"", 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(EditTypeOf(c.text), c.type) << c.text;
}

}  // namespace

// The editor grows with the main window: the listing takes the room, the command list stays
// beside it, the gauges and buttons stay below; never smaller than at opening.
TEST_F(EditorTest, TheListingGrowsWithTheWindow) {
    MoveWindow(main_, 0, 0, 400, 300, TRUE);  // smaller than the editor: it keeps its size
    ShowEditor();
    RECT editor0;
    GetWindowRect(editor_, &editor0);
    // Places are taken relative to the editor, so they can be compared after the window has
    // changed.
    const RECT listing0 = ChildRectIn(editor_, Item(kEditorListingId));
    const RECT commands0 = ChildRectIn(editor_, Item(kEditorCommandListId));
    const RECT gauge0 = ChildRectIn(editor_, Item(kEditorGaugeA));
    const RECT start0 = ChildRectIn(editor_, Item(kEditorRunButton));
    const RECT status0 = ChildRectIn(editor_, Item(kEditorStatusId));

    MoveWindow(main_, 0, 0, 1240, 880, TRUE);
    Pump();
    RECT editor1;
    GetWindowRect(editor_, &editor1);
    const int dx = (editor1.right - editor1.left) - (editor0.right - editor0.left);
    const int dy = (editor1.bottom - editor1.top) - (editor0.bottom - editor0.top);
    // The main window grows by 840 by 580 pixels. The editor grows by less, because it was already
    // larger than the small window it started in.
    EXPECT_GT(dx, 500);
    EXPECT_GT(dy, 300);
    const RECT listing1 = ChildRectIn(editor_, Item(kEditorListingId));
    // The listing takes up the whole growth in both directions.
    EXPECT_EQ(listing1.right - listing1.left, listing0.right - listing0.left + dx);
    EXPECT_EQ(listing1.bottom - listing1.top, listing0.bottom - listing0.top + dy);
    const RECT commands1 = ChildRectIn(editor_, Item(kEditorCommandListId));
    // The command list moves right with the listing's edge and keeps its width; only its lower
    // edge follows the window down.
    EXPECT_EQ(commands1.left, commands0.left + dx);
    EXPECT_EQ(commands1.right - commands1.left, commands0.right - commands0.left);
    EXPECT_EQ(commands1.bottom, commands0.bottom + dy);
    // The gauge and the run button move down by the full growth, and the gauge keeps its distance
    // from the left.
    EXPECT_EQ(ChildRectIn(editor_, Item(kEditorGaugeA)).top, gauge0.top + dy);
    EXPECT_EQ(ChildRectIn(editor_, Item(kEditorGaugeA)).left, gauge0.left);
    EXPECT_EQ(ChildRectIn(editor_, Item(kEditorRunButton)).top, start0.top + dy);
    EXPECT_EQ(ChildRectIn(editor_, Item(kEditorStatusId)).left, status0.left + dx);
    EXPECT_TRUE(SaveWindowImage(main_, TestOutputPath("editor_grown.png").c_str()));

    // Smaller again: the opening size and places.
    MoveWindow(main_, 0, 0, 400, 300, TRUE);
    Pump();
    RECT editor2;
    GetWindowRect(editor_, &editor2);
    // Compared with the first measurement, not the grown one, so shifts that do not cancel out on
    // the way back are caught.
    EXPECT_EQ(editor2.right - editor2.left, editor0.right - editor0.left);
    EXPECT_EQ(editor2.bottom - editor2.top, editor0.bottom - editor0.top);
    const RECT listing2 = ChildRectIn(editor_, Item(kEditorListingId));
    EXPECT_EQ(listing2.right, listing0.right);
    EXPECT_EQ(listing2.bottom, listing0.bottom);
}
