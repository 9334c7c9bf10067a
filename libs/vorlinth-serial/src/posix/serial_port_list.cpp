#include "vorlinth_serial/serial_port_list.hpp"

#include <algorithm>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_serial {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameMaxBytes = 260;
// A sysfs attribute is at most a page; the text is cut later.
constexpr std::uint64_t kAttributeMaxBytes = 4096;
// A USB serial port's tty sits a few levels below its USB device.
constexpr int kUsbDeviceSearchDepth = 4;

std::optional<std::string> read_attribute(const fs::path& file) {
    auto text = vorlinth_domain::read_regular_file(file, kAttributeMaxBytes);
    if (!text) return std::nullopt;
    return std::move(*text);
}

std::optional<std::string> device_text(const fs::path& file) {
    const auto raw = read_attribute(file);
    return raw ? serial_device_text(*raw) : std::nullopt;
}

std::optional<std::uint16_t> usb_id(const fs::path& file) {
    const auto raw = read_attribute(file);
    return raw ? parse_usb_id(*raw) : std::nullopt;
}

std::string subsystem_of(const fs::path& device) {
    std::error_code ignored;
    const auto target = fs::read_symlink(device / "subsystem", ignored);
    return ignored ? std::string() : target.filename().string();
}

bool acceptable_name(std::string_view name) {
    return !name.empty() && name.size() <= kNameMaxBytes && !vorlinth_domain::has_control(name);
}

SerialPortInfo describe_port(const fs::path& entry, const fs::path& device_root) {
    SerialPortInfo port;
    port.name = (device_root / entry.filename()).string();
    std::error_code error;
    const fs::path device = fs::canonical(entry / "device", error);
    if (error) return port;
    fs::path usb = device;
    for (int level = 0; level <= kUsbDeviceSearchDepth && !usb.empty() && usb != usb.root_path(); ++level) {
        if (fs::exists(usb / "idVendor", error)) {
            port.kind = SerialPortKind::Usb;
            port.usb_vendor_id = usb_id(usb / "idVendor");
            port.usb_product_id = usb_id(usb / "idProduct");
            port.serial_number = device_text(usb / "serial");
            port.manufacturer = device_text(usb / "manufacturer");
            port.product = device_text(usb / "product");
            return port;
        }
        usb = usb.parent_path();
    }
    const std::string subsystem = subsystem_of(device);
    if (subsystem == "pci") port.kind = SerialPortKind::Pci;
    if (subsystem == "bluetooth") port.kind = SerialPortKind::Bluetooth;
    return port;
}

}  // namespace

std::string_view serial_port_kind_name(SerialPortKind kind) {
    switch (kind) {
        case SerialPortKind::Usb:
            return "Usb";
        case SerialPortKind::Pci:
            return "Pci";
        case SerialPortKind::Bluetooth:
            return "Bluetooth";
        case SerialPortKind::Unknown:
            break;
    }
    return "Unknown";
}

std::expected<std::vector<SerialPortInfo>, SerialError> available_serial_ports(const fs::path& sysfs_root,
                                                                               const fs::path& device_root) {
    const fs::path tty_class = sysfs_root / "class" / "tty";
    std::error_code error;
    fs::directory_iterator it(tty_class, error);
    std::vector<SerialPortInfo> ports;
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        // Virtual and pseudo terminals sit on no device.
        std::error_code ignored;
        if (!acceptable_name((device_root / it->path().filename()).string()) ||
            !fs::exists(it->path() / "device", ignored))
            continue;
        ports.push_back(describe_port(it->path(), device_root));
    }
    if (error)
        return std::unexpected(SerialError::port(
            {SerialPortError::Kind::Io, "cannot list " + tty_class.string() + ": " + error.message()}));
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return ports;
}

}  // namespace vorlinth_serial
