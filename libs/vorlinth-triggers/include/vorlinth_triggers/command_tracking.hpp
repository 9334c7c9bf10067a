#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "vorlinth_triggers/engine_session.hpp"
#include "vorlinth_triggers/pending_command.hpp"

namespace vorlinth_triggers {

// Called every time the terminal view sends input to a session: input with
// a carriage return, at a prompt on the primary screen and with no command
// pending, starts a `PendingCommand` of what follows the prompt's mark
// ("$ ", "# ", "> ", "% ", "❯ ", "➜ ", the earliest to end; after the first
// ">" of a "C:\path>" prompt; the whole line without a mark).
void capture_prompt_command(std::optional<PendingCommand>& slot, std::span<const std::byte> input,
                            const PromptScreen& screen, Instant now);

struct FinishedCommand {
    std::string command;
    std::uint64_t seconds = 0;  // from Enter to the last output
    friend bool operator==(const FinishedCommand&, const FinishedCommand&) = default;
};

// Called by the engine for every open session every frame: a pending command
// has finished once 0.8 s passed without output after it and the cursor's
// line ends in a prompt sign ("#", "$", "%", ">", "]", "❯", "➜"). A session
// that is not connected loses its pending command.
std::optional<FinishedCommand> detect_finished_commands(EngineSession& session, Instant now);

}  // namespace vorlinth_triggers
