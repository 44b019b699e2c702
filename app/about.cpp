// The about box OVERTREE and the not-connected notice LSP share one procedure: OK or the
// notice's button closes them.

#include "app/main_window.h"
#include "platform/window.h"

BOOL OVER_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dlg, IDOK));
        return TRUE;
    case WM_COMMAND:
        if (CommandId(wParam) == IDOK || CommandId(wParam) == IDCANCEL) {
            SendMessage(dlg, WM_CLOSE, 0, 0);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
    case WM_DESTROY:
        EndDialog(dlg, 1);
        return TRUE;
    }
    return FALSE;
}
