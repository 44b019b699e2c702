#include "app/recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/main_window.h"
#include "config/dialog_services.h"
#include "config/settings.h"
#include "editor/editor_window.h"
#include "files/program_file.h"
#include "files/program_info.h"
#include "ids/string_ids.h"
#include "platform/file_write.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {
const char* const kRecoveryName = "VEXO-RETTUNG.VXT";

// The part of a path after its last separator.
std::string FileNamePart(const std::string& path) {
    // Both separators count: "a\b/c.vxt" gives "c.vxt", and a name without one is returned whole.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
}  // namespace

std::string RecoveryPath() { return DirectoryOf(g_settingsPath) + "/" + kRecoveryName; }

// Needs the living editor's listing, so ShutDown calls it before AbandonSession destroys the
// window.
int KeepChangedProgram() {
    if (g_programInfo.modified == 0 || EditorWindow() == nullptr) return 0;
    return WriteRecoveryFile(RecoveryPath(), EditorListing());
}

namespace {
// Returns -1 when there was nothing to offer, else 1 when the old content was opened, 0 not.
int OfferInterruptedSave() {
    InterruptedSave save;
    if (ReadInterruptedSave(save) == 0) return -1;
    const std::string kept = InterruptedSavePath();
    if (save.whole != 0 || EditorWindow() == nullptr) {
        if (save.whole != 0) unlink(kept.c_str());
        return -1;
    }
    const std::string question = LoadStringWith(IDS_RECOVER_INTERRUPTED, {SystemTextToCp1252(FileNamePart(save.file))});
    const std::string caption = LoadStringText(IDS_CAPTION);
    const int answer = BwccMessageBox(g_mainWindow, question.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION);
    unlink(kept.c_str());
    if (answer != IDOK) return 0;
    LoadProgramBytes(save.oldContent, save.file, EditorListing(), &EditorFiles());
    EditorFiles().SetModified(1);
    EditorFiles().ShowFileName();
    return 1;
}
}  // namespace

int OfferRecovery() {
    // Something to offer needs the editor, which is otherwise made on its first use.
    struct stat kept {};
    if (lstat(InterruptedSavePath().c_str(), &kept) == 0 || lstat(RecoveryPath().c_str(), &kept) == 0) EnsureEditor();
    const int interrupted = OfferInterruptedSave();
    if (interrupted >= 0) return interrupted;
    const std::string path = RecoveryPath();
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || EditorWindow() == nullptr) return 0;
    // The header's file line names the program the recovered lines belong to.
    const std::string file = Cp1252ToSystemText(ReadHeaderFile(path));
    const std::string shown = SystemTextToCp1252(FileNamePart(file));
    const std::string question = LoadStringWith(IDS_RECOVER_CHANGED, {shown});
    const std::string caption = LoadStringText(IDS_CAPTION);
    if (BwccMessageBox(g_mainWindow, question.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        unlink(path.c_str());
        return 0;
    }
    if (LoadProgram(path, EditorListing(), &EditorFiles()) == 0) return 0;  // kept for another try
    unlink(path.c_str());
    if (!file.empty()) CopyLimited(g_programInfo.file, file, sizeof g_programInfo.file);
    EditorFiles().SetModified(1);
    EditorFiles().ShowFileName();
    return 1;
}
