/*
 * Recognises shell commands and their end from the terminal screen alone. An Enter in the input
 * makes the text after the prompt on the cursor's line the pending command. Later calls report it
 * as finished once output has come, gone quiet and left a prompt-like line at the cursor. Both
 * steps work on a slot the caller owns, which holds one command at a time.
 */
#include "vorlinth_triggers/command_tracking.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_triggers {

namespace {

// A logical line spans at most this many rows above the cursor's.
constexpr std::uint16_t kCommandLineRowsAbove = 16;
constexpr auto kCommandQuietTime = std::chrono::milliseconds(800);

// The cursor's logical line from its first column up to the cursor.
std::string cursor_line_text(const PromptScreen& screen) {
    const ScreenSpot cursor = screen.cursor();
    std::uint16_t first = cursor.row;
    // A row that wraps continues into the one below, so the walk climbs while the row above wraps.
    // Testing `first > 0` before `first - 1` keeps it from asking for a row above the top.
    for (std::uint16_t up = 0; up < kCommandLineRowsAbove && first > 0 && screen.row_wraps(first - 1); ++up)
        --first;
    return screen.text_before(first, cursor);
}

bool is_drive_prompt(std::string_view text) {
    return text.size() >= 3 && vorlinth_domain::is_ascii_letter(text[0]) && text[1] == ':' && text[2] == '\\' &&
           text.find('>') != std::string_view::npos;
}

// The earliest mark wins, so marks inside the command survive: "user@host:~$ echo a > b" gives
// "echo a > b". Text without a mark comes back whole.
std::string_view text_after_prompt_mark(std::string_view text) {
    if (is_drive_prompt(text)) return text.substr(text.find('>') + 1);
    static constexpr std::array<std::string_view, 6> kMarks = {"$ ", "# ", "> ", "% ", "❯ ", "➜ "};
    std::size_t earliest_end = std::string_view::npos;
    for (const std::string_view mark : kMarks) {
        const std::size_t at = text.find(mark);
        if (at != std::string_view::npos) earliest_end = std::min(earliest_end, at + mark.size());
    }
    return earliest_end == std::string_view::npos ? text : text.substr(earliest_end);
}

// The first `limit` characters (code points) of well-formed or lossy text.
std::string_view command_first_chars(std::string_view text, std::size_t limit) {
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < text.size() && count < limit; ++count)
        pos += vorlinth_domain::next_utf8(text, pos).length;
    return text.substr(0, pos);
}

std::string_view command_trim_start(std::string_view text) {
    const std::string_view both = vorlinth_domain::trim_ws(text);
    // An empty result need not point into `text`, so it leaves before the pointer subtraction.
    if (both.empty()) return {};
    return text.substr(static_cast<std::size_t>(both.data() - text.data()));
}

std::string_view command_trim_end(std::string_view text) {
    const std::string_view both = vorlinth_domain::trim_ws(text);
    if (both.empty()) return {};
    return text.substr(0, static_cast<std::size_t>(both.data() - text.data()) + both.size());
}

bool ends_with_prompt_sign(std::string_view line) {
    static constexpr std::array<std::string_view, 7> kSigns = {"#", "$", "%", ">", "]", "❯", "➜"};
    return std::ranges::any_of(kSigns, [&](std::string_view sign) { return line.ends_with(sign); });
}

}  // namespace

void capture_prompt_command(std::optional<PendingCommand>& slot, std::span<const std::byte> input,
                            const PromptScreen& screen, Instant now) {
    // A filled slot stays as it is, so Enter pressed while a command runs, say to answer its
    // question, does not replace it.
    if (slot || screen.alternate_screen()) return;
    if (std::ranges::find(input, std::byte{0x0d}) == input.end()) return;
    const std::string line = cursor_line_text(screen);
    // The marks are looked for before the line's end is trimmed: Enter at an
    // empty prompt ("user@host:~$ ") starts no command, instead of one named
    // after the prompt itself.
    const std::string_view command = vorlinth_domain::trim_ws(text_after_prompt_mark(command_trim_start(line)));
    const std::string_view kept = command_first_chars(command, kCommandMaxChars);
    if (kept.empty()) return;
    slot = PendingCommand{.started = now, .text = std::string(kept)};
}

std::optional<FinishedCommand> detect_finished_commands(EngineSession& session, Instant now) {
    if (session.pending_command == nullptr) return std::nullopt;
    std::optional<PendingCommand>& pending = *session.pending_command;
    // A lost connection drops the command, so output of a later connection cannot finish it.
    if (session.state != ConnectionState::Connected) {
        pending.reset();
        return std::nullopt;
    }
    if (!pending || !session.last_output || *session.last_output <= pending->started) return std::nullopt;
    // With the last output at 10.0 s, a call at 10.7 s still waits and one at 10.8 s goes on.
    if (now < *session.last_output || now - *session.last_output < kCommandQuietTime) return std::nullopt;
    if (session.screen == nullptr || session.screen->alternate_screen()) return std::nullopt;
    const std::string line = cursor_line_text(*session.screen);
    if (!ends_with_prompt_sign(command_trim_end(line))) return std::nullopt;
    // Time counts to the last output, not to `now`, which leaves out the quiet wait: started at
    // 5.0 s, last output at 9.2 s, the span is 4.2 s.
    FinishedCommand finished{.command = std::move(pending->text),
                             .seconds = whole_seconds_between(pending->started, *session.last_output)};
    pending.reset();
    return finished;
}

}  // namespace vorlinth_triggers
