#pragma once
// The dialog PORTTREE ("Anschlüsse"), opened from the settings dialog: which serial device
// each of COM1 to COM4 stands for, chosen from the devices that exist (with what udev knows
// of them) or typed, and written into the section "Ports" of VEXO.INI.

#include "platform/serial_devices.h"
#include "platform/types.h"

BOOL PORT_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Where the dialog looks for devices (the system's folders unless a test gives others).
void SetSerialDeviceRoots(const SerialDeviceRoots& roots);
