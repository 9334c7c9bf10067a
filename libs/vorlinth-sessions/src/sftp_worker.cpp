#include "vorlinth_sessions/sftp_worker.hpp"

#include <asio/this_coro.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sftp_worker_race.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_secrets/login_secret_store.hpp"
#include "vorlinth_sessions/credentials.hpp"
#include "vorlinth_sessions/host_key_decision.hpp"
#include "vorlinth_sessions/task_handle.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"

namespace vorlinth_sessions {

namespace {

using vorlinth_sftp::SftpError;
using vorlinth_sftp::SftpRootSession;
using vorlinth_ssh::SshSession;

// The time limit of each hop's connect and login.
constexpr std::chrono::seconds kSftpConnectTimeLimit{15};

struct SftpReport {
    const SftpEventSender& events;
    GuiContext* gui;

    void send(SftpEvent event) const { emit_sftp_event(events, gui, std::move(event)); }
    void failed(std::string text) const { send(sftp_events::Failed{std::move(text)}); }
};

// The prompt phase speaks the terminal's events; its password requests go
// on to the browser as they come, until the phase drops its sender.
asio::awaitable<void> forward_sftp_prompts(SessionEventReceiver prompts, SftpEventSender events,
                                           std::shared_ptr<GuiContext> gui) {
    while (auto event = co_await prompts.receive()) {
        if (auto* request = std::get_if<session_events::PasswordRequest>(&*event))
            emit_sftp_event(events, gui.get(), std::move(*request));
    }
}

// The host's targets after the prompts, and the hops whose refused stored
// password what the user typed replaces once logged in.
struct SftpTargets {
    std::vector<ConnectTarget> targets;
    std::vector<vorlinth_domain::Uuid> replacing;
};

// The host's targets after the prompts; none when the worker already
// reported its end.
asio::awaitable<std::optional<SftpTargets>> sftp_worker_targets(const SftpWorkerInputs& inputs,
                                                                const SftpReport& report) {
    const auto& cancel = inputs.ends.cancel;
    auto chain = inputs.vault->resolve_jump_chain(inputs.host_id.hyphenated());
    if (!chain) {
        report.failed(vorlinth_i18n::user_error_text(chain.error()));
        co_return std::nullopt;
    }
    auto identities = inputs.vault->list_identities();
    if (!identities) {
        report.failed(vorlinth_i18n::user_error_text(identities.error()));
        co_return std::nullopt;
    }
    // A stored secret only spares typing it: where no store can be reached,
    // the prompts ask for what it would have held.
    vorlinth_secrets::LoginSecretStore secrets(*inputs.secrets);
    SecretPromptOutcome prompted;
    {
        auto [prompt_sender, prompt_receiver] = session_event_channel();
        spawn_task(co_await asio::this_coro::executor,
                   forward_sftp_prompts(std::move(prompt_receiver), inputs.events, inputs.gui));
        prompted = co_await run_secret_prompt_phase(std::move(*chain), std::move(*identities), secrets, cancel,
                                                    std::move(prompt_sender), nullptr);
    }
    if (prompted.kind == SecretPromptOutcome::Kind::Failed) {
        report.failed(std::move(prompted.failure_text));
        co_return std::nullopt;
    }
    if (prompted.kind == SecretPromptOutcome::Kind::Stopped || cancel.is_cancelled()) {
        report.send(sftp_events::Closed{});
        co_return std::nullopt;
    }
    auto replacing = std::move(prompted.replacing);
    auto targets = resolve_connect_targets(*inputs.vault, secrets, inputs.host_id,
                                           std::exchange(prompted.secrets, PromptedSecrets{}));
    if (!targets) {
        report.failed(std::move(targets.error()));
        co_return std::nullopt;
    }
    co_return SftpTargets{std::move(*targets), std::move(replacing)};
}

// The connection with its two SFTP sessions open, or none once the failure
// was reported and what was opened is closed again.
struct SftpConnection {
    SshSession ssh;
    SftpRootSession actions;
    SftpRootSession listings;
};

asio::awaitable<std::optional<SftpConnection>> open_sftp_connection(const SftpWorkerInputs& inputs,
                                                                    const SftpReport& report) {
    auto targets = co_await sftp_worker_targets(inputs, report);
    if (!targets) co_return std::nullopt;
    // A key the user must decide on is asked as a terminal asks it.
    auto outcome = co_await connect_asking_host_keys(
        *inputs.ssh_runtime, targets->targets, kSftpConnectTimeLimit, inputs.known_hosts, inputs.ends.cancel,
        [&report](sftp_events::HostKeyPrompt prompt) { report.send(std::move(prompt)); });
    if (auto* failed = std::get_if<host_key_connect::Failed>(&outcome)) {
        report.failed(vorlinth_i18n::user_error_text(failed->error));
        co_return std::nullopt;
    }
    if (std::holds_alternative<host_key_connect::Declined>(outcome)) {
        report.send(sftp_events::Closed{vorlinth_i18n::translate_current("호스트 키를 신뢰하지 않아 연결하지 않았습니다")});
        co_return std::nullopt;
    }
    auto* connected = std::get_if<host_key_connect::Connected>(&outcome);
    if (!connected) {
        report.send(sftp_events::Closed{});
        co_return std::nullopt;
    }
    SshSession& ssh = connected->session;
    // As a terminal's login: the password that logged in is what the host
    // keeps; a store that cannot take it leaves the browser connected.
    (void)keep_typed_passwords(*inputs.secrets, targets->targets, targets->replacing);
    auto actions = co_await SftpRootSession::open(ssh);
    if (!actions) {
        report.failed(vorlinth_i18n::user_error_text(actions.error()));
        (void)co_await vorlinth_ssh::close_connection_chain(ssh);
        co_return std::nullopt;
    }
    auto listings = co_await SftpRootSession::open(ssh);
    if (!listings) {
        report.failed(vorlinth_i18n::user_error_text(listings.error()));
        (void)co_await actions->close();
        (void)co_await vorlinth_ssh::close_connection_chain(ssh);
        co_return std::nullopt;
    }
    co_return SftpConnection{std::move(ssh), std::move(*actions), std::move(*listings)};
}

bool is_transfer_cancelled(const SftpError& error) {
    return error.kind == vorlinth_sftp::SftpErrorKind::Cancelled;
}

TransferStatus final_transfer_status(const std::expected<SftpEvent, SftpError>& result) {
    if (result) return transfer_status::Done{};
    if (is_transfer_cancelled(result.error())) return transfer_status::Cancelled{};
    return transfer_status::Failed{vorlinth_i18n::user_error_text(result.error())};
}

// The event that reports one served request's result.
SftpEvent sftp_result_event(std::expected<SftpEvent, SftpError> result, const SftpRequest& request,
                            const std::optional<vorlinth_domain::Uuid>& mutation) {
    if (mutation) {
        if (!result)
            return sftp_events::MutationFinished{true, vorlinth_i18n::user_error_text(result.error()), *mutation};
        auto* done = std::get_if<sftp_events::ActionDone>(&*result);
        return sftp_events::MutationFinished{false, done ? std::move(done->message) : std::string(), *mutation};
    }
    if (result) return std::move(*result);
    const bool transfer = std::holds_alternative<sftp_requests::Upload>(request) ||
                          std::holds_alternative<sftp_requests::Download>(request);
    if (transfer && !is_transfer_cancelled(result.error()))
        return sftp_events::TransferFailed{vorlinth_i18n::user_error_text(result.error())};
    return sftp_events::Failed{vorlinth_i18n::user_error_text(result.error())};
}

SftpRequest unwrap_mutation(sftp_requests::FileMutation mutation) {
    return std::visit([](auto change) -> SftpRequest { return change; }, std::move(mutation));
}

// Serves one request; false when the session was cancelled during an action
// that has no record, which ends the loop.
asio::awaitable<bool> serve_sftp_request(const SftpWorkerInputs& inputs, const SftpRootSession& actions,
                                         QueuedSftpRequest entry, const SftpReport& report) {
    std::optional<vorlinth_domain::Uuid> mutation;
    if (auto* wrapped = std::get_if<sftp_requests::Mutation>(&entry.request)) {
        mutation = wrapped->id;
        report.send(sftp_events::MutationStarted{wrapped->id});
        entry.request = unwrap_mutation(std::move(wrapped->mutation));
    }
    const auto& transfer = entry.transfer;
    if (transfer) {
        if (transfer->cancel().is_cancelled()) {
            transfer->set_status(transfer_status::Cancelled{});
            if (report.gui) report.gui->request_repaint();
            co_return true;
        }
        transfer->set_status(transfer_status::Running{});
    }
    std::expected<SftpEvent, SftpError> result;
    if (transfer) {
        result = co_await run_sftp_file_action(actions, entry.request, transfer, transfer->cancel(), inputs.gui);
        transfer->set_status(final_transfer_status(result));
        if (report.gui) report.gui->request_repaint();
    } else {
        auto token = inputs.ends.cancel.child();
        auto raced = co_await detail::race_sftp_cancellation(
            run_sftp_file_action(actions, entry.request, nullptr, token, inputs.gui), token);
        if (!raced) co_return false;
        result = std::move(*raced);
    }
    report.send(sftp_result_event(std::move(result), entry.request, mutation));
    co_return true;
}

// Closes the queue, settles what still waited in it, stops the listing task
// and closes the sessions.
asio::awaitable<void> shut_down_sftp_worker(SftpWorkerInputs& inputs, SftpConnection& connection,
                                            OneShotReceiver<bool> listing_ended) {
    for (auto& left : inputs.ends.requests.close_and_take())
        if (left.transfer) left.transfer->set_status(transfer_status::Cancelled{});
    if (inputs.gui) inputs.gui->request_repaint();
    inputs.ends.cancel.cancel();
    (void)co_await listing_ended.receive();
    (void)co_await connection.actions.close();
    (void)co_await vorlinth_ssh::close_connection_chain(connection.ssh);
}

// The listing task as a task whose end the worker can wait for: the reply
// is dropped when it returns or is torn down.
asio::awaitable<void> list_then_hang_up(OneShotSender<bool> done, SftpRootSession session, SftpEventSender events,
                                        std::shared_ptr<GuiContext> gui, LatestValueReceiver<BrowseTarget> browse,
                                        vorlinth_ssh::CancellationToken cancel) {
    co_await run_sftp_listing_task(std::move(session), std::move(events), std::move(gui), std::move(browse),
                                   std::move(cancel));
    (void)done;
}

}  // namespace

asio::awaitable<void> run_sftp_worker(SftpWorkerInputs inputs) {
    const SftpReport report{inputs.events, inputs.gui.get()};
    report.send(sftp_events::Connecting{});
    auto connection = co_await open_sftp_connection(inputs, report);
    if (!connection) co_return;
    report.send(sftp_events::Connected{});

    auto [listing_done, listing_ended] = oneshot<bool>();
    spawn_task(co_await asio::this_coro::executor,
               list_then_hang_up(std::move(listing_done), connection->listings, inputs.events, inputs.gui,
                                 std::move(inputs.ends.browse), inputs.ends.cancel.child()));

    while (auto entry = co_await inputs.ends.requests.receive(inputs.ends.cancel)) {
        if (!co_await serve_sftp_request(inputs, connection->actions, std::move(*entry), report)) break;
    }
    co_await shut_down_sftp_worker(inputs, *connection, std::move(listing_ended));
}

}  // namespace vorlinth_sessions
