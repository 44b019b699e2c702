/*
 * Lists the machine's serial ports by reading device folders, sysfs and udev's data files, without
 * opening a port. Two passes fill separate lists, one from the device nodes and one from the by-id
 * links, and the links go in front. An adapter with a link therefore appears twice, under both
 * paths. Missing files turn into empty strings along the way, so a description just gets shorter.
 */
#include "platform/serial_devices.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened leaves `line` empty, so callers cannot tell it from an empty one.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Kernel names of the serial kinds offered.
bool IsSerialName(const std::string& name) {
    // At least one digit must follow the prefix: "ttyS" fails on its size, "ttySAC0" on the
    // letters "AC".
    for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
        const std::string p(prefix);
        if (name.size() > p.size() && StartsWith(name, prefix) &&
            std::all_of(name.begin() + static_cast<long>(p.size()), name.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
            return true;
    }
    return false;
}

// Names in a natural order: the letters, then the number by its value.
bool NaturalLess(const std::string& a, const std::string& b) {
    const auto split = [](const std::string& s) {
        size_t i = s.size();
        while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1])) != 0) --i;
        const std::string digits = s.substr(i);
        // "ttyS10" becomes ("ttyS", 10) and sorts after ("ttyS", 2). Cutting to nine digits keeps
        // std::stol within a 32-bit long; a name without digits gets -1 and precedes number 0.
        return std::make_pair(s.substr(0, i), digits.empty() ? -1L : std::stol(digits.substr(0, 9)));
    };
    return split(a) < split(b);
}

// A built-in port is offered when the kernel found a UART behind it (type not 0) and the
// device sits on a bus; the 8250 driver makes ttyS0..ttyS31 whether or not there is one.
bool HasHardware(const SerialDeviceRoots& roots, const std::string& name) {
    std::error_code ec;
    const fs::path cls = fs::path(roots.sys) / "class/tty" / name;
    if (!StartsWith(name, "ttyS")) return true;
    if (!fs::exists(cls / "device", ec)) return false;
    const std::string type = FirstLine(cls / "type");
    // An unreadable type counts as present; only an explicit "0" rejects the port.
    return type.empty() || type != "0";
}

// udev's properties of the device (major:minor from /sys), "E:KEY=value" lines.
std::map<std::string, std::string> UdevProperties(const SerialDeviceRoots& roots, const std::string& name) {
    std::map<std::string, std::string> props;
    const std::string dev = FirstLine(fs::path(roots.sys) / "class/tty" / name / "dev");
    if (dev.empty()) return props;
    // For a device number of 188:0 the file is "c188:0".
    std::ifstream in(fs::path(roots.udevData) / ("c" + dev));
    std::string line;
    while (std::getline(in, line)) {
        if (!StartsWith(line, "E:")) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // In "E:ID_MODEL=FT232R" the "=" is at 10, so the key is the 8 characters from 2. Further
        // "=" signs stay in the value.
        props[line.substr(2, eq - 2)] = line.substr(eq + 1);
    }
    return props;
}

std::string Unescaped(std::string s) {
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

// What the kernel and udev say of a device, in one line.
std::string Describe(const SerialDeviceRoots& roots, const std::string& name) {
    const std::map<std::string, std::string> props = UdevProperties(roots, name);
    const auto value = [&props](const char* key) {
        const auto it = props.find(key);
        return it != props.end() ? it->second : std::string();
    };
    std::string vendor = value("ID_VENDOR_FROM_DATABASE");
    // udev writes spaces as underscores in this property, so it is only the fallback for the data
    // base name.
    if (vendor.empty()) vendor = Unescaped(value("ID_VENDOR"));
    std::string model = value("ID_MODEL_FROM_DATABASE");
    if (model.empty()) model = Unescaped(value("ID_MODEL"));
    std::string text = vendor;
    if (!model.empty()) text += (text.empty() ? "" : " ") + model;
    const std::string serial = value("ID_SERIAL_SHORT");
    if (!serial.empty()) text += (text.empty() ? "Nr. " : ", Nr. ") + serial;
    std::error_code ec;
    // The link's last component is the driver's name; without a link the text goes without it.
    const fs::path driver = fs::read_symlink(fs::path(roots.sys) / "class/tty" / name / "device/driver", ec);
    if (!ec && !driver.filename().empty()) {
        const std::string d = driver.filename().string();
        text += text.empty() ? d : " (" + d + ")";
    }
    return text;
}

}  // namespace

std::vector<SerialDevice> ListSerialDevices(const SerialDeviceRoots& roots) {
    std::vector<SerialDevice> stable;
    std::vector<SerialDevice> kernel;
    std::error_code ec;
    for (fs::directory_iterator it(roots.dev, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsSerialName(name) || !HasHardware(roots, name)) continue;
        kernel.push_back(SerialDevice{it->path().string(), name, Describe(roots, name), false});
    }
    ec.clear();
    for (fs::directory_iterator it(fs::path(roots.dev) / "serial/by-id", ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, because `ec` is the loop's condition: an entry that is no link is
        // skipped and the scan goes on.
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        if (linkError) continue;
        // A target such as "../../ttyUSB0" needs no resolving, since only its last part is used.
        const std::string name = target.filename().string();
        stable.push_back(SerialDevice{it->path().string(), name, Describe(roots, name), true});
    }
    const auto byPath = [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; };
    const auto byName = [](const SerialDevice& a, const SerialDevice& b) { return NaturalLess(a.name, b.name); };
    std::sort(stable.begin(), stable.end(), byPath);
    std::sort(kernel.begin(), kernel.end(), byName);
    stable.insert(stable.end(), kernel.begin(), kernel.end());
    return stable;
}
