/*
 * Gives each test a newly opened main window with its hidden editor and drives both through window
 * messages. SetUp resets the global link, editor and program state before it creates the windows,
 * and TearDown destroys the windows before it drops the directory and the link they work with. The
 * helpers that send a command or key pump the queue before they return, so a test can check the
 * outcome at once. SetListing is different: it writes straight to the listing.
 */
#include "tests/editor/editor_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/main_window.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "editor/editor_state.h"
#include "editor/editor_window.h"
#include "files/program_info.h"
#include "tests/support/program_session.h"
#include "tests/support/window_test_support.h"

void EditorTest::SetUpTestSuite() {
    InitTestPlatform("editor_test");
    ASSERT_TRUE(ProgramSession::RegisterClasses());
}

void EditorTest::TearDownTestSuite() { ProgramSession::UnregisterClasses(); }

void EditorTest::SetUp() {
    UseVirtualClock(1000);
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/vexo-editor-XXXXXX";
    dir_ = mkdtemp(tmpl);
    InitSettingsPaths(dir_ + "/vexo");
    std::ofstream(g_settingsPath) << "[Vexo]\n";
    RecordMessageBoxes(boxes_);
    g_link = DeviceLink{};
    g_link.kind = kKindSimulation;
    g_link.simulation = 1;
    g_editor = EditorState{};
    ResetProgramInfo();
    main_ = session_.Open();
    ASSERT_NE(main_, nullptr);
    editor_ = CreateEditorWindow(GetInstance(), main_);
    ASSERT_NE(editor_, nullptr);
    g_editorDialog = editor_;
    ProcessPendingMessages();
    runner_.Create();
}

void EditorTest::TearDown() {
    runner_.Destroy();
    session_.Close();  // the editor with it
    std::filesystem::remove_all(dir_);
    g_link = DeviceLink{};
    Hooks().messageBox = nullptr;
    UseRealClock();
}

void EditorTest::ShowEditor() {
    SendMessage(main_, WM_COMMAND, CommandWParam(301, 0), 0);
    Pump();
}

void EditorTest::SetListing(const std::vector<std::string>& lines, const std::vector<int>& selected) {
    EditListing& l = EditorListing();
    l.Clear();
    for (const std::string& line : lines) l.AppendLine(line);
    if (!selected.empty()) l.SelectLine(selected.front());
    for (int i : selected) l.AddToSelection(i);
}

std::vector<std::string> EditorTest::ListingLines() const {
    std::vector<std::string> out;
    const EditListing& l = EditorListing();
    for (int i = 0; i < l.LineCount(); ++i) out.push_back(l.Line(i));
    return out;
}

std::vector<int> EditorTest::Selected() const { return EditorListing().SelectedLines(); }
int EditorTest::Current() const { return EditorListing().CurrentLine(); }

void EditorTest::Pump() {
    MSG msg;
    // Stops when the queue is empty instead of waiting. A message the editor takes as dialog
    // keyboard input must not be dispatched again.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        if (IsWindow(editor_) && IsDialogMessage(editor_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void EditorTest::Command(int id) {
    SendMessage(main_, WM_COMMAND, CommandWParam(id, 0), 0);
    Pump();
}

void EditorTest::InsertType(int type) {
    // LB_SETCURSEL notifies nobody, so the double-click is sent by hand.
    SendDlgItemMessage(editor_, kEditorCommandListId, LB_SETCURSEL, static_cast<WPARAM>(type), 0);
    SendMessage(editor_, WM_COMMAND, CommandWParam(kEditorCommandListId, LBN_DBLCLK),
                PtrLParam(Item(kEditorCommandListId)));
    Pump();
}

void EditorTest::Key(HWND target, int vk, char ch, UINT modifiers) {
    SetFocus(target);
    TypeKeyWith(target, vk, ch, modifiers);
    Pump();
}

bool EditorTest::MenuEnabled(int popup, int id) {
    HMENU menu = GetSubMenu(GetMenu(main_), popup);
    // The main window sets the graying when a popup opens, so this message must precede the query.
    SendMessage(main_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), popup);
    return (GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) == 0;
}
