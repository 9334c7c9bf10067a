#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_serial/serial_error.hpp"
#include "vorlinth_serial/serial_settings.hpp"

namespace vorlinth_serial {

// Opens the port without waiting for a carrier and without making it this
// program's controlling terminal, takes it for this program alone where the
// driver allows, and sets it up raw with the settings' line format, speed
// (any rate the driver takes), flow control and DTR. The descriptor is
// non-blocking. Blocking only as long as the driver's open is.
std::expected<vorlinth_domain::UniqueFd, SerialPortError> open_serial_port(const SerialSettings& settings);

// The port's current output speed in bits per second.
std::expected<std::uint32_t, SerialPortError> serial_port_baud_rate(int port);

// The serial ports of the machine, as device paths under `device_root`:
// every entry of the tty class folder that sits on a device. Sorted.
std::vector<std::string> list_serial_ports(const std::filesystem::path& tty_class_root = "/sys/class/tty",
                                           const std::filesystem::path& device_root = "/dev");

}  // namespace vorlinth_serial
