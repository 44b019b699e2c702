#pragma once
// The serial devices that exist on this machine, for choosing which one a port name (COM1
// to COM4) stands for: the built-in ports /dev/ttyS* that have a UART behind them, USB
// adapters /dev/ttyUSB* and /dev/ttyACM*, and the stable names under /dev/serial/by-id/
// that udev gives each adapter. What the kernel and udev know of a device (its driver,
// maker, model and serial number) comes from /sys/class/tty and udev's data base.

#include <string>
#include <vector>

struct SerialDevice {
    std::string path;         // "/dev/ttyUSB0" or "/dev/serial/by-id/usb-FTDI_..."
    std::string name;         // the kernel's name of the device: "ttyUSB0"
    std::string description;  // "FTDI FT232R USB UART, Nr. A6008isP (ftdi_sio)"; may be empty
    bool stableName = false;  // a name under /dev/serial/by-id/, the same on every plugging
};

// Where the scan looks; tests give folders of their own.
struct SerialDeviceRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string udevData = "/run/udev/data";
};

// The devices found: first the stable names, then the kernel names, each group sorted by
// name (ttyS2 before ttyS10). A folder that is missing or unreadable adds nothing.
std::vector<SerialDevice> ListSerialDevices(const SerialDeviceRoots& roots = SerialDeviceRoots{});
