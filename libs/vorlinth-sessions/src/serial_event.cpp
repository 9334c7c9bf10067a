#include "vorlinth_sessions/serial_event.hpp"

namespace vorlinth_sessions {

namespace {

SerialEvent serial_output_event(std::vector<std::byte> bytes, Permit permit) {
    return serial_events::Output{std::move(bytes), std::move(permit)};
}

}  // namespace

void send_serial_event(const SerialEventSender& events, GuiContext* gui, SerialEvent event) {
    if (!events.try_send(std::move(event))) return;
    if (gui) gui->request_repaint();
}

std::unique_ptr<SerialOutputSink> new_serial_output_sink(SerialEventSender events, std::shared_ptr<GuiContext> gui,
                                                         vorlinth_ssh::CancellationToken cancel) {
    return std::make_unique<SerialOutputSink>(std::move(events), std::move(gui), std::move(cancel),
                                              &serial_output_event);
}

}  // namespace vorlinth_sessions
