// termios2 lives in the kernel's own headers, which clash with the C
// library's <termios.h>: this file includes only them.
#include "posix/port_speed.hpp"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace vorlinth_serial::detail {

bool set_port_speed(int port, std::uint32_t baud_rate) {
    termios2 modes{};
    if (::ioctl(port, TCGETS2, &modes) < 0) return false;
    modes.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    modes.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    modes.c_ispeed = baud_rate;
    modes.c_ospeed = baud_rate;
    return ::ioctl(port, TCSETS2, &modes) == 0;
}

bool read_port_speed(int port, std::uint32_t& baud_rate) {
    termios2 modes{};
    if (::ioctl(port, TCGETS2, &modes) < 0) return false;
    baud_rate = modes.c_ospeed;
    return true;
}

}  // namespace vorlinth_serial::detail
