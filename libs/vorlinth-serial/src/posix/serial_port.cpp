#include "vorlinth_serial/serial_port.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "posix/port_speed.hpp"

namespace vorlinth_serial {

namespace {

using Kind = SerialPortError::Kind;

SerialPortError failure(std::string_view port, std::string_view step, int error_number) {
    Kind kind = Kind::Io;
    switch (error_number) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
            kind = Kind::NoDevice;
            break;
        case EACCES:
        case EPERM:
        case EBUSY:
            kind = Kind::PermissionDenied;
            break;
        case ENOTTY:
        case EINVAL:
            kind = Kind::InvalidInput;
            break;
        default:
            break;
    }
    return {kind,
            fmt::format("{} {}: {}", step, port, std::error_code(error_number, std::generic_category()).message())};
}

tcflag_t character_size(DataBits bits) {
    switch (bits) {
        case DataBits::Five:
            return CS5;
        case DataBits::Six:
            return CS6;
        case DataBits::Seven:
            return CS7;
        case DataBits::Eight:
            return CS8;
    }
    return CS8;
}

void apply_line_format(termios& modes, const SerialSettings& settings) {
    ::cfmakeraw(&modes);
    // A speed set through termios2 before (BOTHER) is one the C library's
    // call refuses; a standard one stands in until the real one is set.
    ::cfsetspeed(&modes, B38400);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    modes.c_cflag |= CLOCAL | CREAD | character_size(settings.data_bits);
    if (settings.parity != Parity::None) modes.c_cflag |= PARENB;
    if (settings.parity == Parity::Odd) modes.c_cflag |= PARODD;
    if (settings.stop_bits == StopBits::Two) modes.c_cflag |= CSTOPB;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (settings.flow_control == FlowControl::Software) modes.c_iflag |= IXON | IXOFF;
    if (settings.flow_control == FlowControl::Hardware) modes.c_cflag |= CRTSCTS;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
}

}  // namespace

std::expected<vorlinth_domain::UniqueFd, SerialPortError> open_serial_port(const SerialSettings& settings) {
    const auto& name = settings.port_name;
    // Non-blocking, so a port without carrier opens at once.
    vorlinth_domain::UniqueFd port(::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!port.valid()) return std::unexpected(failure(name, "cannot open", errno));
    // Another program writing to the same port would garble both sessions.
    ::ioctl(port.get(), TIOCEXCL);

    termios modes{};
    if (::tcgetattr(port.get(), &modes) < 0) return std::unexpected(failure(name, "cannot set up", errno));
    apply_line_format(modes, settings);
    if (::tcsetattr(port.get(), TCSANOW, &modes) < 0) return std::unexpected(failure(name, "cannot set up", errno));
    if (!detail::set_port_speed(port.get(), settings.baud_rate))
        return std::unexpected(failure(name, fmt::format("cannot set {} baud on", settings.baud_rate), errno));

    if (settings.dtr_on_open) {
        int line = TIOCM_DTR;
        // Pseudo terminals and some adapters have no modem lines.
        if (::ioctl(port.get(), *settings.dtr_on_open ? TIOCMBIS : TIOCMBIC, &line) < 0 && errno != ENOTTY &&
            errno != EINVAL)
            return std::unexpected(failure(name, "cannot set DTR on", errno));
    }
    return port;
}

std::expected<std::uint32_t, SerialPortError> serial_port_baud_rate(int port) {
    std::uint32_t baud_rate = 0;
    if (!detail::read_port_speed(port, baud_rate)) return std::unexpected(failure("port", "cannot read", errno));
    return baud_rate;
}

std::vector<std::string> list_serial_ports(const std::filesystem::path& tty_class_root,
                                           const std::filesystem::path& device_root) {
    std::vector<std::string> ports;
    std::error_code error;
    for (std::filesystem::directory_iterator it(tty_class_root, error), end; !error && it != end; it.increment(error)) {
        // Virtual terminals and pseudo terminals sit on no device.
        std::error_code ignored;
        if (!std::filesystem::exists(it->path() / "device", ignored)) continue;
        ports.push_back((device_root / it->path().filename()).string());
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

}  // namespace vorlinth_serial
