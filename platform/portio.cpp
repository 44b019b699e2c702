#include "platform/portio.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/text.h"

namespace {

const char* const kPortDevice = "/dev/port";

const PortIoBackend* g_backend = nullptr;  // installed by a test; null: /dev/port
int g_portFd = -1;                         // /dev/port while open
bool g_open = false;                       // the current backend has been opened

// The reason of a failed open in words a user can act on.
std::string ReasonOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return "Zugriff verweigert (das Programm braucht das Recht auf direkten Portzugriff)";
    case ENOENT:
    case ENODEV:
    case ENXIO: return "das Ger\xE4t ist auf diesem System nicht vorhanden";
    }
    return SystemErrorText(error);
}

}  // namespace

void SetPortIoBackend(const PortIoBackend* backend) {
    ClosePortIo();
    g_backend = backend;
}

BOOL OpenPortIo(std::string& reason) {
    if (g_open) return TRUE;
    if (g_backend != nullptr) {
        if (g_backend->open && !g_backend->open(reason)) return FALSE;
        g_open = true;
        return TRUE;
    }
    const int fd = open(kPortDevice, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        reason = ReasonOf(errno);
        return FALSE;
    }
    g_portFd = fd;
    g_open = true;
    return TRUE;
}

void ClosePortIo() {
    if (g_portFd >= 0) close(g_portFd);
    g_portFd = -1;
    g_open = false;
}

BOOL IsPortIoOpen() { return g_open ? TRUE : FALSE; }

BYTE InPortByte(WORD port) {
    if (!g_open) return 0xFF;
    if (g_backend != nullptr) return g_backend->in ? g_backend->in(port) : 0xFF;
    BYTE value = 0xFF;
    if (pread(g_portFd, &value, 1, port) != 1) return 0xFF;
    return value;
}

void OutPortByte(WORD port, BYTE value) {
    if (!g_open) return;
    if (g_backend != nullptr) {
        if (g_backend->out) g_backend->out(port, value);
        return;
    }
    if (pwrite(g_portFd, &value, 1, port) != 1) {
        // A refused write has no reader to tell; the card's inputs will show it.
    }
}
