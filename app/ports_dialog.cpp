#include "app/ports_dialog.h"

#include <cstdio>
#include <string>
#include <vector>

#include "config/help_call.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "ids/app_ids.h"
#include "platform/comm.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

constexpr int kPortCount = 4;  // COM1 to COM4

// The first entry of each box: no entry in VEXO.INI, the port's usual device.
const char* const kStandard = "Standard";

SerialDeviceRoots g_roots;

// The entry of a device: its path, and after three spaces what is known of it.
std::string EntryText(const SerialDevice& d) {
    std::string text = d.path;
    if (!d.description.empty()) text += "   " + d.description;
    return Utf8ToCp1252(text);
}

std::string StandardText(int index) { return std::string(kStandard) + "   " + kIniPortDevice[index].def; }

// The device a box names: the text up to the first space; empty for the standard entry.
std::string ChosenDevice(HWND dlg, int index) {
    std::string text = GetDlgItemString(dlg, IDC_PORTS_COM1 + index);
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    const size_t space = text.find(' ');
    if (space != std::string::npos) text.resize(space);
    if (text.empty() || EqualsNoCase(text, kStandard)) return {};
    return Cp1252ToSystemText(text);
}

BOOL Open(HWND dlg) {
    const std::vector<SerialDevice> devices = ListSerialDevices(g_roots);
    for (int i = 0; i < kPortCount; ++i) {
        const int id = IDC_PORTS_COM1 + i;
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, PtrLParam(StandardText(i).c_str()));
        for (const SerialDevice& d : devices) SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, PtrLParam(EntryText(d).c_str()));
        const std::string current = ReadSettingEntry(kIniPortDevice[i]);
        int selected = current.empty() ? 0 : -1;
        for (size_t k = 0; k < devices.size() && selected < 0; ++k) {
            if (devices[k].path == Cp1252ToSystemText(current)) selected = static_cast<int>(k) + 1;
        }
        if (selected >= 0) {
            SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        } else {
            SetDlgItemText(dlg, id, current.c_str());  // a device that is not there now
        }
    }
    char found[96];
    if (devices.empty()) {
        std::snprintf(found, sizeof found, "Keine seriellen Geräte gefunden.");
    } else if (devices.size() == 1) {
        std::snprintf(found, sizeof found, "Ein serielles Gerät gefunden.");
    } else {
        std::snprintf(found, sizeof found, "%zu serielle Geräte gefunden.", devices.size());
    }
    SetDlgItemText(dlg, IDC_PORTS_FOUND, Utf8ToCp1252(found).c_str());
    return TRUE;
}

// Writes the choices; a port whose device changed while it is the connection is opened anew.
void TakeOver(HWND dlg) {
    for (int i = 0; i < kPortCount; ++i) {
        const std::string before = CommDevicePath(i, g_settingsPath);
        const std::string device = ChosenDevice(dlg, i);
        WriteSetting(kIniPortDevice[i], device.empty() ? nullptr : SystemTextToCp1252(device).c_str());
        if (g_link.kind == i && CommDevicePath(i, g_settingsPath) != before) {
            OpenConnection(i, CardOutputs::Leave, ReadPortSetup(i));
        }
    }
    EndDialog(dlg, 1);
}

}  // namespace

void SetSerialDeviceRoots(const SerialDeviceRoots& roots) { g_roots = roots; }

BOOL PORT_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg);
    case WM_COMMAND:
        switch (CommandId(wParam)) {
        case IDOK: TakeOver(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, 0); return TRUE;
        case IDHELP: ShowHelp(dlg, kHelpPorts); return TRUE;
        }
        return FALSE;
    case WM_CLOSE: EndDialog(dlg, 0); return TRUE;
    }
    return FALSE;
}
