#include "vorlinth_ssh/channels/ssh_channel.hpp"

#include <libssh/callbacks.h>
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

namespace vorlinth_ssh {
namespace detail {

// Received bytes held per stream before the session stops taking more from
// the channel (and so stops widening the server's window).
inline constexpr std::size_t channel_receive_buffer = 256 * 1024;
// Bytes a writer may have waiting for the session before it waits itself.
inline constexpr std::size_t channel_send_backlog = 256 * 1024;
inline constexpr std::size_t channel_packet = 32 * 1024;

// State shared by a channel's awaiting side and its session's thread. The
// mutex is never held across a libssh call: libssh calls back into it.
struct ChannelCore {
    std::mutex mutex;
    std::string stdout_in;
    std::string stderr_in;
    std::string out;
    bool eof_requested = false;
    bool close_requested = false;
    bool stdout_eof = false;
    bool closed = false;
    std::optional<std::string> failure;
    std::optional<std::uint32_t> exit_status;
    std::optional<std::string> exit_signal;
    std::function<void()> read_waiter;
    std::function<void()> write_waiter;
    // The session stopped taking data from the channel because the readers'
    // buffers were full; the reader that makes room wakes it.
    bool receive_stalled = false;

    // Session thread only.
    ssh_channel channel = nullptr;
    bool eof_sent = false;
    // Bytes taken from `out` and not yet accepted by the channel window.
    std::string sending;
    std::size_t sending_at = 0;
    ssh_channel_callbacks_struct callbacks{};
    // Requests sent and not yet answered. A server may answer one and close
    // the channel in the same read (a command that ends at once); the closed
    // channel is kept until the request has collected its answer.
    int requests_pending = 0;

    void notify() {
        std::function<void()> read;
        std::function<void()> write;
        {
            std::lock_guard lock(mutex);
            read = std::exchange(read_waiter, nullptr);
            write = std::exchange(write_waiter, nullptr);
        }
        if (read) read();
        if (write) write();
    }

    void free_channel() {
        if (channel == nullptr) return;
        ssh_remove_channel_callbacks(channel, &callbacks);
        ssh_channel_free(channel);
        channel = nullptr;
    }

    void finish(std::optional<std::string> why) {
        {
            std::lock_guard lock(mutex);
            if (why && !closed && !failure) failure = std::move(why);
            closed = true;
        }
        free_channel();
        notify();
    }

    static void on_exit_status(ssh_session, ssh_channel, int status, void* data) {
        auto* core = static_cast<ChannelCore*>(data);
        std::lock_guard lock(core->mutex);
        core->exit_status = static_cast<std::uint32_t>(status);
    }

    static void on_exit_signal(ssh_session, ssh_channel, const char* signal, int, const char*, const char*,
                               void* data) {
        auto* core = static_cast<ChannelCore*>(data);
        std::lock_guard lock(core->mutex);
        core->exit_signal = signal != nullptr ? std::string(signal) : std::string();
    }

    // Allocates the libssh channel and hooks the exit callbacks to this core.
    bool attach(ssh_session session) {
        channel = ssh_channel_new(session);
        if (channel == nullptr) return false;
        callbacks.userdata = this;
        callbacks.channel_exit_status_function = &ChannelCore::on_exit_status;
        callbacks.channel_exit_signal_function = &ChannelCore::on_exit_signal;
        ssh_callbacks_init(&callbacks);
        ssh_add_channel_callbacks(channel, &callbacks);
        return true;
    }

    // Takes a channel the server opened (and this side accepted) and hooks
    // the exit callbacks to this core.
    void adopt(ssh_channel existing) {
        channel = existing;
        callbacks.userdata = this;
        callbacks.channel_exit_status_function = &ChannelCore::on_exit_status;
        callbacks.channel_exit_signal_function = &ChannelCore::on_exit_signal;
        ssh_callbacks_init(&callbacks);
        ssh_add_channel_callbacks(channel, &callbacks);
    }

    // One pass on the session thread: send what waits, take what arrived.
    // Done once the channel is closed and its last bytes are buffered.
    bool pump() {
        if (channel == nullptr) return true;
        bool changed = false;
        bool want_eof = false;
        bool want_close = false;
        {
            std::lock_guard lock(mutex);
            want_close = close_requested;
            want_eof = eof_requested;
        }
        // A writer that ended its side before closing still gets its last
        // bytes out (a relay drops the channel right after the last write);
        // any other close drops what waits.
        if (want_close && !want_eof) {
            ssh_channel_close(channel);
            finish(std::nullopt);
            return true;
        }
        while (true) {
            // The writer's bytes are taken whole once the previous batch is
            // out, so a window-limited channel copies nothing on each pass.
            if (sending_at == sending.size()) {
                std::lock_guard lock(mutex);
                if (out.empty()) break;
                sending.clear();
                sending_at = 0;
                sending.swap(out);
                changed = true;
            }
            while (sending_at < sending.size()) {
                const auto window = static_cast<std::size_t>(ssh_channel_window_size(channel));
                const auto length = std::min({sending.size() - sending_at, window, channel_packet});
                if (length == 0) break;
                const int rc =
                    ssh_channel_write(channel, sending.data() + sending_at, static_cast<std::uint32_t>(length));
                if (rc == SSH_ERROR) {
                    finish(std::string("the channel could not be written"));
                    return true;
                }
                if (rc <= 0) break;
                sending_at += static_cast<std::size_t>(rc);
            }
            if (sending_at < sending.size()) break;  // the window is full
        }
        {
            std::lock_guard lock(mutex);
            if (sending_at == sending.size() && out.empty() && want_eof && !eof_sent) {
                eof_sent = true;
            } else {
                want_eof = false;
            }
        }
        if (want_eof) ssh_channel_send_eof(channel);
        if (want_close) {
            bool flushed = false;
            {
                std::lock_guard lock(mutex);
                flushed = out.empty() && sending_at == sending.size();
            }
            if (flushed || ssh_channel_is_closed(channel) != 0) {
                ssh_channel_close(channel);
                finish(std::nullopt);
                return true;
            }
            return false;
        }

        bool drained = true;
        for (int extended = 0; extended <= 1; ++extended) {
            char chunk[channel_packet];
            while (true) {
                bool full = false;
                {
                    std::lock_guard lock(mutex);
                    full = (extended != 0 ? stderr_in : stdout_in).size() >= channel_receive_buffer;
                    if (full) receive_stalled = true;
                }
                if (full) {
                    drained = false;
                    break;
                }
                const int rc = ssh_channel_read_nonblocking(channel, chunk, sizeof chunk, extended);
                if (rc > 0) {
                    std::lock_guard lock(mutex);
                    (extended != 0 ? stderr_in : stdout_in).append(chunk, static_cast<std::size_t>(rc));
                    changed = true;
                    continue;
                }
                if (rc == SSH_ERROR && ssh_channel_is_closed(channel) == 0) {
                    finish(std::string("the channel could not be read"));
                    return true;
                }
                break;
            }
        }
        if (drained && ssh_channel_is_eof(channel) != 0 && ssh_channel_poll(channel, 0) <= 0) {
            std::lock_guard lock(mutex);
            if (!stdout_eof) changed = true;
            stdout_eof = true;
        }
        if (drained && requests_pending == 0 && ssh_channel_is_closed(channel) != 0 &&
            ssh_channel_poll(channel, 0) <= 0 && ssh_channel_poll(channel, 1) <= 0) {
            {
                std::lock_guard lock(mutex);
                stdout_eof = true;
            }
            finish(std::nullopt);
            return true;
        }
        if (changed) notify();
        return false;
    }
};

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

// Starts the pump that keeps an opened channel moving until it closes.
void start_pump(SessionLoop& loop, std::shared_ptr<ChannelCore> core) {
    SessionCommand pump;
    pump.event_driven = true;
    pump.step = [core](ssh_session) -> std::optional<std::expected<void, SshError>> {
        if (core->pump()) return std::expected<void, SshError>{};
        return std::nullopt;
    };
    pump.done = [core](std::expected<void, SshError> result) {
        if (!result) {
            // The session has ended and its disconnect freed every channel.
            core->channel = nullptr;
            core->finish(result.error().message());
        }
    };
    loop.submit(std::move(pump));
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
    auto core = core_;
    auto registration = cancel.on_cancel([core] { core->notify(); });
    while (true) {
        if (cancel.is_cancelled()) co_return std::unexpected(SshError::of(SshErrorKind::Cancelled));
        {
            std::unique_lock lock(core->mutex);
            if (!core->stdout_in.empty() || !core->stderr_in.empty()) {
                ChannelChunk chunk;
                chunk.extended = core->stdout_in.empty();
                chunk.bytes.swap(chunk.extended ? core->stderr_in : core->stdout_in);
                const bool stalled = std::exchange(core->receive_stalled, false);
                lock.unlock();
                if (stalled) detail::wake(handle_);
                co_return chunk;
            }
            if (core->failure) {
                co_return std::unexpected(
                    SshError::connection({ProtocolErrorClass::Other, *core->failure, std::nullopt}));
            }
            if (core->closed) co_return std::nullopt;
        }
        std::function<bool()> ready = [raw = core.get(), cancel] {
            return !raw->stdout_in.empty() || !raw->stderr_in.empty() || raw->closed || cancel.is_cancelled();
        };
        auto waiting = detail::wait_once(core, false, std::move(ready));
        if (!co_await std::move(waiting)) co_return std::unexpected(SshError::of(SshErrorKind::Cancelled));
    }
}

asio::awaitable<std::expected<std::size_t, IoError>> SshChannel::read_some(std::span<std::byte> buffer) {
    auto core = core_;
    while (true) {
        bool stalled = false;
        {
            std::lock_guard lock(core->mutex);
            if (core->close_requested) co_return std::unexpected(detail::io_error("the channel was closed"));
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
                if (core->failure) co_return std::unexpected(detail::io_error(*core->failure));
                if (core->stdout_eof || core->closed) co_return 0;
            }
        }
        if (stalled) detail::wake(handle_);
        if (reading_at_ < reading_.size()) {
            const auto n = std::min(buffer.size(), reading_.size() - reading_at_);
            std::memcpy(buffer.data(), reading_.data() + reading_at_, n);
            reading_at_ += n;
            co_return n;
        }
        std::function<bool()> ready = [raw = core.get()] {
            return !raw->stdout_in.empty() || !raw->stderr_in.empty() || raw->stdout_eof || raw->closed ||
                   raw->close_requested;
        };
        auto waiting = detail::wait_once(core, false, std::move(ready));
        if (!co_await std::move(waiting)) co_return std::unexpected(detail::cancelled());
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
    }
    core_->notify();
    detail::wake(handle_);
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
