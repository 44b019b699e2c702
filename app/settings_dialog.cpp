#include "app/settings_dialog.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "app/ports_dialog.h"
#include "config/help_call.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "ids/app_ids.h"
#include "instruments/check_bits.h"
#include "instruments/volts.h"
#include "lang/write_output.h"
#include "platform/window.h"

namespace {

constexpr std::uint16_t kDefaultCardBase = kIniCardAddress.def;

// The choices of "Größe" in the order of the list, with their values of the key.
struct ZoomChoice {
    const char* text;
    int percent;
};
constexpr ZoomChoice kZoomChoices[] = {
    {"100 %", 100}, {"125 %", 125}, {"150 %", 150}, {"200 %", 200}, {"Automatisch", 0},
};

// The stored scale, 100 for a value that is none of the choices.
int StoredZoom() {
    const int value = ReadSetting(kIniZoom);
    for (const ZoomChoice& c : kZoomChoices) {
        if (c.percent == value) return value;
    }
    return 100;
}

void FillZoomChoices(HWND dlg) {
    const int stored = StoredZoom();
    int index = 0;
    for (int i = 0; i < static_cast<int>(std::size(kZoomChoices)); ++i) {
        SendDlgItemMessage(dlg, IDC_SETTINGS_ZOOM, CB_ADDSTRING, 0, PtrLParam(kZoomChoices[i].text));
        if (kZoomChoices[i].percent == stored) index = i;
    }
    SendDlgItemMessage(dlg, IDC_SETTINGS_ZOOM, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// A changed scale is written for the next start; an unchanged one leaves the file alone.
void TakeZoom(HWND dlg) {
    const LRESULT index = SendDlgItemMessage(dlg, IDC_SETTINGS_ZOOM, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= static_cast<LRESULT>(std::size(kZoomChoices))) return;
    const int percent = kZoomChoices[index].percent;
    if (percent != StoredZoom()) WriteSetting(kIniZoom, percent);
}
constexpr int kAddressChars = 8;  // read at most this many characters of the address

// The address and the radio button of the current connection.
void ShowConnection(HWND dlg) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%x", static_cast<unsigned>(g_link.cardBase));
    SetDlgItemText(dlg, IDC_SETTINGS_ADDRESS, buf);
    int id = IDC_SETTINGS_SIMULATION;
    if (g_link.kind == kKindCard) {
        id = IDC_SETTINGS_CARD;
    } else if (g_link.kind >= 0 && g_link.kind <= IDC_SETTINGS_COM4 - IDC_SETTINGS_COM1) {
        id = IDC_SETTINGS_COM1 + g_link.kind;
    }
    CheckRadioButton(dlg, IDC_SETTINGS_CARD, IDC_SETTINGS_SIMULATION, id);
}

void CheckFormat(HWND dlg, int decId, int flag) {
    CheckRadioButton(dlg, decId, decId + 1, flag != 0 ? decId + 1 : decId);
}

BOOL Open(HWND dlg) {
    if (ProbeEnabled()) {
        // The serial interface mode offers no card; a card chosen before becomes the simulation.
        ShowWindow(GetDlgItem(dlg, IDC_SETTINGS_CARD), SW_HIDE);
        ShowWindow(GetDlgItem(dlg, IDC_SETTINGS_ADDRESS), SW_HIDE);
        if (g_link.kind == kKindCard) SelectSimulation();
    }
    ShowConnection(dlg);
    CheckDlgButton(dlg, IDC_SETTINGS_REAR_INPUTS, g_link.rearInputs != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_SETTINGS_TEN_BIT, g_link.tenBit != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckFormat(dlg, IDC_SETTINGS_NUMBER_DEC, g_writeFormat.number);
    CheckFormat(dlg, IDC_SETTINGS_INPUTS_DEC, g_writeFormat.inputs);
    CheckFormat(dlg, IDC_SETTINGS_ANALOG_DEC, g_writeFormat.analog);
    CheckRadioButton(dlg, IDC_SETTINGS_COUNTS, IDC_SETTINGS_VOLTS,
                     g_gaugeReadout == GaugeReadout::Volts ? IDC_SETTINGS_VOLTS : IDC_SETTINGS_COUNTS);
    FillZoomChoices(dlg);
    SetFocus(GetDlgItem(dlg, IDOK));
    return TRUE;
}

// A connection button acts at once; an open serial port is closed first. The card's
// outputs go to rest at OK, at the address then in the field.
void ChooseConnection(HWND dlg, int id) {
    int kind = kKindSimulation;
    if (id == IDC_SETTINGS_CARD) kind = kKindCard;
    else if (id >= IDC_SETTINGS_COM1 && id <= IDC_SETTINGS_COM4) kind = id - IDC_SETTINGS_COM1;
    OpenConnection(kind, CardOutputs::Leave, ReadPortSetup(kind));
    ShowConnection(dlg);
}

void TakeOver(HWND dlg) {
    char text[kAddressChars + 1] = {};
    GetDlgItemText(dlg, IDC_SETTINGS_ADDRESS, text, sizeof text);
    SetCardBase(ParseCardAddress(text, g_link.cardBase));
    // With the card this drives its outputs to 0 at the new address.
    if (g_link.kind < 0) ResetInterface();
    g_writeFormat.number = IsChecked(dlg, IDC_SETTINGS_NUMBER_BIN) != 0 ? 1 : 0;
    g_writeFormat.inputs = IsChecked(dlg, IDC_SETTINGS_INPUTS_BIN) != 0 ? 1 : 0;
    g_writeFormat.analog = IsChecked(dlg, IDC_SETTINGS_ANALOG_BIN) != 0 ? 1 : 0;
    SetMeasurement(IsChecked(dlg, IDC_SETTINGS_REAR_INPUTS) != 0, IsChecked(dlg, IDC_SETTINGS_TEN_BIT) != 0);
    g_gaugeReadout = IsChecked(dlg, IDC_SETTINGS_VOLTS) != 0 ? GaugeReadout::Volts : GaugeReadout::Counts;
    WriteSetting(kIniReadout, static_cast<int>(g_gaugeReadout));
    TakeZoom(dlg);
    EndDialog(dlg, 1);
}

BOOL Command(HWND dlg, WPARAM wParam) {
    const int id = CommandId(wParam);
    if (id == IDC_SETTINGS_CARD || (id >= IDC_SETTINGS_COM1 && id <= IDC_SETTINGS_COM4) || id == IDC_SETTINGS_SIMULATION) {
        if (CommandCode(wParam) == BN_CLICKED) ChooseConnection(dlg, id);
        return TRUE;
    }
    switch (id) {
    case IDOK:
        TakeOver(dlg);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, 1);
        return TRUE;
    case IDHELP:
        ShowHelp(dlg, kHelpSettings);
        return TRUE;
    case IDC_SETTINGS_PORTS:
        DialogBox(GetInstance(), "PORTTREE", dlg, PORT_PROC);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int ApplyZoomSetting() { return ApplyProgramScale(StoredZoom()); }

void LoadDisplaySettings() {
    g_gaugeReadout = ReadSetting(kIniReadout) == 1 ? GaugeReadout::Volts : GaugeReadout::Counts;
}

std::uint16_t ParseCardAddress(std::string_view text, std::uint16_t current) {
    const std::string s(text.substr(0, kAddressChars));
    unsigned int value = 0;
    int read = 0;
    if (!s.empty() && s[0] == '$') {
        read = std::sscanf(s.c_str() + 1, "%x", &value);
    } else {
        read = std::sscanf(s.c_str(), "%u", &value);
    }
    std::uint16_t address = read == 1 ? static_cast<std::uint16_t>(value) : current;
    if (address == 0) address = kDefaultCardBase;
    return address;
}

BOOL COM_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg);
    case WM_COMMAND: return Command(dlg, wParam);
    case WM_CLOSE: EndDialog(dlg, 1); return TRUE;
    }
    return FALSE;
}
