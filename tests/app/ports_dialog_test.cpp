// The serial devices of a machine, read from folders laid out as /dev, /sys and udev's data
// base lay them out, and the dialog that maps COM1..COM4 to them in VEXO.INI.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ports_dialog.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "platform/platform.h"
#include "platform/serial_devices.h"
#include "tests/support/window_test_support.h"

namespace fs = std::filesystem;

namespace {

// A machine with two built-in ports (one without a UART), an FTDI adapter with its stable
// name, two modems and a console that is no serial port.
class SerialMachine : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vexo-ports-XXXXXX";
        root_ = mkdtemp(tmpl);
        roots_ = SerialDeviceRoots{root_ + "/dev", root_ + "/sys", root_ + "/udev"};
        for (const char* d : {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM10", "ttyACM2", "tty1", "ttyS"}) Touch("dev/" + std::string(d));
        fs::create_directories(root_ + "/dev/serial/by-id");
        fs::create_symlink("../../ttyUSB0", root_ + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600-if00-port0");
        Write("sys/class/tty/ttyS0/type", "4\n");
        fs::create_directories(root_ + "/sys/class/tty/ttyS0/device");
        Write("sys/class/tty/ttyS1/type", "0\n");  // the driver's port without a UART
        fs::create_directories(root_ + "/sys/class/tty/ttyS1/device");
        fs::create_directories(root_ + "/sys/class/tty/ttyUSB0/device");
        fs::create_directories(root_ + "/sys/bus/usb-serial/drivers/ftdi_sio");
        fs::create_symlink(root_ + "/sys/bus/usb-serial/drivers/ftdi_sio", root_ + "/sys/class/tty/ttyUSB0/device/driver");
        Write("sys/class/tty/ttyUSB0/dev", "188:0\n");
        Write("udev/c188:0", "I:1234\nE:ID_VENDOR=FTDI\nE:ID_MODEL=FT232R_USB_UART\nE:ID_SERIAL_SHORT=A600\nG:systemd\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Touch(const std::string& rel) { Write(rel, ""); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(root_ + "/" + rel).parent_path());
        std::ofstream(root_ + "/" + rel) << text;
    }

    std::string root_;
    SerialDeviceRoots roots_;
};

TEST_F(SerialMachine, ListsStableNamesThenPortsWithWhatIsKnown) {
    const std::vector<SerialDevice> found = ListSerialDevices(roots_);
    std::vector<std::string> paths;
    for (const SerialDevice& d : found) paths.push_back(d.path.substr(root_.size()));
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600-if00-port0",
                                               "/dev/ttyACM2", "/dev/ttyACM10", "/dev/ttyS0", "/dev/ttyUSB0"}));
    ASSERT_EQ(found.size(), 5u);
    EXPECT_TRUE(found[0].stableName);
    EXPECT_EQ(found[0].name, "ttyUSB0");
    EXPECT_EQ(found[0].description, "FTDI FT232R USB UART, Nr. A600 (ftdi_sio)");
    EXPECT_EQ(found[4].description, found[0].description);
    EXPECT_EQ(found[1].description, "");  // nothing known of the modem
    EXPECT_FALSE(found[3].stableName);
}

TEST_F(SerialMachine, MissingFoldersGiveNothing) {
    EXPECT_TRUE(ListSerialDevices(SerialDeviceRoots{root_ + "/none", root_ + "/none", root_ + "/none"}).empty());
    // Without /sys and udev the USB devices are still there, without a description.
    const std::vector<SerialDevice> bare = ListSerialDevices(SerialDeviceRoots{root_ + "/dev", root_ + "/none", root_ + "/none"});
    ASSERT_EQ(bare.size(), 4u);  // ttyS0 has no device behind it now
    EXPECT_EQ(bare[3].path, root_ + "/dev/ttyUSB0");
    EXPECT_EQ(bare[3].description, "");
}

class PortsDialogTest : public SerialMachine {
protected:
    static void SetUpTestSuite() { InitTestPlatform("ports_dialog_test"); }
    void SetUp() override {
        SerialMachine::SetUp();
        InitSettingsPaths(root_ + "/vexo");
        std::ofstream(g_settingsPath) << "[Vexo]\nCom=-10\n[Ports]\nCOM3=/dev/ttyS9\nCOM4=/dev/gone\n";
        SetSerialDeviceRoots(roots_);
        g_link = DeviceLink{};
    }
    void TearDown() override {
        if (dlg_ != nullptr && IsWindow(dlg_)) DestroyWindow(dlg_);
        ProcessPendingMessages();
        SetSerialDeviceRoots(SerialDeviceRoots{});
        SerialMachine::TearDown();
    }
    std::string Port(const char* key) { return GetPrivateProfileText("Ports", key, "-", g_settingsPath); }

    HWND dlg_ = nullptr;
};

TEST_F(PortsDialogTest, ChoicesAreWrittenIntoThePortsSection) {
    dlg_ = OpenShownDialog("PORTTREE", PORT_PROC);
    ASSERT_NE(dlg_, nullptr);
    EXPECT_EQ(SendDlgItemMessage(dlg_, 3511, CB_GETCOUNT, 0, 0), 6);  // "Standard" and five devices
    EXPECT_EQ(GetDlgItemString(dlg_, 3511), "Standard   /dev/ttyS0");
    EXPECT_EQ(GetDlgItemString(dlg_, 3514), "/dev/gone");  // kept although it is not there now
    EXPECT_EQ(GetDlgItemString(dlg_, 3515), "5 serielle Ger\xE4te gefunden.");

    SendDlgItemMessage(dlg_, 3511, CB_SETCURSEL, 1, 0);          // the adapter's stable name
    SetDlgItemText(dlg_, 3512, "  /dev/ttyAMA0");                 // typed
    SendDlgItemMessage(dlg_, 3513, CB_SETCURSEL, 0, 0);          // back to the standard
    SendMessage(dlg_, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(Port("COM1"), root_ + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600-if00-port0");
    EXPECT_EQ(Port("COM2"), "/dev/ttyAMA0");
    EXPECT_EQ(Port("COM3"), "-");
    EXPECT_EQ(Port("COM4"), "/dev/gone");
    EXPECT_EQ(ReadSetting("Com", 0), -10);  // the rest of the file stays

    // Opened again, the boxes show the choices; Cancel writes nothing.
    DestroyWindow(dlg_);
    dlg_ = OpenShownDialog("PORTTREE", PORT_PROC);
    EXPECT_EQ(SendDlgItemMessage(dlg_, 3511, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(GetDlgItemString(dlg_, 3512), "/dev/ttyAMA0");
    SendDlgItemMessage(dlg_, 3511, CB_SETCURSEL, 0, 0);
    SendMessage(dlg_, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(Port("COM1"), root_ + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600-if00-port0");
}

TEST_F(PortsDialogTest, HelpShowsItsTopic) {
    dlg_ = OpenShownDialog("PORTTREE", PORT_PROC);
    SendMessage(dlg_, WM_COMMAND, CommandWParam(998, BN_CLICKED), 0);
    EXPECT_NE(std::string(CurrentHelpTopic()).find("750.html"), std::string::npos) << CurrentHelpTopic();
}

}  // namespace
