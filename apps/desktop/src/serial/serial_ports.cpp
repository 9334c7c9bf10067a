#include "vorlinth_desktop/serial/serial_ports.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {
namespace {

// A serial profile stores at most this many bytes of a port name.
constexpr std::size_t kPortNameMaxBytes = 260;

// Bytes compare unsigned, so that the UTF-8 of a name sorts after ASCII.
unsigned char folded_byte(char c) {
    return static_cast<unsigned char>(vorlinth_domain::ascii_lower(c));
}

bool listable_name(std::string_view name) {
    return !name.empty() && name.size() <= kPortNameMaxBytes && !vorlinth_domain::trim_ws(name).empty() &&
           !vorlinth_domain::has_control(name);
}

void clean_text(std::optional<std::string>& text) {
    if (text) text = vorlinth_serial::serial_device_text(*text);
}

}  // namespace

bool port_name_less(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return folded_byte(x) < folded_byte(y); });
}

std::vector<vorlinth_serial::SerialPortInfo> listable_serial_ports(std::vector<vorlinth_serial::SerialPortInfo> ports) {
    std::erase_if(ports, [](const auto& port) { return !listable_name(port.name); });
    for (auto& port : ports) {
        clean_text(port.serial_number);
        clean_text(port.manufacturer);
        clean_text(port.product);
    }
    std::stable_sort(ports.begin(), ports.end(),
                     [](const auto& a, const auto& b) { return port_name_less(a.name, b.name); });
    // Byte-equal names only: "com3" and "COM3" are two ports. Comparing with
    // the neighbour alone would keep a second "COM3" that the sort left
    // behind a "com3", so every name seen before counts.
    std::set<std::string> seen;
    std::erase_if(ports, [&](const auto& port) { return !seen.insert(port.name).second; });
    return ports;
}

std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError> available_serial_ports() {
    // The console program's switch for a test tree stands in for /sys here too.
    const char* root = std::getenv("VORLINTH_SYSFS_ROOT");
    auto ports = vorlinth_serial::available_serial_ports(root != nullptr && *root != '\0' ? root : "/sys");
    if (!ports) return std::unexpected(std::move(ports).error());
    return listable_serial_ports(std::move(*ports));
}

}  // namespace vorlinth_desktop
