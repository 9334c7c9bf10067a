// The serial console's share of each frame.
#include "vorlinth_sessions/serial_pump.hpp"

#include <string_view>

#include "vorlinth_sessions/session_drain.hpp"

namespace vorlinth_sessions {
namespace {

constexpr std::string_view kSerialOpeningLine = "\x1b[90mOpening serial port\xe2\x80\xa6\x1b[0m\r\n";
constexpr std::string_view kSerialConnectedLine = "\x1b[90mSerial connected.\x1b[0m\r\n";
constexpr std::string_view kSerialClosedLine = "\r\n\x1b[90m[Serial session closed.]\x1b[0m\r\n";

}  // namespace

DrainedSerialEvents drain_serial_events(SerialEventReceiver& events) {
    DrainedSerialEvents drained;
    std::size_t output = 0;
    while (drained.events.size() < drain_event_limit) {
        auto event = events.try_receive();
        if (!event) return drained;
        if (const auto* bytes = std::get_if<serial_events::Output>(&*event)) output += bytes->bytes.size();
        drained.events.push_back(std::move(*event));
        if (output > drain_output_limit) break;
    }
    drained.stopped_at_limit = true;
    return drained;
}

SerialPumpOutcome pump_serial_console(SerialConsole& console) {
    SerialPumpOutcome outcome;
    if (!console.events) return outcome;
    auto drained = drain_serial_events(*console.events);
    outcome.more_pending = drained.stopped_at_limit;
    const auto write = [&](std::string_view text) {
        if (console.screen) console.screen->feed(text);
    };
    for (auto& event : drained.events) {
        if (std::holds_alternative<serial_events::Connecting>(event)) {
            write(kSerialOpeningLine);
        } else if (std::holds_alternative<serial_events::Connected>(event)) {
            write(kSerialConnectedLine);
        } else if (const auto* output = std::get_if<serial_events::Output>(&event)) {
            write({reinterpret_cast<const char*>(output->bytes.data()), output->bytes.size()});
        } else if (std::holds_alternative<serial_events::Closed>(event)) {
            write(kSerialClosedLine);
            console.disconnect();
        } else if (const auto* failed = std::get_if<serial_events::Failed>(&event)) {
            const std::string& text = failed->failure.user_text;
            write("\r\n\x1b[91mError: " + text + "\x1b[0m\r\n");
            outcome.error = text;
            console.disconnect();
        }
    }
    return outcome;
}

}  // namespace vorlinth_sessions
