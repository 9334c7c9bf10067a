#pragma once

#include <expected>
#include <string_view>
#include <vector>

#include "vorlinth_serial/serial_error.hpp"
#include "vorlinth_serial/serial_port_list.hpp"

namespace vorlinth_desktop {

// Names compared after ASCII lower-casing, byte by byte; a prefix first.
bool port_name_less(std::string_view a, std::string_view b);

// The ports as the serial console and the connect panel offer them: names
// that are blank, over 260 bytes or hold a control character left out,
// device texts cleaned, sorted by `port_name_less` (ties keep their order)
// and a name listed twice byte for byte kept once, the first.
std::vector<vorlinth_serial::SerialPortInfo> listable_serial_ports(std::vector<vorlinth_serial::SerialPortInfo> ports);

// The machine's ports in that form; the listing's own error unchanged.
std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError> available_serial_ports();

}  // namespace vorlinth_desktop
