#include "vorlinth_triggers/dispatch.hpp"

#include <algorithm>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_triggers {

FiringTexts firing_texts(std::string_view terminal_title, std::string_view detail, std::string_view condition_label) {
    std::string history = std::string(terminal_title) + std::string(kFiringSeparator) + std::string(condition_label);
    if (detail.empty()) return {.recent = history, .history = history};
    return {.recent = std::string(terminal_title) + std::string(kFiringSeparator) + std::string(detail),
            .history = std::move(history)};
}

std::optional<std::string> rule_send_bytes(const Actions& actions) {
    if (actions.send.empty()) return std::nullopt;
    std::string bytes = actions.send;
    if (actions.send_enter) bytes.push_back('\r');
    return bytes;
}

SendChoice choose_send_terminal(std::span<const SendCandidate> sessions, const vorlinth_domain::Uuid& session_id,
                                const SendTarget& target, std::span<const vorlinth_domain::Host> hosts,
                                vorlinth_i18n::UiLanguage language) {
    const auto* host = target.get_if<SendTarget::Host>();
    if (session_id.is_nil()) {
        // A test run types into no terminal; to a host it says so.
        if (!host) return {};
        return {.kind = SendChoice::Kind::Note,
                .session = 0,
                .note = std::string(vorlinth_i18n::translate(language, kTestTypesNothingNote)),
                .ok = true};
    }
    const auto takes_input = [](const SendCandidate& s) { return s.connected && s.has_input; };
    if (!host) {
        const auto same = std::ranges::find(sessions, session_id, &SendCandidate::session_id);
        if (same == sessions.end() || !takes_input(*same)) return {};
        return {.kind = SendChoice::Kind::Deliver,
                .session = static_cast<std::size_t>(same - sessions.begin()),
                .note = {},
                .ok = true};
    }
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (sessions[i].host_id == host->id && takes_input(sessions[i]))
            return {.kind = SendChoice::Kind::Deliver, .session = i, .note = {}, .ok = true};
    const std::string name = scope_label(Scope{Scope::Host{host->id}}, hosts, {}, language);
    return {.kind = SendChoice::Kind::Note,
            .session = 0,
            .note = vorlinth_i18n::translate_fmt(language, kNoTerminalNote, name),
            .ok = false};
}

std::string script_first_line(std::string_view output) {
    while (!output.empty()) {
        const std::size_t end = output.find('\n');
        std::string_view line = output.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!vorlinth_domain::trim_ws(line).empty()) return std::string(line);
        if (end == std::string_view::npos) break;
        output.remove_prefix(end + 1);
    }
    return {};
}

std::string script_reply_bytes(std::string_view output) {
    std::string bytes;
    bytes.reserve(output.size());
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
        bytes.push_back(output[i] == '\n' ? '\r' : output[i]);
    }
    return bytes;
}

}  // namespace vorlinth_triggers
