#include "editor/program_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "config/dialog_services.h"
#include "editor/block_rules.h"
#include "editor/editor_state.h"
#include "files/file_dialog.h"
#include "files/print_program.h"
#include "files/program_info.h"
#include "files/save_prompt.h"
#include "ids/editor_ids.h"
#include "ids/string_ids.h"
#include "instruments/link_notice.h"
#include "lang/run_dialog.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

enum : UINT {
    kTextOpenCaption = IDS_OPEN_CAPTION,
    kTextSaveCaption = IDS_SAVE_CAPTION,
    kTextPattern = IDS_PROGRAM_PATTERN,
};
enum : int {
    kRunButton = IDC_NC_RUN,
    kCloseButton = IDC_NC_CLOSE,
};
constexpr int kTitleLimit = 29;  // the main window's caption as printed

// Directory and name of the file selection, kept from one call to the next.
std::string g_fileDirectory;
std::string g_fileName;

// The run dialog's view of the editor: its listing, its selection and its buttons.
struct EditorRunLink final : RunEditorLink {
    HWND dlg = nullptr;
    EditListing* listing = nullptr;

    const ListingReader& Listing() override { return *listing; }
    void SelectOnly(int line) override {
        listing->ClearSelection();
        if (line >= 0 && line < listing->LineCount()) listing->SelectLine(line);
    }
    void ShowRunControls(RunControls state) override {
        const int cmd = state == RunControls::Shown ? SW_SHOW : SW_HIDE;
        ShowWindow(GetDlgItem(dlg, kRunButton), cmd);
        ShowWindow(GetDlgItem(dlg, kCloseButton), cmd);
    }
    unsigned CommandTimeMs() override { return g_programInfo.delayMs; }
};

// Set while one of these commands has its dialog or question open. The dialogs are modal
// only towards the editor, so the main window's menu and its close stay usable meanwhile;
// they must neither start a second such command on the same state nor end the program
// under the open dialog.
bool g_commandOpen = false;
bool g_runOpen = false;  // the run dialog is open

struct OpenCommand {
    OpenCommand() { g_commandOpen = true; }
    ~OpenCommand() { g_commandOpen = false; }
    OpenCommand(const OpenCommand&) = delete;
    OpenCommand& operator=(const OpenCommand&) = delete;
};

// The save prompt with a snapshot of the program information: 1 cancels.
int SavePromptCancels(EditListing& listing, EditorFileLink& files) {
    const ProgramInfo snapshot = g_programInfo;
    return ConfirmSaveChanges(snapshot, listing, &files);
}

int ChooseProgramFile(HWND dlg, UINT caption, std::string& fullPath) {
    return ChooseFile(dlg, g_fileDirectory, LoadStringText(kTextPattern).c_str(), g_fileName, fullPath,
                      LoadStringText(caption).c_str());
}

}  // namespace

void NewProgramCommand(HWND dlg, EditListing& listing, EditorFileLink& files) {
    if (g_commandOpen) return;
    const OpenCommand open;
    if (g_programInfo.modified != 0 && SavePromptCancels(listing, files)) return;
    FillEmptyProgram(listing);
    ResetProgramInfo();
    SendMessage(dlg, WM_SHOWWINDOW, TRUE, 0);  // the title names the new file
    SetModified(0);
}

namespace {
// Loads the chosen file after the save prompt; the listing and the program information stay
// as they were when it cannot be loaded.
void OpenChosenFile(HWND dlg, EditListing& listing, EditorFileLink& files, const std::string& path) {
    if (g_programInfo.modified != 0 && SavePromptCancels(listing, files)) return;
    if (LoadProgram(path, listing, &files) == 1) return;
    // A file that was refused after opening has been named by the loading itself; one that
    // cannot be opened at all is named here. The look never waits: a FIFO opens at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    const std::string name = Utf8ToCp1252(path.substr(path.find_last_of('/') + 1));
    const std::string text = error == ENOENT ? "Die Datei " + name + " gibt es nicht."
                                             : "Die Datei " + name + " kann nicht gelesen werden.";
    BwccMessageBox(dlg, text.c_str(), LoadStringText(IDS_CAPTION).c_str(), MB_OK | MB_ICONSTOP);
}
}  // namespace

void OpenProgramCommand(HWND dlg, EditListing& listing, EditorFileLink& files) {
    if (g_commandOpen) return;
    const OpenCommand open;
    std::string path;
    if (!ChooseProgramFile(dlg, kTextOpenCaption, path)) return;
    OpenChosenFile(dlg, listing, files, path);
}

void OpenProgramFileCommand(HWND dlg, EditListing& listing, EditorFileLink& files, const std::string& path) {
    if (g_commandOpen) return;
    const OpenCommand open;
    const std::size_t cut = path.find_last_of('/');
    if (cut != std::string::npos) {
        // As after OK in the file selection: its folder becomes the current one.
        const std::string folder = cut == 0 ? "/" : path.substr(0, cut);
        if (::chdir(folder.c_str()) == 0) g_fileName = Utf8ToCp1252(path.substr(cut + 1));
    }
    OpenChosenFile(dlg, listing, files, path);
}

int EditorCommandOpen() { return g_commandOpen ? 1 : 0; }

int EditorRunOpen() { return g_runOpen ? 1 : 0; }

void SaveProgramCommand(HWND dlg, EditListing& listing, EditorFileLink& files) {
    if (g_commandOpen) return;
    const OpenCommand open;
    std::string path;
    if (!ChooseProgramFile(dlg, kTextSaveCaption, path)) return;
    SaveProgram(path, listing, &files);
}

void PrintProgramCommand(HWND dlg, EditListing& listing) {
    if (g_commandOpen) return;
    const OpenCommand open;
    HWND main = GetParent(dlg);
    const std::string caption = CaptionWithoutLinkNotice(GetWindowTextString(main != nullptr ? main : dlg));
    const std::string title = caption.substr(0, kTitleLimit);
    PrintProgram(title.c_str(), listing);
}

void RunProgramCommand(HWND dlg, EditListing& listing) {
    if (g_commandOpen) return;
    const OpenCommand open;
    EditorRunLink link;
    link.dlg = dlg;
    link.listing = &listing;
    g_runOpen = true;
    RunEditorDialog(dlg, RUN_PROC, RunTemplate(listing), RunDialogParam(&link));
    g_runOpen = false;
}

int ConfirmEditorSaveChanges(EditListing& listing, EditorFileLink& files) {
    if (g_commandOpen) return 1;
    return ConfirmSaveChanges(g_programInfo, listing, &files);
}
