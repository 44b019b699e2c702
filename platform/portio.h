#pragma once
// Byte input and output at I/O port addresses, as the plug-in card needs them. On Linux the
// ports are reached through /dev/port (pread/pwrite at the port's address), which needs the
// right to raw port I/O. Tests install their own backend (an emulated card) instead.

#include <functional>
#include <string>

#include "platform/types.h"

struct PortIoBackend {
    // Makes the ports usable; returns TRUE, or FALSE with a German reason ("Zugriff verweigert").
    std::function<BOOL(std::string& reason)> open;
    std::function<BYTE(WORD port)> in;
    std::function<void(WORD port, BYTE value)> out;
};

// Replaces the backend (nullptr: back to /dev/port). The port access is closed by this.
void SetPortIoBackend(const PortIoBackend* backend);

// Opens the port access; TRUE at once when it is open already. On FALSE `reason` says why.
BOOL OpenPortIo(std::string& reason);
void ClosePortIo();
BOOL IsPortIoOpen();

// Byte access. Without open port access a read gives 0xFF and a write does nothing.
BYTE InPortByte(WORD port);
void OutPortByte(WORD port, BYTE value);
