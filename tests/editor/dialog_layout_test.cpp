// The look of every command and condition dialog as it opens: each entry of each combo box
// fits the box beside its arrow, each example and label fits its line, and a picture of each
// dialog with its longest entries chosen goes to the test output.

#include <algorithm>
#include <string>

#include "editor/command_dialogs.h"
#include "editor/condition_dialogs.h"
#include "platform/gdi.h"
#include "tests/editor/dialog_fixture.h"

namespace {

// Room the arrow and the frame of a closed combo box take beside its text, in pixels.
constexpr int kArrowRoom = 24;

// Measures `text` with the font the control itself draws with. A fresh DC holds a default font,
// whose widths would say nothing about the real look. The old font goes back in before the DC is
// released, so the control's font is no longer selected there.
int TextWidth(HWND control, const std::string& text) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// Outer width in pixels, frame included, which is why the room for a box's frame is part of
// kArrowRoom.
int Width(HWND control) {
    RECT rc{};
    GetWindowRect(control, &rc);
    return rc.right - rc.left;
}

class DialogLayout : public EditorDialogTest {};

TEST_F(DialogLayout, EveryEntryAndLabelFits) {
    struct Dialog {
        const char* templ;
        DLGPROC proc;
        EditorDialogRecord (*record)(int);
        int type;
    };
    // Template numbers do not follow the type numbers: type 2 opens "P_9" and type 4 opens "P_2",
    // so each pair is spelled out.
    const Dialog dialogs[] = {
        {"P_0", CMD_PROC, NewLineRecord, 0},   {"P_1", CMD_PROC, NewLineRecord, 1},
        {"P_9", CMD_PROC, NewLineRecord, 2},   {"P_10", CMD_PROC, NewLineRecord, 3},
        {"P_2", CMD_PROC, NewLineRecord, 4},   {"P_4", CMD_PROC, NewLineRecord, 5},
        {"P_8", CMD_PROC, NewLineRecord, 9},   {"F_1", COND_PROC, NewConditionRecord, 1},
        {"F_2", COND_PROC, NewConditionRecord, 2}, {"F_3", COND_PROC, NewConditionRecord, 3},
        {"F_4", COND_PROC, NewConditionRecord, 4}, {"F_5", COND_PROC, NewConditionRecord, 5},
        {"F_6", COND_PROC, NewConditionRecord, 6}, {"F_7", COND_PROC, NewConditionRecord, 7},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.templ);
        // The dialog receives a pointer to this record, so the record has to outlive the window
        // destroyed at the end of the round.
        EditorDialogRecord record = d.record(d.type);
        HWND dlg = OpenShownDialog(d.templ, d.proc, PtrLParam(&record));
        ASSERT_NE(dlg, nullptr);
        for (HWND c = GetWindow(dlg, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = {};
            GetClassName(c, cls, sizeof cls);
            const int id = GetDlgCtrlID(c);
            if (EqualsNoCase(cls, "combobox")) {
                // An empty box leaves `longest` at -1, and then nothing is chosen in it.
                int longest = -1, widest = 0;
                const std::vector<std::string> entries = Entries(dlg, id);
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    const int w = TextWidth(c, entries[i]);
                    // An entry 70 pixels wide needs a box of at least 94.
                    EXPECT_LE(w + kArrowRoom, Width(c)) << "box " << id << ": " << entries[i];
                    // Only a wider entry replaces the last one, so widths 40, 62, 62 choose entry
                    // 1.
                    if (w > widest) widest = w, longest = static_cast<int>(i);
                }
                if (longest >= 0) SendMessage(c, CB_SETCURSEL, static_cast<WPARAM>(longest), 0);
            } else if (EqualsNoCase(cls, "static")) {
                const std::string text = GetWindowTextString(c);
                EXPECT_LE(TextWidth(c, text), Width(c)) << text;
            }
        }
        // Handles waiting messages first, so that the picture shows the chosen entries.
        ProcessPendingMessages();
        EXPECT_TRUE(SaveWindowImage(dlg, TestOutputPath((std::string("editor_") + d.templ + ".png").c_str()).c_str()));
        DestroyWindow(dlg);
        // Destroying the window must also clear its global handle, or the next round would start
        // with a stale one.
        EXPECT_EQ(g_editor.commandDialog, nullptr);
        EXPECT_EQ(g_editor.conditionDialog, nullptr);
    }
    EditorDialogRecord loop = NewLineRecord(kCmdLoop);
    HWND list = OpenShownDialog("DIALOG_F", CONDLIST_PROC, PtrLParam(&loop));
    ASSERT_NE(list, nullptr);
    HWND box = GetDlgItem(list, 101);
    // Measures the texts from the language table, where each condition's text stands at the first
    // one's number plus its type.
    for (int type = kCondKey; type <= kCondDurchlaeufe; ++type) {
        const std::string& text = LanguageText(kConditionListFirstText + static_cast<unsigned>(type));
        EXPECT_LE(TextWidth(box, text) + kArrowRoom, Width(box)) << text;
    }
    EXPECT_TRUE(SaveWindowImage(list, TestOutputPath("editor_DIALOG_F.png").c_str()));
    DestroyWindow(list);
    EXPECT_EQ(g_editor.conditionList, nullptr);
}

}  // namespace
