// Feeds arbitrary bytes, as a USB device may report them, to the readings of
// a serial port's attribute files, and checks that a text is never longer
// than 128 bytes, is valid UTF-8 without control characters or padding, and
// that an id reads back from its own hexadecimal form.
#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_serial/serial_port_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    if (const auto text = vorlinth_serial::serial_device_text(raw)) {
        if (text->empty() || text->size() > 128) __builtin_trap();
        if (!vorlinth_domain::is_valid_utf8(*text) || vorlinth_domain::has_control(*text)) __builtin_trap();
        if (vorlinth_domain::trim_ws(*text).size() != text->size()) __builtin_trap();
        if (vorlinth_serial::serial_device_text(*text) != text) __builtin_trap();
    }
    if (const auto id = vorlinth_serial::parse_usb_id(raw)) {
        if (vorlinth_serial::parse_usb_id(fmt::format("{:04x}\n", *id)) != id) __builtin_trap();
    }
    return 0;
}
