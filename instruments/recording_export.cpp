/*
 * Offers the two-entry popup on a recorder's plot and carries out either entry's export. A choice
 * goes back to the dialog as a command, whose handler then calls in here again with finished CSV
 * text or with the dialog rectangle to capture. Both exports end in the same steps: ask for a
 * name, confirm an overwrite, write the bytes, report a failure. Nothing is kept between calls.
 */
#include "instruments/recording_export.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>

#include "config/dialog_services.h"
#include "files/file_dialog.h"
#include "ids/string_ids.h"
#include "platform/file_write.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// String-table entries.
constexpr UINT kTextSaveValues = 2160;      // "Messwerte speichern ..."
constexpr UINT kTextSavePicture = 2161;     // "Bild speichern ..."
constexpr UINT kTextValuesCaption = 2162;   // "Messwerte speichern:"
constexpr UINT kTextPictureCaption = 2163;  // "Bild speichern:"
constexpr UINT kTextCsvPattern = 2164;      // "*.CSV"
constexpr UINT kTextPngPattern = 2165;      // "*.PNG"
constexpr UINT kTextWriteFailed = 2166;     // "Die Datei %s\nließ sich nicht schreiben."
constexpr UINT kTextOverwrite = IDS_ASK_OVERWRITE;

constexpr LPARAM kFromKeyboard = static_cast<LPARAM>(static_cast<DWORD>(0xFFFFFFFFu));

// The picture is the plot's size in pixels.
constexpr int kPictureScale = 1;

// The file name part of a path.
std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `text` with its "%s" replaced by the file's name, shown in the program's code page.
std::string WithName(UINT textId, const std::string& path) {
    std::string text = LoadStringText(textId);
    const std::size_t at = text.find("%s");
    // The 2 is the length of "%s". A text without the placeholder stays as loaded, and only the
    // inserted name is converted.
    if (at != std::string::npos) text.replace(at, 2, Utf8ToCp1252(FileNamePart(path)));
    return text;
}

bool Exists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link whose target is missing counts as not existing and
    // brings no overwrite question.
    return ::stat(path.c_str(), &st) == 0;
}

// The file dialog with `pattern`, whose extension the name gets ("*.CSV" gives ".CSV").
// False when cancelled or when an existing file is to stay.
bool ChooseTarget(HWND dlg, UINT captionId, UINT patternId, std::string& path) {
    const std::string caption = LoadStringText(captionId);
    const std::string pattern = LoadStringText(patternId);
    std::string directory;
    std::string name;
    if (ChooseFile(dlg, directory, pattern.c_str(), name, path, caption.c_str()) != 1) return false;
    if (!Exists(path)) return true;
    const std::string question = WithName(kTextOverwrite, path);
    return BwccMessageBox(dlg, question.c_str(), LoadStringText(IDS_CAPTION).c_str(), MB_OKCANCEL | MB_ICONQUESTION) ==
           IDOK;
}

int WriteChosen(HWND dlg, UINT captionId, UINT patternId, const std::string& bytes) {
    std::string path;
    if (!ChooseTarget(dlg, captionId, patternId, path)) return 0;
    // The message below names the path as chosen, not the LinkTarget result that was written to.
    if (ReplaceFileAtomically(LinkTarget(path), bytes, NewFileMode())) return 1;
    const std::string text = WithName(kTextWriteFailed, path);
    BwccMessageBox(dlg, text.c_str(), LoadStringText(IDS_CAPTION).c_str(), MB_OK | MB_ICONSTOP);
    return 0;
}

RECT ClientRectOf(HWND dlg, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    // GetWindowRect gives screen coordinates, so both corners are moved into the dialog's client
    // system.
    ScreenToClient(dlg, &tl);
    ScreenToClient(dlg, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

}  // namespace

BOOL ShowRecorderMenu(HWND dlg, int plotId, WPARAM wParam, LPARAM lParam) {
    HWND plot = GetDlgItem(dlg, plotId);
    if (plot == nullptr) return FALSE;
    POINT at{};
    if (lParam == kFromKeyboard) {
        // From the keyboard: at the plot's top left corner, a little inside.
        at = POINT{8, 8};
        // TrackPopupMenu takes screen coordinates; a mouse position already arrives in them.
        ClientToScreen(plot, &at);
    } else {
        if (WindowOf(wParam) != plot) return FALSE;
        // The halves are signed: left of the primary monitor x can be 0xFFF6, which must become
        // -10, not 65526.
        at = POINT{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
    }
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kCmdSaveValues, LoadStringText(kTextSaveValues).c_str());
    AppendMenu(menu, MF_STRING, kCmdSavePicture, LoadStringText(kTextSavePicture).c_str());
    // Without TPM_RETURNCMD the choice reaches dlg as WM_COMMAND, so the result is not needed
    // here.
    TrackPopupMenu(menu, 0, at.x, at.y, 0, dlg, nullptr);
    DestroyMenu(menu);
    return TRUE;
}

RECT PlotPictureArea(HWND dlg, int plotId, const int* labelIds, int labelCount) {
    RECT area = ClientRectOf(dlg, GetDlgItem(dlg, plotId));
    for (int i = 0; i < labelCount; ++i) {
        HWND label = GetDlgItem(dlg, labelIds[i]);
        // A missing or hidden label must not stretch the picture.
        if (label == nullptr || !IsWindowVisible(label)) continue;
        const RECT r = ClientRectOf(dlg, label);
        // The union is the bounding box: a plot spanning x 40 to 200 and a label spanning 10 to 35
        // give 10 to 200, gap included.
        UnionRect(&area, &area, &r);
    }
    RECT client{};
    GetClientRect(dlg, &client);
    // Parts outside the dialog's client area are cut off; with no overlap the area becomes empty.
    IntersectRect(&area, &area, &client);
    return area;
}

int SaveRecordingValues(HWND dlg, const std::string& csv) {
    return WriteChosen(dlg, kTextValuesCaption, kTextCsvPattern, csv);
}

int SavePlotPicture(HWND dlg, const RECT& area) {
    std::string png;
    // The image is made before the file dialog opens, so it shows the plot at that moment. A
    // failed capture returns 0 without a message.
    if (!WindowAreaPng(dlg, &area, kPictureScale, &png)) return 0;
    return WriteChosen(dlg, kTextPictureCaption, kTextPngPattern, png);
}
