/*
 * Passes dialog requests straight to the platform's dialog calls, while message boxes get null
 * texts replaced by empty ones and notices a caption from the string table.
 */
#include "config/dialog_services.h"

#include <string>

#include "ids/string_ids.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace {
// What stands in for the program's caption when the string table lacks it.
const char* const kFallbackCaption = "Vexo";
}  // namespace

int RunBwccDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    return DialogBoxParam(instance, templateName, owner, proc, param);
}

HWND CreateBwccDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    return CreateDialogParam(instance, templateName, owner, proc, param);
}

int BwccMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    return MessageBox(owner, text != nullptr ? text : "", caption != nullptr ? caption : "", flags);
}

int InfoBox(const char* text) {
    std::string caption = LoadStringText(IDS_CAPTION);
    if (caption.empty()) caption = kFallbackCaption;
    // The owner is whichever window has the focus at this moment; caption outlives the modal call,
    // so its c_str() stays valid.
    return BwccMessageBox(GetFocus(), text, caption.c_str(), MB_OK | MB_ICONINFORMATION);
}
