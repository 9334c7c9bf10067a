#include "vorlinth_sessions/serial_console.hpp"

#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_sessions/serial_baud.hpp"
#include "vorlinth_sessions/serial_worker.hpp"

namespace vorlinth_sessions {

namespace {

std::string serial_text(std::string_view korean) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean));
}

}  // namespace

void SerialConsole::disconnect() {
    if (cancel) cancel->cancel();
    cancel.reset();
    input.reset();
}

std::expected<void, std::string> spawn_serial_terminal(SerialConsole& console, std::string_view port_name,
                                                       std::string_view baud_text, std::size_t scrollback,
                                                       std::shared_ptr<GuiContext> gui, const NativeRuntime* runtime) {
    const auto baud = parse_baud_text(baud_text);
    if (!baud) return std::unexpected(serial_text("시리얼 통신 속도(baud)가 올바르지 않습니다"));
    vorlinth_serial::SerialSettings settings;
    settings.port_name = std::string(port_name);
    settings.baud_rate = *baud;
    settings.open_timeout_ms = 5000;
    if (!vorlinth_domain::validate_serial_settings(settings.port_name, settings.baud_rate,
                                                   settings.open_timeout_ms)) {
        return std::unexpected(serial_text("올바른 시리얼 포트를 고르세요"));
    }
    console.disconnect();
    if (!runtime) return std::unexpected(SessionsError::of(SessionsError::Kind::RuntimeStopped).user_text());
    auto [sender, receiver] = serial_event_channel();
    auto [input_sender, input_receiver] = bounded_queue<InputChunk>(kInputQueueSlots);
    vorlinth_ssh::CancellationToken cancel;
    auto task = runtime->spawn(run_serial_worker(std::move(settings), std::move(gui), cancel,
                                                 std::move(input_receiver), std::move(sender),
                                                 runtime->blocking_executor()));
    if (!task) return std::unexpected(task.error().user_text());
    console.input.emplace(std::move(input_sender));
    console.cancel.emplace(std::move(cancel));
    console.events.emplace(std::move(receiver));
    console.screen.emplace(std::uint16_t{36}, std::uint16_t{120}, scrollback);
    console.open = true;
    return {};
}

}  // namespace vorlinth_sessions
