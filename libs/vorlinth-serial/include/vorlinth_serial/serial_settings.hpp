#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_serial {

enum class DataBits : std::uint8_t { Five, Six, Seven, Eight };
enum class Parity : std::uint8_t { None, Odd, Even };
enum class StopBits : std::uint8_t { One, Two };
enum class FlowControl : std::uint8_t { None, Software, Hardware };

// How a serial port is opened and set up.
struct SerialSettings {
    std::string port_name;  // a device path: "/dev/ttyUSB0"
    std::uint32_t baud_rate = 115200;
    DataBits data_bits = DataBits::Eight;
    Parity parity = Parity::None;
    StopBits stop_bits = StopBits::One;
    FlowControl flow_control = FlowControl::None;
    // Raise (true) or drop (false) DTR once open; none leaves it as it is.
    std::optional<bool> dtr_on_open;
    std::uint64_t open_timeout_ms = 5000;
};

// The text of every InvalidSettings error a session raises.
inline constexpr std::string_view kSerialSettingsOutOfBounds =
    "port name, baud rate, or open timeout is outside the supported bounds";

// The port name, baud rate and open timeout lie within their bounds.
bool serial_settings_valid(const SerialSettings& settings);

}  // namespace vorlinth_serial
