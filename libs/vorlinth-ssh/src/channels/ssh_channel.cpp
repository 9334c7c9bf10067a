#include "vorlinth_ssh/channels/ssh_channel.hpp"

#include <fcntl.h>
#include <libssh/libssh.h>

#include <algorithm>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <cstring>
#include <functional>
#include <mutex>

#include "../hand_off.hpp"
#include "../session_commands.hpp"
#include "../session_thread.hpp"
#include "adopted_channel.hpp"
#include "channel_core.hpp"

namespace vorlinth_ssh {
namespace detail {

namespace {

// Waits on the caller's executor until `ready` (checked under the core's
// lock) holds; the session thread's notify() wakes it to check again. False
// when the caller was cancelled meanwhile.
asio::awaitable<bool> wait_once(std::shared_ptr<ChannelCore> core, bool write_side, std::function<bool()> ready) {
    return hand_off<bool>(
        [core = std::move(core), write_side, ready = std::move(ready)](HandOff<bool> hand) {
            {
                std::lock_guard lock(core->mutex);
                if (!ready()) {
                    (write_side ? core->write_waiter : core->read_waiter) = [hand] { hand(true); };
                    return;
                }
            }
            hand(true);
        },
        false);
}

void wake(const SshCommandHandle& handle) {
    if (auto thread = handle.session.lock()) thread->wake();
}

SshError closed_before_answer() {
    return SshError::connection(
        {ProtocolErrorClass::Other, "the channel closed before the request was answered", std::nullopt});
}

SshError closed_session() {
    return SshError::connection({ProtocolErrorClass::Disconnect, "the SSH session has ended", std::nullopt});
}

SshError channel_failure(ssh_session session, const char* what) {
    std::string detail = ssh_get_error(session);
    return SshError::connection({ProtocolErrorClass::Other,
                                 detail.empty() ? std::string(what) : std::string(what) + ": " + detail, std::nullopt});
}

struct OpenRequest {
    bool direct = false;
    DirectTcpipRequest target;
};

asio::awaitable<std::expected<std::unique_ptr<SshChannel>, SshError>> open_channel(SshCommandHandle handle,
                                                                                   OpenRequest request,
                                                                                   std::string operation) {
    auto thread = handle.session.lock();
    if (!thread) co_return std::unexpected(closed_session());
    auto core = std::make_shared<ChannelCore>();
    SessionLoop* raw = &thread->loop();
    SessionCommand open;
    open.deadline = Clock::now() + handle.channel_timeout;
    open.operation = operation;
    open.event_driven = true;
    open.step = [core, raw, request](ssh_session session) -> std::optional<std::expected<void, SshError>> {
        if (core->channel == nullptr && !core->attach(session)) {
            return std::unexpected(channel_failure(session, "the channel could not be created"));
        }
        const int rc = request.direct ? ssh_channel_open_forward(
                                            core->channel, request.target.host.c_str(), request.target.port,
                                            request.target.originator_address.c_str(), request.target.originator_port)
                                      : ssh_channel_open_session(core->channel);
        if (rc == SSH_AGAIN) return std::nullopt;
        if (rc != SSH_OK) {
            auto refused = channel_failure(session, "the server refused the channel");
            core->free_channel();
            return std::unexpected(std::move(refused));
        }
        start_pump(*raw, core);
        return std::expected<void, SshError>{};
    };
    // A channel still opening when nobody waits for it any more (its
    // deadline, the caller's cancel) is dropped: its late answer finds no
    // channel. So is one that opened for a caller who stopped waiting.
    open.abandon = [core] { core->free_channel(); };
    open.done = [core](std::expected<void, SshError> result) {
        // Any other failure means the session ended, and its disconnect
        // freed the channel already.
        if (!result) core->channel = nullptr;
    };
    auto opened = co_await run_command(*thread, std::move(open));
    thread.reset();
    if (!opened) co_return std::unexpected(opened.error());
    co_return std::make_unique<SshChannel>(std::move(core), std::move(handle));
}

IoError io_error(const std::string& text) {
    return IoError::custom(std::errc::connection_aborted, text);
}

IoError cancelled() {
    return IoError::custom(std::errc::operation_canceled, "the channel operation was cancelled");
}

// The most a buffer given back to read_chunk_into may hold on to, for a
// next piece expected to be `expected` bytes.
std::size_t spare_chunk_limit(std::size_t expected) {
    constexpr std::size_t floor = 64 * 1024;
    return 4 * std::max(expected, floor);
}

}  // namespace

std::unique_ptr<SshChannel> adopt_server_channel(SessionLoop& loop, ssh_channel channel, SshCommandHandle handle) {
    auto core = std::make_shared<ChannelCore>();
    core->adopt(channel);
    start_pump(loop, core);
    return std::make_unique<SshChannel>(std::move(core), std::move(handle));
}

}  // namespace detail

using detail::ChannelCore;

SshChannel::SshChannel(std::shared_ptr<ChannelCore> core, SshCommandHandle handle)
    : core_(std::move(core)), handle_(std::move(handle)) {}

SshChannel::~SshChannel() {
    close();
}

asio::awaitable<std::expected<std::unique_ptr<SshChannel>, SshError>> SshChannel::open_session(SshCommandHandle handle,
                                                                                               std::string operation) {
    detail::OpenRequest request;
    return detail::open_channel(std::move(handle), std::move(request), std::move(operation));
}

asio::awaitable<std::expected<std::unique_ptr<SshChannel>, SshError>> SshChannel::open_direct_tcpip(
    SshCommandHandle handle, DirectTcpipRequest target) {
    detail::OpenRequest request;
    request.direct = true;
    request.target = std::move(target);
    std::string operation = "opening a forwarding channel";
    return detail::open_channel(std::move(handle), std::move(request), std::move(operation));
}

namespace {
enum RequestKind { Exec, Pty, Shell, Env, AuthAgent, Subsystem };
}

asio::awaitable<std::expected<void, SshError>> SshChannel::request(int kind, std::string a, std::string b,
                                                                   std::uint32_t columns, std::uint32_t rows,
                                                                   std::string operation, bool* refused) {
    auto thread = handle_.session.lock();
    if (!thread) co_return std::unexpected(detail::closed_session());
    auto core = core_;
    detail::SessionCommand command;
    command.deadline = detail::Clock::now() + handle_.channel_timeout;
    command.operation = operation;
    command.event_driven = true;
    auto refusal = std::make_shared<bool>(false);
    auto sent = std::make_shared<bool>(false);
    command.step = [core, kind, a, b, columns, rows, refusal,
                    sent](ssh_session session) -> std::optional<std::expected<void, SshError>> {
        if (core->channel == nullptr) return std::unexpected(detail::closed_before_answer());
        if (!std::exchange(*sent, true)) ++core->requests_pending;
        int rc = SSH_ERROR;
        switch (kind) {
            case Exec:
                rc = ssh_channel_request_exec(core->channel, a.c_str());
                break;
            case Pty:
                rc = ssh_channel_request_pty_size(core->channel, a.c_str(), static_cast<int>(columns),
                                                  static_cast<int>(rows));
                break;
            case Shell:
                rc = ssh_channel_request_shell(core->channel);
                break;
            case Env:
                rc = ssh_channel_request_env(core->channel, a.c_str(), b.c_str());
                break;
            case AuthAgent:
                rc = ssh_channel_request_auth_agent(core->channel);
                break;
            case Subsystem:
                rc = ssh_channel_request_subsystem(core->channel, a.c_str());
                break;
            default:
                break;
        }
        if (rc == SSH_AGAIN) {
            // Nothing comes on a channel after its close.
            if (ssh_channel_is_closed(core->channel) != 0) return std::unexpected(detail::closed_before_answer());
            return std::nullopt;
        }
        if (rc == SSH_OK) return std::expected<void, SshError>{};
        if (ssh_is_connected(session) != 0 && core->channel != nullptr && ssh_channel_is_open(core->channel) != 0) {
            *refusal = true;
        }
        const char* what = kind == Exec        ? "the server refused the remote command"
                           : kind == Pty       ? "the server refused the pseudo-terminal"
                           : kind == Shell     ? "the server refused to start a shell"
                           : kind == Env       ? "the server refused the environment variable"
                           : kind == Subsystem ? "the server refused the subsystem"
                                               : "the agent forwarding request could not be sent";
        return std::unexpected(SshError::connection({ProtocolErrorClass::Other, what, std::nullopt}));
    };
    // The pump may be holding a closed channel for this answer: it lets go at
    // its next pass.
    command.done = [core, loop = &thread->loop(), sent](std::expected<void, SshError>) {
        if (*sent && --core->requests_pending == 0) loop->wake();
    };
    auto result = co_await detail::run_command(*thread, std::move(command));
    thread.reset();
    if (refused != nullptr) *refused = *refusal;
    co_return result;
}

asio::awaitable<std::expected<void, SshError>> SshChannel::request_exec(std::string command, std::string operation) {
    std::string unused;
    return request(Exec, std::move(command), std::move(unused), 0, 0, std::move(operation), nullptr);
}

asio::awaitable<std::expected<void, SshError>> SshChannel::request_pty(std::string term, std::uint32_t columns,
                                                                       std::uint32_t rows, std::string operation) {
    std::string unused;
    return request(Pty, std::move(term), std::move(unused), columns, rows, std::move(operation), nullptr);
}

asio::awaitable<std::expected<void, SshError>> SshChannel::request_shell(std::string operation) {
    std::string first;
    std::string second;
    return request(Shell, std::move(first), std::move(second), 0, 0, std::move(operation), nullptr);
}

asio::awaitable<std::expected<bool, SshError>> SshChannel::request_env(std::string name, std::string value,
                                                                       std::string operation) {
    bool refused = false;
    auto result = co_await request(Env, std::move(name), std::move(value), 0, 0, std::move(operation), &refused);
    if (result) co_return true;
    if (refused) co_return false;
    co_return std::unexpected(result.error());
}

asio::awaitable<std::expected<bool, SshError>> SshChannel::try_request_pty(std::string term, std::uint32_t columns,
                                                                           std::uint32_t rows, std::string operation) {
    bool refused = false;
    std::string unused;
    auto result =
        co_await request(Pty, std::move(term), std::move(unused), columns, rows, std::move(operation), &refused);
    if (result) co_return true;
    if (refused) co_return false;
    co_return std::unexpected(result.error());
}

asio::awaitable<std::expected<void, SshError>> SshChannel::request_subsystem(std::string name, std::string operation) {
    std::string unused;
    return request(Subsystem, std::move(name), std::move(unused), 0, 0, std::move(operation), nullptr);
}

asio::awaitable<std::expected<void, SshError>> SshChannel::request_auth_agent(std::string operation) {
    std::string first;
    std::string second;
    return request(AuthAgent, std::move(first), std::move(second), 0, 0, std::move(operation), nullptr);
}

void SshChannel::window_change(std::uint32_t columns, std::uint32_t rows) {
    auto thread = handle_.session.lock();
    if (!thread) return;
    auto core = core_;
    detail::SessionCommand command;
    command.step = [core, columns, rows](ssh_session) -> std::optional<std::expected<void, SshError>> {
        if (core->channel != nullptr) {
            ssh_channel_change_pty_size(core->channel, static_cast<int>(columns), static_cast<int>(rows));
        }
        return std::expected<void, SshError>{};
    };
    command.done = [](std::expected<void, SshError>) {};
    thread->submit(std::move(command));
}

asio::awaitable<std::expected<std::optional<ChannelChunk>, SshError>> SshChannel::read_chunk(CancellationToken cancel) {
    ChannelChunk chunk;
    auto got = co_await read_chunk_into(chunk, std::move(cancel));
    if (!got) co_return std::unexpected(std::move(got.error()));
    if (!*got) co_return std::nullopt;
    co_return std::move(chunk);
}

asio::awaitable<std::expected<bool, SshError>> SshChannel::read_chunk_into(ChannelChunk& chunk,
                                                                           CancellationToken cancel,
                                                                           ChunkTaker* taker) {
    // The buffer given back is made ready here, off the lock the session
    // takes for every packet: emptied, and with room for a piece as large as
    // the last one (one far larger is let go, so that a burst long past does
    // not keep its memory).
    chunk.bytes.clear();
    if (chunk.bytes.capacity() > detail::spare_chunk_limit(last_chunk_)) std::string().swap(chunk.bytes);
    chunk.bytes.reserve(last_chunk_);
    auto core = core_;
    auto registration = cancel.on_cancel([core] { core->notify(); });
    // However the call ends (its frame may also just be destroyed), the
    // session hands the taker nothing more.
    struct Disarm {
        ChannelCore& core;
        ~Disarm() {
            std::lock_guard lock(core.mutex);
            core.taker = nullptr;
        }
    } disarm{*core};
    while (true) {
        if (cancel.is_cancelled()) co_return std::unexpected(SshError::of(SshErrorKind::Cancelled));
        {
            std::unique_lock lock(core->mutex);
            core->taker = nullptr;
            if (!core->stdout_in.empty() || !core->stderr_in.empty()) {
                chunk.extended = core->stdout_in.empty();
                chunk.bytes.swap(chunk.extended ? core->stderr_in : core->stdout_in);
                last_chunk_ = chunk.bytes.size();
                const bool stalled = std::exchange(core->receive_stalled, false);
                lock.unlock();
                if (stalled) detail::wake(handle_);
                co_return true;
            }
            if (core->failure) {
                co_return std::unexpected(
                    SshError::connection({ProtocolErrorClass::Other, *core->failure, std::nullopt}));
            }
            if (core->closed) co_return false;
        }
        // Checked under the lock: with nothing to hand out, the session gives
        // what comes to the taker until it wakes the reader.
        std::function<bool()> ready = [raw = core.get(), cancel, taker] {
            const bool due = !raw->stdout_in.empty() || !raw->stderr_in.empty() || raw->closed || cancel.is_cancelled();
            if (!due && !raw->close_requested) raw->taker = taker;
            return due;
        };
        auto waiting = detail::wait_once(core, false, std::move(ready));
        if (!co_await std::move(waiting)) co_return std::unexpected(SshError::of(SshErrorKind::Cancelled));
    }
}

asio::awaitable<std::expected<std::size_t, IoError>> SshChannel::read_some(std::span<std::byte> buffer) {
    return read_into(buffer, nullptr);
}

asio::awaitable<std::expected<std::size_t, IoError>> SshChannel::read_some_or_pass(std::span<std::byte> buffer,
                                                                                   DirectSink& sink) {
    return read_into(buffer, &sink);
}

asio::awaitable<std::expected<std::size_t, IoError>> SshChannel::read_into(std::span<std::byte> buffer,
                                                                           DirectSink* sink) {
    auto core = core_;
    // The session gets a descriptor of its own for the sink (see ChannelCore).
    if (sink != nullptr && sink->socket >= 0) {
        std::lock_guard lock(core->mutex);
        if (!core->pass_socket && !core->close_requested)
            core->pass_socket.reset(::fcntl(sink->socket, F_DUPFD_CLOEXEC, 0));
    }
    // The reader stops the session sending for it before it looks, takes
    // the count of what was sent and, ahead of the rest, what was about to be.
    const auto disarm = [&] {
        core->pass_armed = false;
        if (sink != nullptr) sink->written += std::exchange(core->passed, 0);
        if (!core->pass_pending.empty()) {
            core->stdout_in.insert(0, core->pass_pending);
            core->pass_pending.clear();
        }
    };
    // At the end of the stream the session sends nothing more for it.
    const auto release = [&] {
        disarm();
        core->pass_socket.reset();
    };
    while (true) {
        bool stalled = false;
        {
            std::lock_guard lock(core->mutex);
            disarm();
            if (core->close_requested) {
                release();
                co_return std::unexpected(detail::io_error("the channel was closed"));
            }
            // The received bytes move over whole and are handed out from
            // here, so small reads neither copy the rest nor wake the session.
            if (reading_at_ == reading_.size() && !core->stdout_in.empty()) {
                reading_.clear();
                reading_.swap(core->stdout_in);
                reading_at_ = 0;
                stalled = std::exchange(core->receive_stalled, false);
            }
            // Extended data has no reader on a byte stream.
            if (!core->stderr_in.empty()) {
                core->stderr_in.clear();
                stalled = std::exchange(core->receive_stalled, false) || stalled;
            }
            if (reading_at_ == reading_.size()) {
                if (core->failure) {
                    release();
                    co_return std::unexpected(detail::io_error(*core->failure));
                }
                if (core->stdout_eof || core->closed) {
                    release();
                    co_return 0;
                }
            }
        }
        if (stalled) detail::wake(handle_);
        if (reading_at_ < reading_.size()) {
            const auto n = std::min(buffer.size(), reading_.size() - reading_at_);
            std::memcpy(buffer.data(), reading_.data() + reading_at_, n);
            reading_at_ += n;
            co_return n;
        }
        // Checked under the lock: with nothing to hand out, the session may
        // send straight to the sink until it wakes the reader.
        std::function<bool()> ready = [raw = core.get(), passing = sink != nullptr] {
            const bool due = !raw->stdout_in.empty() || !raw->stderr_in.empty() || raw->stdout_eof || raw->closed ||
                             raw->close_requested;
            if (!due && passing && raw->pass_socket) raw->pass_armed = true;
            return due;
        };
        auto waiting = detail::wait_once(core, false, std::move(ready));
        if (!co_await std::move(waiting)) {
            std::lock_guard lock(core->mutex);
            release();
            co_return std::unexpected(detail::cancelled());
        }
    }
}

asio::awaitable<std::expected<void, IoError>> SshChannel::write_all(std::span<const std::byte> bytes) {
    auto core = core_;
    bool first = false;
    {
        std::lock_guard lock(core->mutex);
        if (core->close_requested || core->closed || core->eof_requested) {
            co_return std::unexpected(detail::io_error("the channel is closed for writing"));
        }
        // Bytes already waiting mean the session is only held back by the
        // channel window, whose growth wakes it anyway.
        first = core->out.empty();
        core->out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    if (first) detail::wake(handle_);
    while (true) {
        {
            std::lock_guard lock(core->mutex);
            if (core->failure) co_return std::unexpected(detail::io_error(*core->failure));
            if (core->close_requested || core->closed) {
                co_return std::unexpected(detail::io_error("the channel was closed"));
            }
            if (core->out.size() < detail::channel_send_backlog) co_return std::expected<void, IoError>{};
        }
        std::function<bool()> ready = [raw = core.get()] {
            return raw->out.size() < detail::channel_send_backlog || raw->closed || raw->close_requested;
        };
        auto waiting = detail::wait_once(core, true, std::move(ready));
        if (!co_await std::move(waiting)) co_return std::unexpected(detail::cancelled());
    }
}

void SshChannel::shutdown_write() {
    {
        std::lock_guard lock(core_->mutex);
        core_->eof_requested = true;
    }
    detail::wake(handle_);
}

void SshChannel::close() {
    {
        std::lock_guard lock(core_->mutex);
        if (core_->close_requested) return;
        core_->close_requested = true;
        core_->taker = nullptr;
        core_->pass_armed = false;
        core_->pass_pending.clear();
        core_->pass_socket.reset();
    }
    core_->notify();
    detail::wake(handle_);
}

void SshChannel::close_with_signal(std::string signal) {
    {
        std::lock_guard lock(core_->mutex);
        if (core_->close_requested) return;
        core_->close_signal = std::move(signal);
    }
    close();
}

std::optional<std::uint32_t> SshChannel::exit_status() const {
    std::lock_guard lock(core_->mutex);
    return core_->exit_status;
}

std::optional<std::string> SshChannel::exit_signal() const {
    std::lock_guard lock(core_->mutex);
    return core_->exit_signal;
}

asio::awaitable<std::expected<std::unique_ptr<ByteChannel>, SshError>> SessionChannelOpener::open_direct_tcpip(
    DirectTcpipRequest request) {
    auto handle = handle_;
    auto opened = co_await SshChannel::open_direct_tcpip(std::move(handle), std::move(request));
    if (!opened) co_return std::unexpected(opened.error());
    co_return std::unique_ptr<ByteChannel>(std::move(*opened));
}

}  // namespace vorlinth_ssh
