// The serial ports as the desktop lists them, from what the system reports.
#include "vorlinth_desktop/serial/serial_ports.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_desktop {
namespace {

using vorlinth_serial::SerialPortInfo;
using vorlinth_serial::SerialPortKind;

// The kind tells apart ports that share a name, which lets a test see which duplicate was kept.
SerialPortInfo listed_port(std::string name, SerialPortKind kind = SerialPortKind::Unknown) {
    SerialPortInfo port;
    port.name = std::move(name);
    port.kind = kind;
    return port;
}

std::vector<std::string> listed_names(const std::vector<SerialPortInfo>& ports) {
    std::vector<std::string> names;
    for (const auto& port : ports)
        names.push_back(port.name);
    return names;
}

// The order is by characters, not by number, so COM10 comes before COM2. Sorting ignores case but
// duplicates are judged with it, so COM3 and com3 both stay. Two equal names need not be
// neighbours after such a sort, so comparing neighbours alone could miss one.
TEST(SerialPortsTest, SortsAsTextIgnoringAsciiCaseAndKeepsTheFirstOfAName) {
    const auto ports = listable_serial_ports({listed_port("COM2"), listed_port("COM3", SerialPortKind::Usb),
                                              listed_port("com3"), listed_port("COM10"), listed_port("COM1"),
                                              listed_port("COM3", SerialPortKind::Pci), listed_port("COM")});
    EXPECT_EQ(listed_names(ports), (std::vector<std::string>{"COM", "COM1", "COM10", "COM2", "COM3", "com3"}));
    // The first COM3 the system reported stays, also where the sort put com3
    // between the two; com3 is another port.
    EXPECT_EQ(ports[4].kind, SerialPortKind::Usb);
}

// 260 characters is the longest name listed; one more leaves the port out. A control character
// also drops the whole port instead of being removed from its name. C2 85 is the UTF-8 form of the
// control character U+0085, and the literal is split because the 5 would otherwise be read as part
// of the hex escape.
TEST(SerialPortsTest, LeavesOutNamesThatCannotBeShownOrStored) {
    const std::string longest(260, 'p');
    const auto ports =
        listable_serial_ports({listed_port(""), listed_port("   "), listed_port("COM\t4"),
                               listed_port("COM\xC2\x85"
                                           "5"),
                               listed_port(longest + "p"), listed_port(longest), listed_port("/dev/ttyS0")});
    EXPECT_EQ(listed_names(ports), (std::vector<std::string>{"/dev/ttyS0", longest}));
}

// These texts are repaired, and the port stays: cut to 128 characters, blank turned into no value,
// control characters removed.
TEST(SerialPortsTest, CleansUsbTexts) {
    SerialPortInfo usb = listed_port("/dev/ttyUSB0", SerialPortKind::Usb);
    usb.product = std::string(200, 'x');
    usb.manufacturer = "    ";
    usb.serial_number =
        "A\x01"
        "B";
    const auto ports = listable_serial_ports({usb});
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].product, std::string(128, 'x'));
    EXPECT_EQ(ports[0].manufacturer, std::nullopt);
    EXPECT_EQ(ports[0].serial_number, "AB");
}

}  // namespace
}  // namespace vorlinth_desktop
