/*
 * Lists the serial ports and connects the console to one of them. A session passes through fixed
 * steps: the settings are checked, the port is opened on the runtime, a notice goes to standard
 * error, and relay takes over the port and the console until the session ends. Library errors
 * become command errors through serial_failure, and a cancelled relay counts as success.
 */
#include "run/serial_runners.hpp"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>

#include "run/console_terminal/console_streams.hpp"
#include "run/console_terminal/escape_key_input.hpp"
#include "run/console_terminal/run_to_end.hpp"
#include "vorlinth_serial/serial_port_list.hpp"
#include "vorlinth_serial/serial_session.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_serial::SerialError;

CommandError serial_failure(const SerialError& error) {
    return CommandError(error.message());
}

std::string port_line(const vorlinth_serial::SerialPortInfo& port) {
    std::string ids;
    // Printed only when both ids are known, with a leading space to part them from the kind:
    // 0x1a2b and 0x3c give " 1a2b:003c".
    if (port.usb_vendor_id && port.usb_product_id)
        ids = fmt::format(" {:04x}:{:04x}", *port.usb_vendor_id, *port.usb_product_id);
    // The product wins over the manufacturer, and "-" keeps the last column filled when neither is
    // known. The expression yields a temporary string, whose life the const reference extends to
    // the end of the function.
    const std::string& description = port.product ? *port.product : port.manufacturer ? *port.manufacturer : "-";
    return fmt::format("{}\t{}{}\t{}\n", port.name, vorlinth_serial::serial_port_kind_name(port.kind), ids,
                       description);
}

// The value lists of the command line follow the serial library's own order.
vorlinth_serial::SerialSettings settings_of(const Serial& command) {
    vorlinth_serial::SerialSettings settings;
    settings.port_name = command.port;
    settings.baud_rate = command.baud;
    settings.data_bits = static_cast<vorlinth_serial::DataBits>(command.data_bits);
    settings.parity = static_cast<vorlinth_serial::Parity>(command.parity);
    settings.stop_bits = static_cast<vorlinth_serial::StopBits>(command.stop_bits);
    settings.flow_control = static_cast<vorlinth_serial::FlowControl>(command.flow_control);
    settings.dtr_on_open = command.dtr_on_open;
    settings.open_timeout_ms = command.open_timeout_ms;
    return settings;
}

// From the open port to the console put back.
std::expected<void, CommandError> relay(vorlinth_ssh::Runtime& runtime, vorlinth_domain::UniqueFd port) {
    // Held in a local for the whole relay, as the console must stay raw while input and output
    // run.
    auto raw = enter_raw_console();
    if (!raw) return std::unexpected(CommandError(raw.error()));
    ConsoleInput console(runtime.io().get_executor());
    // The end of the keyboard input leaves the port open: the session ends
    // with the port or with Ctrl+].
    EndlessInput input(console);
    RecordingStdout output;
    auto ended = run_to_end(runtime, vorlinth_serial::relay_serial_session(std::move(port), input, output, {}));
    // Cancellation is an ordinary way to end a session, so it falls through to success; every
    // other error is reported.
    if (!ended && ended.error().kind() != SerialError::Kind::Cancelled)
        return std::unexpected(serial_failure(ended.error()));
    return {};
}

}  // namespace

CommandResult run_serial_ports(const RunContext&, const SerialPorts&) {
    const char* root = std::getenv("VORLINTH_SYSFS_ROOT");
    // An empty variable counts as unset, so the listing then still reads "/sys".
    auto ports = vorlinth_serial::available_serial_ports(root != nullptr && *root != '\0' ? root : "/sys");
    if (!ports) return std::unexpected(serial_failure(ports.error()));
    for (const auto& port : *ports)
        std::fputs(port_line(port).c_str(), stdout);
    return {};
}

CommandResult run_serial(const RunContext&, const Serial& command) {
    const auto settings = settings_of(command);
    // Checked here as well, so that nothing at all happens to a port with
    // settings out of bounds.
    if (!vorlinth_serial::serial_settings_valid(settings))
        return std::unexpected(
            serial_failure(SerialError::invalid_settings(std::string(vorlinth_serial::kSerialSettingsOutOfBounds))));
    // Declared before the port, so it is destroyed after it. Opening and relaying both run on this
    // one runtime.
    vorlinth_ssh::Runtime runtime;
    auto port = run_to_end(
        runtime, vorlinth_serial::open_serial_session_port(settings, runtime.blocking_pool().get_executor(), {}));
    if (!port) return std::unexpected(serial_failure(port.error()));
    fmt::print(stderr, "Serial {} at {} baud connected; press Ctrl+] to disconnect\n", settings.port_name,
               settings.baud_rate);
    // Flushed before relay switches the console to raw mode, so the notice with the way out is
    // visible first.
    std::fflush(stderr);
    // The port is moved in, so relay owns it from here on.
    auto ended = relay(runtime, std::move(*port));
    if (!ended) return std::unexpected(ended.error());
    spdlog::info("Serial session ended exit_code=0");
    return {};
}

}  // namespace vorlinth_cli
