#pragma once

#include <cstdint>

namespace vorlinth_serial::detail {

// Sets both speeds of a tty to any rate through termios2; false with errno
// set when the driver refuses.
bool set_port_speed(int port, std::uint32_t baud_rate);
// The output speed, or none (errno set).
bool read_port_speed(int port, std::uint32_t& baud_rate);

}  // namespace vorlinth_serial::detail
