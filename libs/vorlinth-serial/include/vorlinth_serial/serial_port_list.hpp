#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_serial/serial_error.hpp"

namespace vorlinth_serial {

enum class SerialPortKind : std::uint8_t { Usb, Pci, Bluetooth, Unknown };

// "Usb", "Pci", "Bluetooth" or "Unknown".
std::string_view serial_port_kind_name(SerialPortKind kind);

// One port of the machine as the system describes it. The texts come from
// the device: control characters are removed and each is cut to 128 bytes.
struct SerialPortInfo {
    std::string name;  // the device path: "/dev/ttyUSB0"
    SerialPortKind kind = SerialPortKind::Unknown;
    std::optional<std::uint16_t> usb_vendor_id;
    std::optional<std::uint16_t> usb_product_id;
    std::optional<std::string> serial_number;
    std::optional<std::string> manufacturer;
    std::optional<std::string> product;

    friend bool operator==(const SerialPortInfo&, const SerialPortInfo&) = default;
};

// The serial ports under the system folder `sysfs_root` (its "class/tty"
// entries that sit on a device), named under `device_root`, sorted by name.
// USB ports carry the ids and texts of their USB device. A name that is
// empty, over 260 bytes or holds control characters is left out. A tty class
// folder that cannot be read is a Port error.
std::expected<std::vector<SerialPortInfo>, SerialError> available_serial_ports(
    const std::filesystem::path& sysfs_root = "/sys", const std::filesystem::path& device_root = "/dev");

// The readings of a device's attribute files, which a USB device fills from
// its own descriptors: a text without control characters (its line end
// among them), lossy UTF-8, trimmed and cut to whole characters within 128
// bytes, none when nothing is left...
std::optional<std::string> serial_device_text(std::string_view raw);
// ...and a USB id: hexadecimal digits of a 16-bit value, white space around.
std::optional<std::uint16_t> parse_usb_id(std::string_view raw);

}  // namespace vorlinth_serial
