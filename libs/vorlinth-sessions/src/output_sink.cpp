/*
 * Builds the sink that turns terminal output into PacedOutput events; the permit moves into the
 * event with its bytes, so both pass to the event's owner together.
 */
#include "vorlinth_sessions/output_sink.hpp"

namespace vorlinth_sessions {
namespace {

SessionEvent paced_output(std::vector<std::byte> bytes, Permit permit) {
    return session_events::PacedOutput{std::move(bytes), std::move(permit)};
}

}  // namespace

std::unique_ptr<TerminalOutputSink> new_terminal_output_sink(SessionEventSender events, std::shared_ptr<GuiContext> gui,
                                                             vorlinth_ssh::CancellationToken cancel) {
    return std::make_unique<TerminalOutputSink>(std::move(events), std::move(gui), std::move(cancel), &paced_output);
}

}  // namespace vorlinth_sessions
