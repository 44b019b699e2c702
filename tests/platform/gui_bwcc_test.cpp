// The grey custom controls: picture-button faces, check boxes, radio groups, shades, the
// grey dialog class, and one dialog with every control rendered to a PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/bwcc.h"
#include "platform/gui/internal.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/support/window_test_support.h"

namespace {

// Drives the grey custom controls with window messages and simulated clicks, then checks their
// state, the commands they send and the pixels they paint. The fixture opens a dialog from one
// resource script for each of its tests, and the dialog procedure appends notifications to a
// shared list that tests compare with an expected sequence. Painting tests grab the widget behind
// a window handle into an image and examine single pixels or colour shares. The script must be
// parsed before a dialog is created from it, and the list is emptied once the dialog is on screen.
std::vector<std::pair<int, int>> g_commands;  // (id, code) of the buttons' WM_COMMAND

// Returns TRUE for WM_INITDIALOG and for the commands it records, FALSE for the rest. Apart from
// id 101, any control's WM_COMMAND lands in the list, including those of the combo and edit boxes,
// so a test that compares the whole list must not operate other controls in between.
BOOL DEMO_PROC(HWND, UINT msg, WPARAM wParam, LPARAM) {
    // The list box's focus notifications are not what these tests look at.
    if (msg == WM_COMMAND && CommandId(wParam) != 101) {
        g_commands.emplace_back(CommandId(wParam), CommandCode(wParam));
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

// A dialog of the grey class with every control of the platform.
const char* const kScript = R"(
CTLDEMO DIALOG 10, 10, 262, 180
STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
CLASS "bordlg"
CAPTION "Alle Steuerelemente"
FONT 8, "Helv"
{
  CONTROL "", -1, "BorShade", 1, 4, 4, 124, 98
  CONTROL "", 101, "listbox", LBS_NOTIFY | LBS_USETABSTOPS | LBS_EXTENDEDSEL | LBS_MULTIPLESEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 8, 116, 90
  CONTROL "", 102, "combobox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 134, 8, 70, 60
  CONTROL "", 103, "combobox", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 134, 26, 70, 60
  CONTROL "$300", 104, "edit", ES_UPPERCASE | WS_BORDER | WS_TABSTOP, 134, 44, 40, 12
  CONTROL "Mehrere\r\nZeilen", 106, "edit", ES_MULTILINE | WS_BORDER | WS_VSCROLL, 134, 60, 70, 26
  CONTROL "", 800, "scrollbar", SBS_HORZ, 134, 90, 119, 9
  CONTROL "", 801, "scrollbar", SBS_VERT, 212, 8, 9, 78
  CONTROL "", 599, "BorBtn", 0x8000, 226, 8, 32, 32
  CONTROL "&0", 100, "BorCheck", 3 | WS_TABSTOP, 8, 108, 30, 10
  CONTROL "&1", 105, "BorCheck", 3, 40, 108, 30, 10
  CONTROL "Standard", 200, "BorRadio", 9 | WS_GROUP | WS_TABSTOP, 80, 108, 44, 10
  CONTROL "Binär", 201, "BorRadio", 9, 126, 108, 40, 10
  CONTROL "Dezimal", 202, "BorRadio", 9, 168, 108, 44, 10
  CONTROL "", -1, "BorShade", 2, 4, 122, 254, 4
  CONTROL "", -1, "BorShade", 3, 216, 128, 4, 48
  CONTROL "", 1, "BorBtn", 1 | WS_TABSTOP | WS_GROUP, 6, 132, 37, 25
  CONTROL "", 2, "BorBtn", WS_TABSTOP, 48, 132, 37, 25
  CONTROL "", 7, "BorBtn", WS_TABSTOP, 90, 132, 37, 25
  CONTROL "", 998, "BorBtn", WS_TABSTOP, 132, 132, 37, 25
  CONTROL "Ende", 514, "BorBtn", WS_TABSTOP, 174, 132, 37, 25
}
)";

// Each test gets a newly created dialog, so check marks, disabled controls and selections from one
// test do not reach the next.
class Bwcc : public ::testing::Test {
protected:
    // Runs once for the suite because the script goes into the program-wide resources, which
    // outlive the single test.
    static void SetUpTestSuite() {
        InitTestPlatform("gui_bwcc_test");
        std::string error;
        ASSERT_TRUE(ParseResourceScript(kScript, ProgramResources(), error)) << error;
    }
    void SetUp() override {
        g_commands.clear();
        dlg_ = CreateDialog(GetInstance(), "CTLDEMO", nullptr, DEMO_PROC);
        ASSERT_NE(dlg_, nullptr);
        ShowWindow(dlg_, SW_SHOW);
        ProcessPendingMessages();
        // Showing the dialog can already produce notifications, for example when focus is placed.
        // Dropping them lets a test compare the list with its own actions alone.
        g_commands.clear();
    }
    void TearDown() override {
        DestroyWindow(dlg_);
        // Handles what the destruction left in the queue before the next test opens a dialog with
        // the same ids and the same command list.
        ProcessPendingMessages();
    }
    HWND Item(int id) const { return GetDlgItem(dlg_, id); }
    HWND dlg_ = nullptr;
};

// Bitmap faces get three resource names, formed by adding 1000, 3000 and 5000 to the id: 514 gives
// 1514, 3514 and 5514, and 3 gives 1003, 3003 and 5003. A picture has only the first of them, so
// 599 gives 1599. Ids 1, 2, 7 and 998 name no resources and bring a label of their own. No window
// is needed here, hence the plain TEST.
TEST(BorFaces, FollowTheIdRule) {
    struct Case {
        int id;
        DWORD style;
        BorFaceKind kind;
        const char* normal;
        const char* pressed;
        const char* focused;
        const char* text;
    };
    const Case cases[] = {
        {514, 0, BorFaceKind::Bitmaps, "1514", "3514", "5514", nullptr},
        {516, kBorBtnDefault, BorFaceKind::Bitmaps, "1516", "3516", "5516", nullptr},
        {599, kBorBtnPicture, BorFaceKind::Picture, "1599", "", "", nullptr},
        {1, kBorBtnDefault, BorFaceKind::Standard, "", "", "", "OK"},
        {2, 0, BorFaceKind::Standard, "", "", "", "Abbrechen"},
        {7, 0, BorFaceKind::Standard, "", "", "", "Nein"},
        {998, 0, BorFaceKind::Standard, "", "", "", "Hilfe"},
        {3, 0, BorFaceKind::Bitmaps, "1003", "3003", "5003", nullptr},
    };
    for (const Case& c : cases) {
        const BorFaces f = ChooseBorFaces(c.id, c.style);
        EXPECT_EQ(f.kind, c.kind) << c.id;
        EXPECT_EQ(f.normal, c.normal) << c.id;
        EXPECT_EQ(f.pressed, c.pressed) << c.id;
        EXPECT_EQ(f.focused, c.focused) << c.id;
        // EXPECT_STREQ tells a null pointer from an empty string, so both sides are mapped to ""
        // first; a missing and an empty label count as the same.
        EXPECT_STREQ(f.text ? f.text : "", c.text ? c.text : "") << c.id;
    }
}

TEST_F(Bwcc, CheckBoxesAndRadioGroups) {
    // Automatic check box: a click changes the state, then the parent hears BN_CLICKED.
    HWND box = Item(100);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ClickWindow(box);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    ClickWindow(box);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 100), BST_UNCHECKED);
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 100), BST_CHECKED);
    // One command per toggle, whether it came from the mouse or from BM_CLICK: unchecked, checked,
    // unchecked, checked makes three.
    EXPECT_EQ(g_commands, (std::vector<std::pair<int, int>>{{100, BN_CLICKED}, {100, BN_CLICKED}, {100, BN_CLICKED}}));
    CheckDlgButton(dlg_, 105, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 105), BST_CHECKED);

    // Automatic radio buttons: one mark in the group.
    g_commands.clear();
    ClickWindow(Item(200));
    ClickWindow(Item(202));
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 200), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 201), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 202), BST_CHECKED);
    SendMessage(Item(201), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 202), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 201), BST_CHECKED);
    // Box 100 was left checked above. It stands before the WS_GROUP control 200 in the script, so
    // the radio buttons' clearing must stop short of it.
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 100), BST_CHECKED) << "other groups keep their state";
    // Three activations, of 200, 202 and 201, give three commands. The buttons that lose their
    // mark in the process report nothing.
    EXPECT_EQ(g_commands.size(), 3u);
}

// Control 599 is only a picture: neither a mouse click nor BM_CLICK makes it send a command, so
// the list holds just 514 and 1.
TEST_F(Bwcc, PictureButtonsClickPicturesDoNot) {
    ClickWindow(Item(514));
    ClickWindow(Item(1));
    ClickWindow(Item(599));
    SendMessage(Item(599), BM_CLICK, 0, 0);
    EXPECT_EQ(g_commands, (std::vector<std::pair<int, int>>{{514, BN_CLICKED}, {1, BN_CLICKED}}));
    // A disabled button ignores the mouse.
    EnableWindow(Item(2), FALSE);
    ClickWindow(Item(2));
    // The list was not cleared, so 2 is still the total from the clicks above.
    EXPECT_EQ(g_commands.size(), 2u);
}

// Share of pixels in an image with exactly this colour.
double ShareOf(const QImage& img, QRgb colour) {
    long n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    // The mask above drops the alpha byte, so only red, green and blue must match. The image must
    // have at least one pixel, as its area is the divisor; 40 matches in 100 by 40 pixels give
    // 0.01.
    return static_cast<double>(n) / (img.width() * img.height());
}

TEST_F(Bwcc, FacesAreGreyAndChiselled) {
    // The default button: black outer ring, white top-left and grey bottom-right edges inside.
    const QImage ok = WidgetOf(Item(1))->grab().toImage();
    const int w = ok.width(), h = ok.height();
    EXPECT_EQ(ok.pixel(0, h / 2) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(ok.pixel(w / 2, 0) & 0xFFFFFF, 0x000000u);
    // Edges are sampled at half the height or width, away from the corners where two edges meet.
    // Column 3 lies inside the ring on the left, and w - 4 is its mirror image on the right.
    EXPECT_EQ(ok.pixel(3, h / 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(ok.pixel(w - 4, h / 2) & 0xFFFFFF, 0x808080u);
    EXPECT_GT(ShareOf(ok, qRgb(192, 192, 192)), 0.4);
    // The green tick of OK and the red cross of Abbrechen are drawn.
    EXPECT_GT(ShareOf(ok, qRgb(0, 128, 0)), 0.01);
    EXPECT_GT(ShareOf(WidgetOf(Item(2))->grab().toImage(), qRgb(192, 0, 0)), 0.01);

    // Button 514 has no pictures here: its face falls back to the control text, so it
    // differs from an empty face.
    const QImage ende = WidgetOf(Item(514))->grab().toImage();
    long dark = 0;
    // Four pixels are left out on each side so that the dark ring and edges are not counted as
    // text.
    for (int y = 4; y < ende.height() - 4; ++y)
        for (int x = 4; x < ende.width() - 4; ++x)
            if (qGray(ende.pixel(x, y)) < 64) ++dark;
    EXPECT_GT(dark, 10) << "the text \"Ende\" is on the face";

    // Pressing draws the sunken face: the top-left inner edge turns grey.
    SendMessage(Item(2), BM_SETSTATE, TRUE, 0);
    // Value 4 is the pushed flag in the Windows button state; the mask keeps check and focus bits
    // out of the comparison.
    EXPECT_EQ(SendMessage(Item(2), BM_GETSTATE, 0, 0) & 4, 4);
    const QImage down = WidgetOf(Item(2))->grab().toImage();
    EXPECT_EQ(down.pixel(1, down.height() / 2) & 0xFFFFFF, 0x808080u);
    SendMessage(Item(2), BM_SETSTATE, FALSE, 0);

    // The dialog itself is grey.
    const QImage all = WidgetOf(dlg_)->grab().toImage();
    // The point is near the lower left corner, outside the controls: the leftmost of them starts 4
    // dialog units in.
    EXPECT_EQ(all.pixel(2, all.height() - 3) & 0xFFFFFF, 0xC0C0C0u);
}

// Labels beside check marks are drawn as one word: no letter stands apart from its
// neighbours by a wider gap than the spacing of the font ("Dezim al").
TEST_F(Bwcc, MarkLabelsKeepTheirLetterSpacing) {
    const QImage img = WidgetOf(Item(202))->grab().toImage();
    // The mark takes a square as high as the control, so a control 16 pixels high has its label
    // searched from column 18 on.
    const int textLeft = img.height() + 2;  // right of the diamond
    // Entry i stands for image column textLeft + i and is true if that column has a dark pixel at
    // any height.
    std::vector<bool> inked;
    for (int x = textLeft; x < img.width(); ++x) {
        bool dark = false;
        for (int y = 0; y < img.height(); ++y) dark = dark || qGray(img.pixel(x, y)) < 64;
        inked.push_back(dark);
    }
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(inked.size()); ++i)
        if (inked[i]) {
            if (first < 0) first = i;
            last = i;
        }
    ASSERT_GE(first, 0) << "the label is drawn";
    // Counts blank columns between the first and last inked one, so margins do not matter. Columns
    // ink, blank, ink, blank, blank, ink give runs of 1 and 2; widest becomes 2 and the check
    // fails.
    int widest = 0, run = 0;
    for (int i = first; i <= last; ++i) {
        run = inked[i] ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    EXPECT_LE(widest, 1) << "a letter of \"Dezimal\" stands apart";
}

TEST_F(Bwcc, EveryControlInOneDialogRendersToPng) {
    HWND list = Item(101);
    HFONT fixed = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(fixed), TRUE);
    int stops[16];
    // Four horizontal dialog units make one average character, so each tab level indents by two
    // characters.
    for (int i = 0; i < 16; ++i) stops[i] = 8 * i;
    SendMessage(list, LB_SETTABSTOPS, 16, PtrLParam(stops));
    // The string literal is split after \xdf because a following "e" would be read as another hex
    // digit of the escape.
    for (const char* line : {"PROGRAMM", "\t Wiederhole", "\t\t Ausgang 3 = I", "\t\t Warte 0.5 Sekunden",
                             "\t\t Schreibe \"Gr\xf6\xdf" "e\"", "\t Bis Eingang 2 = I", "ENDE."})
        SendMessage(list, LB_ADDSTRING, 0, PtrLParam(line));
    SendMessage(list, LB_SETSEL, TRUE, 2);
    for (const char* t : {"1 Sekunde", "10 Sekunden"}) SendDlgItemMessage(dlg_, 102, CB_ADDSTRING, 0, PtrLParam(t));
    SendDlgItemMessage(dlg_, 102, CB_SETCURSEL, 1, 0);
    SendDlgItemMessage(dlg_, 103, CB_ADDSTRING, 0, PtrLParam("A-Eingang"));
    SetDlgItemText(dlg_, 103, "Zahl");
    SetScrollRange(Item(800), SB_CTL, 0, 255, FALSE);
    SetScrollPos(Item(800), SB_CTL, 128, TRUE);
    SetScrollRange(Item(801), SB_CTL, 0, 10, FALSE);
    SetScrollPos(Item(801), SB_CTL, 3, TRUE);
    CheckDlgButton(dlg_, 100, BST_CHECKED);
    CheckRadioButton(dlg_, 200, 202, 201);
    EnableWindow(Item(105), FALSE);
    SetFocus(Item(1));
    ProcessPendingMessages();

    const std::string path = TestOutputPath("bwcc_all_controls.png");
    ASSERT_EQ(SaveWindowImage(dlg_, path.c_str()), TRUE);
    QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    // The template is 262 units wide, or 65.5 average characters, so more than 300 pixels needs
    // characters of roughly 5 pixels.
    EXPECT_GT(img.width(), 300);
}

}  // namespace
