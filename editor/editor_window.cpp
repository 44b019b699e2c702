#include "editor/editor_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/dialog_services.h"
#include "config/help_call.h"
#include "device/device_link.h"
#include "editor/command_dialogs.h"
#include "editor/condition_dialogs.h"
#include "editor/editor_state.h"
#include "editor/listbox_listing.h"
#include "editor/program_commands.h"
#include "editor/program_info_dialog.h"
#include "editor/undo.h"
#include "files/program_info.h"
#include "ids/editor_ids.h"
#include "ids/menu_ids.h"
#include "ids/string_ids.h"
#include "instruments/analog_meter.h"
#include "instruments/input_gauges.h"
#include "instruments/live_io.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/input.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Further control ids of NCTREE.
constexpr int kOutputGaugeA = IDC_NC_OUT_GAUGE_A;
constexpr int kOutputGaugeB = IDC_NC_OUT_GAUGE_B;
constexpr int kFirstIndicator = IDC_NC_INPUT0;  // inputs 0..7
constexpr int kFirstOutput = IDC_NC_OUTPUT0;    // outputs 0..7
constexpr int kHelpButton = IDHELP;
constexpr int kVkNumpad0 = 0x60;  // keypad 0; keypad 1..9 follow
constexpr LiveIoControls kLiveIo{{kEditorGaugeA, kEditorGaugeB, kFirstIndicator}, kFirstOutput};

// Commands of NCMENU that reach the editor.
enum : int {
    kCmdNew = IDM_NEW,
    kCmdOpen = IDM_OPEN,
    kCmdSave = IDM_SAVE,
    kCmdPrint = IDM_PRINT,
    kCmdDeleteLine = IDM_DELETE_LINE,
    kCmdEditLine = IDM_EDIT_LINE,
    kCmdCut = IDM_CUT,
    kCmdCopy = IDM_COPY,
    kCmdPaste = IDM_PASTE,
    kCmdRun = IDM_RUN,
    kCmdInfo = IDM_INFO,
    kCmdUndo = IDM_UNDO,
    kCmdRedo = IDM_REDO,
    kCmdCloseEditor = IDM_CLOSE_EDITOR,  // the main window's command that hides the editor
};

// String-table entries the editor uses.
enum : UINT {
    kTextLineInfo = IDS_LINE_INFO,
    kTextSchreibe = IDS_SCHREIBE,
};

constexpr UINT kTimer = 0;
constexpr UINT kTickMs = 5;
constexpr int kTabStops = 255;
constexpr int kTabStepDu = 8;  // one nesting level moves a line by 8 dialog units
constexpr int kCommandTypes = kCommandTypeCount;

// Command types that need no dialog.
constexpr int kTypeFirstPlain = 6;
constexpr int kTypeLastPlain = 8;
constexpr int kTypeLoop = 10;
constexpr int kTypeDecision = 11;

// The first words that tell a line's command type, compared in this order; when several
// match, the last one decides. ORDER EDIT TYPES
struct EditKeyword {
    UINT keywordId;  // string-table number of the keyword, compared case-sensitively over its whole length
    int type;
};
const EditKeyword kEditKeywords[] = {
    {IDS_CMD_AUSGANG, 0}, {IDS_CMD_AUSGAENGE, 1}, {IDS_CMD_A_AUSGANG, 2},
    {IDS_CMD_B_AUSGANG, 3}, {IDS_ZAHL, 4}, {IDS_CMD_WARTE, 5},
    {IDS_SCHREIBE, 9}, {IDS_BIS, 10}, {IDS_WENN, 11},
};

// A keyword of the string table without the number in parentheses at its end, which is no
// part of the keyword: "Ausgang(6)" gives "Ausgang"; a text without one stays as it is.
std::string WithoutNumberSuffix(std::string keyword) {
    if (keyword.empty() || keyword.back() != ')') return keyword;
    const std::size_t open = keyword.rfind('(');
    if (open == std::string::npos || open + 2 == keyword.size()) return keyword;
    for (std::size_t i = open + 1; i + 1 < keyword.size(); ++i) {
        if (keyword[i] < '0' || keyword[i] > '9') return keyword;
    }
    keyword.resize(open);
    return keyword;
}

// The editor window and what its live display showed last.
struct EditorWindowState {
    HWND dlg = nullptr;        // the editor, once created
    HFONT listingFont = nullptr;
    ShownInputs inputs{0, 0, -1};  // what the input gauges and indicators show
    int lastOutA = -1;         // analog output A as last shown
    int lastOutB = -1;
    bool ticking = false;      // the live display's timer runs
    int focusList = kEditorListingId;  // the list that had the focus last
};
EditorWindowState g_window;

// How the editor's controls follow its size beyond the smallest (the template's): the
// listing takes the room, the command list and the texts above it move right beside it
// (the command list growing downwards), everything below the lists moves down.
enum class Follow { Stay, Grow, MoveRightGrowDown, MoveRight, MoveDown };
struct PlacedControl {
    HWND control;
    RECT rect;  // at opening, dialog client coordinates
    Follow follow;
};
struct EditorLayout {
    HWND dlg = nullptr;  // the editor the layout is of
    std::vector<PlacedControl> controls;
    SIZE client{};    // the client area at opening
    RECT frame{};     // the whole editor at opening, in its parent's client coordinates
    SIZE placed{};    // the client size the controls were last placed for
};
EditorLayout g_layout;
ListBoxListing g_listing;
UndoHistory g_undo;

// Message boxes, clipboard and status for the block rules.
struct EditorHost final : BlockHost {
    void SetModified(int flag) override { ::SetModified(flag); }
    int Message(const char* text, UINT flags) override {
        std::string caption = LoadStringText(IDS_CAPTION);
        return BwccMessageBox(g_window.dlg, text, caption.c_str(), flags);
    }
    int PutClipboardText(const std::string& text) override {
        if (!OpenClipboard(g_listing.list)) return 0;
        EmptyClipboard();
        SetClipboardText(text);
        CloseClipboard();
        return 1;
    }
    int TakeClipboardText(std::string& text) override {
        if (!OpenClipboard(g_listing.list)) return 0;
        text.clear();
        if (IsClipboardFormatAvailable(CF_TEXT)) text = GetClipboardText();
        CloseClipboard();
        return text.empty() ? 0 : 1;
    }
};
EditorHost g_host;

// Loading and saving tell the editor to renew its title and status.
struct EditorFileLinkImpl final : EditorFileLink {
    void ShowFileName() override {
        if (g_window.dlg != nullptr && IsWindowVisible(g_window.dlg)) SendMessage(g_window.dlg, WM_SHOWWINDOW, 1, 0);
    }
    void SetModified(int flag) override { ::SetModified(flag); }
};
EditorFileLinkImpl g_fileLink;

bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool ControlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

std::string Tabs(int n) { return std::string(static_cast<std::size_t>(n < 0 ? 0 : n), '\t'); }

// --- Start-up and title ----------------------------------------------------------------

void SetListingFontAndTabs(HWND dlg) {
    HWND list = GetDlgItem(dlg, kEditorListingId);
    g_window.listingFont = CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "system");
    if (g_window.listingFont != nullptr) SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(g_window.listingFont), 0);
    int stops[kTabStops];
    for (int i = 0; i < kTabStops; ++i) stops[i] = i * kTabStepDu;
    SendMessage(list, LB_SETTABSTOPS, kTabStops, PtrLParam(stops));
}

// --- Size ------------------------------------------------------------------------------

void TakeLayout(HWND dlg) {
    g_layout = EditorLayout{};
    g_layout.dlg = dlg;
    const RECT listing = ChildRectIn(dlg, GetDlgItem(dlg, kEditorListingId));
    const int middle = (listing.left + listing.right) / 2;
    for (HWND c = GetWindow(dlg, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        const RECT r = ChildRectIn(dlg, c);
        Follow follow = Follow::Stay;
        if (GetDlgCtrlID(c) == kEditorListingId) follow = Follow::Grow;
        else if (GetDlgCtrlID(c) == kEditorCommandListId) follow = Follow::MoveRightGrowDown;
        else if (r.top >= listing.bottom) follow = Follow::MoveDown;
        else if (r.left >= middle) follow = Follow::MoveRight;
        g_layout.controls.push_back(PlacedControl{c, r, follow});
    }
    RECT client{};
    GetClientRect(dlg, &client);
    g_layout.client = SIZE{client.right, client.bottom};
    g_layout.placed = g_layout.client;
    RECT frame{};
    GetWindowRect(dlg, &frame);
    POINT tl{frame.left, frame.top};
    if (HWND parent = GetParent(dlg)) ScreenToClient(parent, &tl);
    g_layout.frame = RECT{tl.x, tl.y, tl.x + (frame.right - frame.left), tl.y + (frame.bottom - frame.top)};
}

// WM_SIZE: the controls for a client area of width x height; smaller than at opening keeps
// the opening places.
void FollowSize(HWND dlg, int width, int height) {
    if (dlg != g_layout.dlg || (width == g_layout.placed.cx && height == g_layout.placed.cy)) return;
    g_layout.placed = SIZE{width, height};
    const int dx = std::max(0, width - g_layout.client.cx);
    const int dy = std::max(0, height - g_layout.client.cy);
    for (const PlacedControl& c : g_layout.controls) {
        RECT r = c.rect;
        switch (c.follow) {
        case Follow::Stay: break;
        case Follow::Grow: r.right += dx; r.bottom += dy; break;
        case Follow::MoveRightGrowDown: OffsetRect(&r, dx, 0); r.bottom += dy; break;
        case Follow::MoveRight: OffsetRect(&r, dx, 0); break;
        case Follow::MoveDown: OffsetRect(&r, 0, dy); break;
        }
        if (c.follow != Follow::Stay) MoveWindow(c.control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}

BOOL OpenEditor(HWND dlg) {
    g_undo = UndoHistory{};
    g_window.dlg = dlg;
    g_editor.editor = dlg;
    g_listing.list = GetDlgItem(dlg, kEditorListingId);
    SetListingFontAndTabs(dlg);
    HWND commands = GetDlgItem(dlg, kEditorCommandListId);
    for (int type = 0; type < kCommandTypes; ++type) {
        const std::string text = LoadStringText(static_cast<UINT>(type));
        SendMessage(commands, LB_ADDSTRING, 0, PtrLParam(text.c_str()));
    }
    FillEmptyProgram(g_listing);
    SendMessage(commands, LB_SETCURSEL, 0, 0);
    SetUpEditorGauges(dlg);
    TakeLayout(dlg);
    return TRUE;
}

// The main window's title: "Vexo - NAME.VXT" while the editor is shown, else "Vexo".
void ShowTitle(HWND dlg, bool shown) {
    HWND main = GetParent(dlg);
    if (main == nullptr) return;
    std::string title = LoadStringText(IDS_CAPTION);
    if (shown) {
        const char* file = g_programInfo.file;
        const char* name = file;
        for (const char* p = file; *p != '\0'; ++p)
            if (*p == '/' || *p == '\\') name = p + 1;
        // The path is native bytes; the title is program text.
        title += " - " + Utf8ToCp1252(name);
    }
    SetWindowText(main, title.c_str());
}

// The live display ticks only while the editor is shown: a hidden editor wakes nobody.
void ShowLiveDisplay(HWND dlg, bool shown) {
    if (shown) {
        if (!g_window.ticking) SetTimer(dlg, kTimer, kTickMs, nullptr);
        g_window.ticking = true;
    } else {
        KillTimer(dlg, kTimer);
        g_window.ticking = false;
    }
}

void CloseEditor(HWND dlg) {
    KillTimer(dlg, kTimer);
    if (g_window.listingFont != nullptr) DeleteObject(g_window.listingFont);
    g_window = EditorWindowState{};
    if (g_layout.dlg == dlg) g_layout = EditorLayout{};
    g_listing.list = nullptr;
    if (g_editor.editor == dlg) g_editor.editor = nullptr;
}

// --- Inserting and editing lines -------------------------------------------------------

// Inserts a statement line and selects the line after it, so that a sequence of insertions
// comes out in order.
void InsertStatement(int pos, const std::string& prefix, const char* statement) {
    const std::string line = prefix + " " + statement;
    if (g_listing.LineCount() == 0) {
        g_listing.AppendLine(line);
        g_listing.SelectLine(g_listing.LineCount() - 1);
        return;
    }
    g_listing.InsertLine(pos, line);
    g_listing.SelectLine(std::min(pos + 1, g_listing.LineCount() - 1));
}

// The loop's two lines; the "Bis" line is selected so that the next insertion goes inside.
void InsertLoop(int pos, const std::string& prefix, const char* condition) {
    g_listing.InsertLine(pos, prefix + " " + LoadStringText(IDS_WIEDERHOLE) + " ");
    g_listing.InsertLine(pos + 1, prefix + " " + LoadStringText(IDS_BIS) + " " + condition);
    g_listing.SelectLine(pos + 1);
}

// The decision's three lines; "Sonst" is selected so that the next insertion goes into Dann.
void InsertDecision(int pos, const std::string& prefix, const char* condition) {
    g_listing.InsertLine(pos, prefix + " " + LoadStringText(IDS_WENN) + " " + condition + " " +
                                  LoadStringText(IDS_DANN));
    g_listing.InsertLine(pos + 1, prefix + " " + LoadStringText(IDS_SONST));
    g_listing.InsertLine(pos + 2, prefix + " " + LoadStringText(IDS_ENDEWENN));
    g_listing.SelectLine(pos + 1);
}

void InsertCommand(HWND dlg) {
    HWND commands = GetDlgItem(dlg, kEditorCommandListId);
    const int type = static_cast<int>(SendMessage(commands, LB_GETCURSEL, 0, 0));
    if (type < 0 || type >= kCommandTypes) return;
    EditorDialogRecord record = NewLineRecord(type);

    int pos = g_listing.CurrentLine();
    if (pos < 0) pos = g_listing.LineCount();
    const std::string prefix = Tabs(NewLineDepth(g_listing, pos));

    int confirmed = 0;
    if (type >= kTypeFirstPlain && type <= kTypeLastPlain) {
        confirmed = 1;
    } else if (type == kTypeLoop || type == kTypeDecision) {
        if (g_editor.conditionList == nullptr) RunConditionList(commands, record);
    } else {
        confirmed = RunCommandDialog(commands, record);
    }
    if (pos == 0) pos = 1;  // nothing goes before "PROGRAMM"

    if (type == kTypeLoop || type == kTypeDecision) {
        if (record.conditionText[0] == '\0') return;
        if (type == kTypeLoop) InsertLoop(pos, prefix, record.conditionText);
        else InsertDecision(pos, prefix, record.conditionText);
    } else {
        if (!confirmed) return;
        InsertStatement(pos, prefix, record.commandText);
    }
    SetModified(1);
}

// Replaces line `index` by `text` and selects it.
void ReplaceLine(int index, const std::string& text) {
    g_listing.DeleteLine(index);
    g_listing.InsertLine(index, text);
    g_listing.SelectLine(index);
    SetModified(1);
}

void ShowLineInfo(int index, const std::string& stripped, int tabs) {
    const std::string format = LoadStringText(kTextLineInfo);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), index, stripped.c_str(), tabs);
    InfoBox(text);
}

// Runs the dialog that edits a line of `type`, owned by the listing, and gives the new line,
// or "" when nothing is to change.
std::string EditedLine(int type, HWND list, const std::string& line, const std::string& stripped, int tabs) {
    EditorDialogRecord record = EditedLineRecord(type, stripped.c_str());
    if (type == kTypeLoop || type == kTypeDecision) {
        RunConditionList(list, record);
        if (record.conditionText[0] == '\0') return {};
        if (type == kTypeLoop) return Tabs(tabs) + " " + LoadStringText(IDS_BIS) + " " + record.conditionText;
        return Tabs(tabs) + " " + LoadStringText(IDS_WENN) + " " + record.conditionText + " " +
               LoadStringText(IDS_DANN);
    }
    if (!RunCommandDialog(list, record)) return {};
    // The new statement keeps the line's own tabs and blank.
    return line.substr(0, line.size() - stripped.size()) + record.commandText;
}

void EditLine(HWND dlg) {
    if (g_listing.SelectedLines().size() != 1) return;
    const int cur = g_listing.CurrentLine();
    if (cur < 0) return;
    const std::string line = g_listing.Line(cur);
    const int tabs = CountTabs(line);
    const std::string stripped(StripIndent(line));
    const int type = EditTypeOf(stripped.c_str());
    HWND list = GetDlgItem(dlg, kEditorListingId);

    if (StartsWithPrefix(stripped, LoadStringText(IDS_PROGRAMM), 8)) {
        EditProgramInfo(list);
        return;
    }
    const std::string wiederhole = LoadStringText(IDS_WIEDERHOLE);
    const std::string sonst = LoadStringText(IDS_SONST);
    const std::string endeWenn = LoadStringText(IDS_ENDEWENN);
    if (StartsWithPrefix(stripped, wiederhole, static_cast<int>(wiederhole.size()))) {
        MarkLoop(g_listing, cur);
        return;
    }
    if (StartsWithPrefix(stripped, sonst, static_cast<int>(sonst.size()))) {
        MarkIfFromSonst(g_listing, cur);
        return;
    }
    if (StartsWithPrefix(stripped, endeWenn, static_cast<int>(endeWenn.size()))) {
        MarkIfFromEnd(g_listing, cur);
        return;
    }
    if (type == kNotEditable) {
        ShowLineInfo(cur, stripped, tabs);
        return;
    }
    const std::string edited = EditedLine(type, list, line, stripped, tabs);
    if (!edited.empty()) ReplaceLine(cur, edited);
}

// The Delete key and command 5201: with Shift held it cuts.
void DeleteKey() {
    if (ShiftDown()) CutBlock(g_listing, g_host);
    else DeleteCurrentLine(g_listing, g_host);
}

// --- File, print and run commands ------------------------------------------------------

void NewProgram(HWND dlg) { NewProgramCommand(dlg, g_listing, g_fileLink); }
void OpenProgram(HWND dlg) { OpenProgramCommand(dlg, g_listing, g_fileLink); }
void SaveProgramAs(HWND dlg) { SaveProgramCommand(dlg, g_listing, g_fileLink); }
void PrintListing(HWND dlg) { PrintProgramCommand(dlg, g_listing); }
void StartRun(HWND dlg) { RunProgramCommand(dlg, g_listing); }

// --- Keys ------------------------------------------------------------------------------

// A key-down from one of the lists: -2 when the editor took it, -1 for the list's own action.
LRESULT ListKey(HWND dlg, int vk, HWND from) {
    const bool inListing = GetDlgCtrlID(from) == kEditorListingId;
    if ((vk >= '0' && vk <= '7') || (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 7)) {
        // The typed digit then reaches the check box with that mnemonic.
        SetFocus(GetDlgItem(dlg, kFirstOutput));
        return -2;
    }
    switch (vk) {
    case VK_RETURN:
        if (inListing) SetFocus(GetDlgItem(dlg, kEditorCommandListId));
        InsertCommand(dlg);
        return -2;
    case VK_BACK:
        if (!inListing) return -1;
        EditLine(dlg);
        return -2;
    case VK_INSERT:
        if (ShiftDown()) PasteBlock(g_listing, g_host);
        else if (ControlDown()) CopyBlock(g_listing, g_host, kBlockCopy);
        else return -1;
        return -2;
    case VK_DELETE:
        DeleteKey();
        return -2;
    case 'C':
    case 'X':
    case 'V':
        // The usual keys beside the old ones: Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes.
        if (!ControlDown()) return -1;
        if (vk == 'C') CopyBlock(g_listing, g_host, kBlockCopy);
        else if (vk == 'X') CutBlock(g_listing, g_host);
        else PasteBlock(g_listing, g_host);
        return -2;
    case VK_UP:
    case VK_DOWN:
        if (inListing || !ControlDown()) return -1;
        // Ctrl+Up and Ctrl+Down in the command list move the listing's current line.
        SendMessage(g_listing.list, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
        return -2;
    }
    return -1;
}

// Enter as the dialog's default command: the key of whichever list has the focus.
void DefaultCommand(HWND dlg) {
    HWND focus = GetFocus();
    if (focus == GetDlgItem(dlg, kEditorCommandListId)) {
        InsertCommand(dlg);
    } else if (focus == g_listing.list) {
        SetFocus(GetDlgItem(dlg, kEditorCommandListId));
        InsertCommand(dlg);
    }
}

// --- Live display ----------------------------------------------------------------------

void ShowGauge(HWND dlg, int id, int value, int& last) {
    if (value != last) SendDlgItemMessage(dlg, id, AM_SETVALUE, MeterValue(value), 0);
    last = value;
}

// One tick: the gauges and indicators change only when their values do; the outputs go out
// on every tick, so the interface follows the remembered state.
void LiveDisplay(HWND dlg) {
    if (!IsWindowVisible(dlg)) {
        // A timer started for a title refresh of the hidden editor stops here.
        if ((GetWindowLong(dlg, GWL_STYLE) & WS_VISIBLE) == 0) ShowLiveDisplay(dlg, false);
        return;
    }
    int a = 0;
    int b = 0;
    ReadAnalogPair(a, b);
    ShowGauge(dlg, kOutputGaugeA, AnalogOutput(1), g_window.lastOutA);
    ShowGauge(dlg, kOutputGaugeB, AnalogOutput(2), g_window.lastOutB);

    const int inputs = ReadInputs();
    RewriteLiveOutputs(dlg, kFirstOutput);
    ShowLiveInputs(dlg, kLiveIo.inputs, a, b, inputs, g_window.inputs);
}

// --- Commands --------------------------------------------------------------------------

void CloseRequest(HWND dlg) {
    HWND main = GetParent(dlg);
    if (main != nullptr) SendMessage(main, WM_COMMAND, CommandWParam(kCmdCloseEditor, 0), 0);
}

BOOL ListNotification(HWND dlg, int id, int code) {
    if (code == static_cast<int>(LBN_SETFOCUS)) g_window.focusList = id;
    if (code != static_cast<int>(LBN_DBLCLK)) return FALSE;
    if (id == kEditorListingId) EditLine(dlg);
    else InsertCommand(dlg);
    return TRUE;
}

BOOL EditorCommand(HWND dlg, WPARAM wParam, LPARAM lParam) {
    if (LiveIoCommand(dlg, kLiveIo, wParam, lParam, g_window.inputs)) return TRUE;
    const int id = CommandId(wParam);
    switch (id) {
    case kEditorListingId:
    case kEditorCommandListId: return ListNotification(dlg, id, CommandCode(wParam));
    case IDOK: DefaultCommand(dlg); return TRUE;
    case IDCANCEL:
    case kEditorCloseButton: CloseRequest(dlg); return TRUE;
    case kCmdNew: NewProgram(dlg); return TRUE;
    case kCmdOpen: OpenProgram(dlg); return TRUE;
    case kCmdSave: SaveProgramAs(dlg); return TRUE;
    case kCmdPrint: PrintListing(dlg); return TRUE;
    case kCmdRun:
    case kEditorRunButton: StartRun(dlg); return TRUE;
    case kCmdCut: CutBlock(g_listing, g_host); return TRUE;
    case kCmdCopy: CopyBlock(g_listing, g_host, kBlockCopy); return TRUE;
    case kCmdPaste: PasteBlock(g_listing, g_host); return TRUE;
    case kCmdDeleteLine: DeleteKey(); return TRUE;
    case kCmdEditLine: EditLine(dlg); return TRUE;
    case kCmdInfo: EditProgramInfo(dlg); return TRUE;
    case kHelpButton: ShowHelp(dlg, kHelpProgram); return TRUE;
    }
    return FALSE;
}

// --- Undo -----------------------------------------------------------------------------
// Every key and command that reaches the editor is one change for the undo history; it
// becomes a step only when it changed the lines or the program info. Whenever the program
// is unmodified, its state is what was last loaded or saved (also after a save made from
// the main window's prompt).

void NoteSavedState() {
    if (g_undo.depth == 0 && g_programInfo.modified == 0) MarkSaved(g_undo, g_listing, g_programInfo);
}

void BeginStep() {
    NoteSavedState();
    BeginChange(g_undo, g_listing, g_programInfo);
}

void EndStep() {
    EndChange(g_undo, g_listing, g_programInfo);
    NoteSavedState();
}

// Takes a step back (Undo) or forth: the listing, its selection and, where the step changed
// it, the program info come back; the status and the title follow.
void TakeStep(HWND dlg, int (*step)(UndoHistory&, EditListing&, ProgramInfo&)) {
    NoteSavedState();
    const int modified = step(g_undo, g_listing, g_programInfo);
    if (modified < 0) return;
    SetModified(modified);
    if (IsWindowVisible(dlg)) SendMessage(dlg, WM_SHOWWINDOW, 1, 0);
}

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo. Returns 0 for any other key.
int UndoKey(HWND dlg, int vk) {
    if (!ControlDown()) return 0;
    if (vk == 'Z' && !ShiftDown()) TakeStep(dlg, Undo);
    else if (vk == 'Y' || vk == 'Z') TakeStep(dlg, Redo);
    else return 0;
    return 1;
}

LRESULT KeyAsStep(HWND dlg, int vk, HWND from) {
    if (UndoKey(dlg, vk)) return -2;
    BeginStep();
    const LRESULT result = ListKey(dlg, vk, from);
    EndStep();
    return result;
}

// The commands that change the listing or the program info; none of them may reach the
// listing while a program runs from it.
bool ChangesListing(int id) {
    switch (id) {
    case kCmdNew:
    case kCmdOpen:
    case kCmdCut:
    case kCmdPaste:
    case kCmdDeleteLine:
    case kCmdEditLine:
    case kCmdInfo:
    case kCmdUndo:
    case kCmdRedo: return true;
    }
    return false;
}

BOOL CommandAsStep(HWND dlg, WPARAM wParam, LPARAM lParam) {
    if (EditorRunOpen() != 0 && ChangesListing(CommandId(wParam))) return TRUE;
    switch (CommandId(wParam)) {
    case kCmdUndo: TakeStep(dlg, Undo); return TRUE;
    case kCmdRedo: TakeStep(dlg, Redo); return TRUE;
    }
    BeginStep();
    const BOOL result = EditorCommand(dlg, wParam, lParam);
    EndStep();
    return result;
}

}  // namespace

BOOL NC_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return OpenEditor(dlg);
    case WM_SHOWWINDOW:
        ShowTitle(dlg, wParam != 0);
        ShowLiveDisplay(dlg, wParam != 0);
        return FALSE;
    case WM_VKEYTOITEM: return static_cast<BOOL>(KeyAsStep(dlg, LOWORD(wParam), CommandWindow(lParam)));
    case WM_COMMAND: return CommandAsStep(dlg, wParam, lParam);
    case WM_TIMER: LiveDisplay(dlg); return TRUE;
    case WM_SIZE: FollowSize(dlg, LOWORD(lParam), HIWORD(lParam)); return FALSE;
    case WM_DESTROY: CloseEditor(dlg); return FALSE;
    }
    return FALSE;
}

HWND CreateEditorWindow(HINSTANCE instance, HWND owner) {
    return CreateBwccDialog(instance, "NCTREE", owner, NC_PROC);
}

void SetUpEditorGauges(HWND dlg) {
    SetUpInputGauges(dlg, kEditorGaugeA, kEditorGaugeB);
    SetUpOutputGauges(dlg, kOutputGaugeA, kOutputGaugeB);
}

HWND EditorWindow() { return g_window.dlg; }

void FitEditorToParent(HWND dlg) {
    HWND parent = dlg != nullptr && dlg == g_layout.dlg ? GetParent(dlg) : nullptr;
    if (parent == nullptr) return;
    RECT client{};
    GetClientRect(parent, &client);
    const RECT& f = g_layout.frame;
    // The same margin right and below as left and above; never smaller than at opening.
    const int width = std::max(f.right - f.left, client.right - 2 * f.left);
    const int height = std::max(f.bottom - f.top, client.bottom - 2 * f.top);
    MoveWindow(dlg, f.left, f.top, width, height, TRUE);
}

void FocusEditor() {
    if (g_window.dlg != nullptr) SetFocus(GetDlgItem(g_window.dlg, g_window.focusList));
}

int HasWriteLine() {
    const std::string schreibe = LoadStringText(kTextSchreibe);
    for (int i = 0; i < g_listing.LineCount(); ++i) {
        const std::string line = g_listing.Line(i);
        if (StartsWithPrefix(StripIndent(line), schreibe, 8)) return 1;
    }
    return 0;
}

int CanEditLine() {
    if (g_listing.SelectedLines().size() != 1) return 0;
    const int cur = g_listing.CurrentLine();
    if (cur < 0) return 0;
    const std::string line = g_listing.Line(cur);
    const std::string stripped(StripIndent(line));
    return EditTypeOf(stripped.c_str()) != kNotEditable ? 1 : 0;
}

int EditTypeOf(const char* strippedText) {
    const std::string_view text(strippedText != nullptr ? strippedText : "");
    int type = kNotEditable;
    for (const EditKeyword& k : kEditKeywords) {
        const std::string keyword = WithoutNumberSuffix(LoadStringText(k.keywordId));
        if (text.substr(0, keyword.size()) == keyword) type = k.type;
    }
    return type;
}

EditListing& EditorListing() { return g_listing; }
BlockHost& EditorBlockHost() { return g_host; }
EditorFileLink& EditorFiles() { return g_fileLink; }

int EditorCanUndo() { return CanUndo(g_undo); }
int EditorCanRedo() { return CanRedo(g_undo); }
