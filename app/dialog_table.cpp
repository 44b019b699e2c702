#include "app/dialog_table.h"

#include <array>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/ports_dialog.h"
#include "app/settings_dialog.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "editor/program_info_dialog.h"
#include "files/file_dialog.h"
#include "files/save_prompt.h"
#include "instruments/input_logger.h"
#include "editor/command_dialogs.h"
#include "editor/condition_dialogs.h"
#include "editor/editor_state.h"
#include "instruments/io_panel.h"
#include "instruments/time_recorder.h"
#include "instruments/xy_recorder.h"
#include "lang/run_dialog.h"
#include "platform/text.h"

namespace {

// The time recorder runs both channels over 20 seconds; the simulated sine and cosine cross.
LPARAM PrepareTimeRecorder() {
    g_timeRecorder.durationIndex = 3;
    g_timeRecorder.channelA = 1;
    g_timeRecorder.channelB = 1;
    g_timeRecorder.running = 1;
    g_timeRecorder.stopped = 0;
    return 0;
}

// The logger runs its default 10 seconds.
LPARAM PrepareInputLogger() {
    g_inputLogger.running = 1;
    g_inputLogger.stopped = 0;
    return 0;
}

// The inputs count up four times a second, so every lane shows its own rhythm.
void CountInputs(DWORD ms) { SetSimulatedInputs(static_cast<int>((ms / 250) & 0xFF)); }

// The run dialogs show a counting loop that writes, some passes in.
struct DemoRun final : RunEditorLink {
    VectorListing listing{{"PROGRAMM", "\t Wiederhole ", "\t\t Zahl + 1", "\t\t Schreibe 'Durchlauf ' Zahl",
                           "\t\t Ausgang 0 = T", "\t Bis Durchl\xE4ufe = 50", "ENDE."}};
    const ListingReader& Listing() override { return listing; }
    void SelectOnly(int) override {}
    void ShowRunControls(RunControls) override {}
    unsigned CommandTimeMs() override { return 100; }
};
DemoRun g_demoRun;
LPARAM PrepareRunDialog() { return RunDialogParam(&g_demoRun); }

// The program information and the save prompt show the empty program's; the file selection
// opens on the program files.
LPARAM PrepareProgramInfo() {
    static ProgramInfoEdit edit;
    edit = ProgramInfoEdit{};
    edit.info = g_programInfo;
    return PtrLParam(&edit);
}
LPARAM PrepareSavePrompt() {
    static SavePromptRecord record;
    record.file = g_programInfo.file;
    return PtrLParam(&record);
}
LPARAM PrepareFileSelection() {
    static FileSelection selection;
    selection = FileSelection{};
    return PtrLParam(&selection);
}

// The record `Make` gives for `Type`: that of a command dialog or of the condition list as the
// command list opens them for a new line, or of a condition dialog as the list opens it for a
// new loop. It lives on while the picture is taken.
template <EditorDialogRecord (*Make)(int), int Type>
LPARAM NewEditorDialog() {
    static EditorDialogRecord record;
    record = Make(Type);
    return PtrLParam(&record);
}

// One line per dialog template.
const DialogEntry kDialogs[] = {
    {"OVERTREE", OVER_PROC},
    {"LSP", OVER_PROC},
    {"COMTREE", COM_PROC},
    {"PORTTREE", PORT_PROC},
    {"TESTTREE", TEST_PROC},
    {"DIALOG_NCRUN", RUN_PROC, PrepareRunDialog, 2600},
    {"RUN", RUN_PROC, PrepareRunDialog, 2600},
    {"SELECTOR", FILE_PROC, PrepareFileSelection},
    {"SICHDAT", SICH_PROC, PrepareSavePrompt},
    {"YTTREE", YT_PROC, PrepareTimeRecorder, 14000},
    {"XYTREE", XY_PROC, nullptr, 26000},
    {"DATATREE", DATA_PROC, PrepareInputLogger, 7000, CountInputs},
    // The condition list, as the command list opens it for a new loop; the command and
    // condition dialogs follow from the editor's tables (TypedDialogs).
    {"DIALOG_F", CONDLIST_PROC, NewEditorDialog<NewLineRecord, 10>},
    {"NCTREE", NC_PROC},
    {"INFOTREE", INFO_PROC, PrepareProgramInfo},
};

// The preparations of NewEditorDialog for the types 0 ... N-1 of one kind of dialog.
template <EditorDialogRecord (*Make)(int), int... Types>
constexpr std::array<LPARAM (*)(), sizeof...(Types)> Preparations(std::integer_sequence<int, Types...>) {
    return {&NewEditorDialog<Make, Types>...};
}

// The command dialogs, each as the command list opens it for a new line, and the condition
// dialogs, as a new loop opens them: one entry for each type that has a dialog, under the
// template name the editor opens it by.
const std::vector<DialogEntry>& TypedDialogs() {
    static const std::vector<DialogEntry> entries = [] {
        constexpr auto commands = Preparations<NewLineRecord>(std::make_integer_sequence<int, kCommandTypeCount>());
        constexpr auto conditions =
            Preparations<NewConditionRecord>(std::make_integer_sequence<int, kConditionTypeCount>());
        std::vector<DialogEntry> out;
        for (int type = 0; type < kCommandTypeCount; ++type) {
            if (const char* name = CommandDialogTemplate(type)) out.push_back({name, CMD_PROC, commands[type]});
        }
        for (int type = 0; type < kConditionTypeCount; ++type) {
            if (const char* name = ConditionDialogTemplate(type)) out.push_back({name, COND_PROC, conditions[type]});
        }
        return out;
    }();
    return entries;
}

}  // namespace

const DialogEntry* FindDialogEntry(const char* templateName) {
    for (const DialogEntry& e : kDialogs) {
        if (EqualsNoCase(e.templateName, templateName)) return &e;
    }
    for (const DialogEntry& e : TypedDialogs()) {
        if (EqualsNoCase(e.templateName, templateName)) return &e;
    }
    return nullptr;
}
