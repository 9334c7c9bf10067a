#include "vorlinth_sessions/session_forwards.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <utility>

#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_ssh/channels/listening_forward.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"
#include "vorlinth_ssh/server_channels/remote_forward.hpp"

namespace vorlinth_sessions {

namespace {

void send_forward_line(const SessionEventSender& events, GuiContext* gui, const std::string& line) {
    const auto bytes = std::as_bytes(std::span(line));
    send_session_event(events, gui, session_events::Output{std::vector<std::byte>(bytes.begin(), bytes.end())});
}

asio::awaitable<std::expected<vorlinth_ssh::ForwardHandle, vorlinth_ssh::SshError>> start_forward_of_kind(
    vorlinth_ssh::Runtime& runtime, const vorlinth_ssh::SshSession& session, vorlinth_ssh::ForwardSpec spec) {
    auto handle = vorlinth_ssh::SshCommandHandle::of(session);
    if (spec.kind == vorlinth_ssh::ForwardKind::Remote)
        co_return co_await vorlinth_ssh::start_remote_forward(runtime, std::move(handle), std::move(spec));
    auto opener = std::make_shared<vorlinth_ssh::SessionChannelOpener>(std::move(handle));
    co_return co_await vorlinth_ssh::start_listening_forward(runtime, std::move(opener), std::move(spec));
}

}  // namespace

vorlinth_ssh::ForwardSpec forward_spec_from_rule(const vorlinth_domain::ForwardRule& rule) {
    using vorlinth_domain::ForwardRuleKind;
    vorlinth_ssh::ForwardSpec spec;
    spec.bind_host = rule.bind_host;
    spec.bind_port = rule.bind_port;
    spec.allow_non_loopback = rule.allow_non_loopback;
    switch (rule.kind) {
        case ForwardRuleKind::Dynamic:
            spec.kind = vorlinth_ssh::ForwardKind::Dynamic;
            return spec;
        case ForwardRuleKind::Remote:
            spec.kind = vorlinth_ssh::ForwardKind::Remote;
            break;
        case ForwardRuleKind::Local:
            spec.kind = vorlinth_ssh::ForwardKind::Local;
            break;
    }
    spec.target_host = rule.target_host.value_or("127.0.0.1");
    spec.target_port = rule.target_port.value_or(0);
    return spec;
}

// The lines go to the terminal as they are, in the UI's language, with no
// tty to add the carriage return: without one the server's first line would
// start where this one ends.
std::string forward_active_line(const vorlinth_domain::ForwardRule& rule) {
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "포트 포워딩 사용 중: {0} ({1}:{2})",
                                        rule.name, rule.bind_host, rule.bind_port) +
           "\r\n";
}

std::string forward_failed_line(const vorlinth_domain::ForwardRule& rule, const std::string& error_text) {
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "포트 포워딩 실패 ({0}): {1}", rule.name,
                                        error_text) +
           "\r\n";
}

asio::awaitable<std::expected<RunningForward, std::string>> start_rule_forward(
    vorlinth_ssh::Runtime& runtime, const vorlinth_ssh::SshSession& session, const vorlinth_domain::ForwardRule& rule) {
    auto spec = forward_spec_from_rule(rule);
    std::expected<vorlinth_ssh::ForwardHandle, vorlinth_ssh::SshError> started =
        std::unexpected(vorlinth_ssh::SshError{});
    if (auto valid = vorlinth_ssh::validate_forward_spec(spec); !valid) {
        started = std::unexpected(std::move(valid.error()));
    } else {
        started = co_await start_forward_of_kind(runtime, session, std::move(spec));
    }
    if (!started) co_return std::unexpected(vorlinth_i18n::user_error_text(started.error()));
    co_return RunningForward{rule.name, std::move(*started), rule};
}

asio::awaitable<std::optional<RunningForward>> start_session_forward(vorlinth_ssh::Runtime& runtime,
                                                                     const vorlinth_ssh::SshSession& session,
                                                                     const vorlinth_domain::ForwardRule& rule,
                                                                     const SessionEventSender& events,
                                                                     GuiContext* gui) {
    auto started = co_await start_rule_forward(runtime, session, rule);
    if (!started) {
        send_forward_line(events, gui, forward_failed_line(rule, started.error()));
        send_session_event(events, gui, session_events::ForwardFailed{rule.name, std::move(started.error())});
        co_return std::nullopt;
    }
    send_forward_line(events, gui, forward_active_line(rule));
    co_return std::move(*started);
}

asio::awaitable<std::vector<RunningForward>> start_auto_forwards(vorlinth_ssh::Runtime& runtime,
                                                                 const vorlinth_ssh::SshSession& session,
                                                                 std::vector<vorlinth_domain::ForwardRule> rules,
                                                                 const SessionEventSender& events, GuiContext* gui) {
    std::vector<RunningForward> running;
    for (const auto& rule : rules) {
        if (!rule.auto_start) continue;
        auto forward = co_await start_session_forward(runtime, session, rule, events, gui);
        if (forward) running.push_back(std::move(*forward));
    }
    co_return running;
}

}  // namespace vorlinth_sessions
