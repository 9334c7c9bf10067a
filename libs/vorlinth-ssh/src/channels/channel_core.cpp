#include "channels/channel_core.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "session_thread.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_ssh::detail {

void ChannelCore::notify(bool reader, bool writer) {
    std::function<void()> read;
    std::function<void()> write;
    {
        std::lock_guard lock(mutex);
        if (reader) read = std::exchange(read_waiter, nullptr);
        if (writer) write = std::exchange(write_waiter, nullptr);
    }
    if (read) read();
    if (write) write();
}

void ChannelCore::free_channel() {
    if (channel == nullptr) return;
    ssh_remove_channel_callbacks(channel, &callbacks);
    ssh_channel_free(channel);
    channel = nullptr;
}

void ChannelCore::finish(std::optional<std::string> why) {
    {
        std::lock_guard lock(mutex);
        if (why && !closed && !failure) failure = std::move(why);
        closed = true;
    }
    free_channel();
    notify();
}

// Takes the data straight out of the packet, so the pump has nothing to read
// (each read of an empty channel would poll the socket once more). Once the
// readers' buffers are full, the bytes stay with libssh, and so do those that
// follow, which keeps the server's window from growing.
int ChannelCore::on_data(ssh_session, ssh_channel, void* data, std::uint32_t length, int is_stderr, void* userdata) {
    auto* core = static_cast<ChannelCore*>(userdata);
    std::lock_guard lock(core->mutex);
    auto& in = is_stderr != 0 ? core->stderr_in : core->stdout_in;
    if (core->held_back || in.size() >= channel_receive_buffer) {
        core->held_back = true;
        core->receive_stalled = core->receive_stalled || in.size() >= channel_receive_buffer;
        return 0;
    }
    core->window_used += length;
    std::string_view bytes(static_cast<const char*>(data), length);
    // A reader that waits with nothing left takes them here, as they come;
    // once it leaves some, the rest and what follows wait for it as usual.
    if (core->taker != nullptr) {
        if (core->stdout_in.empty() && core->stderr_in.empty()) {
            bytes.remove_prefix(std::min(core->taker->take(is_stderr != 0, bytes), bytes.size()));
            if (bytes.empty()) return static_cast<int>(length);
        }
        core->taker = nullptr;
    }
    // Nothing waits before these bytes (the reader handed out all it had and
    // its writes are done): they go to the socket with the others of this
    // pass, in one send.
    auto& out = is_stderr == 0 && core->pass_armed && in.empty() ? core->pass_pending : in;
    out.append(bytes);
    if (&out == &in) core->received = true;
    return static_cast<int>(length);
}

bool ChannelCore::flush_pass() {
    std::lock_guard lock(mutex);
    if (pass_pending.empty()) return false;
    const auto sent =
        pass_armed ? ::send(pass_socket.get(), pass_pending.data(), pass_pending.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                   : 0;
    const auto taken = sent > 0 ? static_cast<std::size_t>(sent) : std::size_t{0};
    passed += taken;
    if (taken < pass_pending.size()) {
        // A full socket, or one that failed: the reader writes the rest
        // itself, waiting for room or meeting the failure as any write would.
        pass_armed = false;
        stdout_in.insert(0, pass_pending, taken);
    }
    const bool for_reader = taken < pass_pending.size();
    pass_pending.clear();
    return for_reader;
}

void ChannelCore::on_exit_status(ssh_session, ssh_channel, int status, void* data) {
    auto* core = static_cast<ChannelCore*>(data);
    std::lock_guard lock(core->mutex);
    core->exit_status = static_cast<std::uint32_t>(status);
}

void ChannelCore::on_exit_signal(ssh_session, ssh_channel, const char* signal, int, const char*, const char*,
                                 void* data) {
    auto* core = static_cast<ChannelCore*>(data);
    std::lock_guard lock(core->mutex);
    core->exit_signal = signal != nullptr ? std::string(signal) : std::string();
}

void ChannelCore::hook_callbacks() {
    callbacks.userdata = this;
    callbacks.channel_data_function = &ChannelCore::on_data;
    callbacks.channel_exit_status_function = &ChannelCore::on_exit_status;
    callbacks.channel_exit_signal_function = &ChannelCore::on_exit_signal;
    ssh_callbacks_init(&callbacks);
    ssh_add_channel_callbacks(channel, &callbacks);
}

bool ChannelCore::attach(ssh_session session) {
    channel = ssh_channel_new(session);
    if (channel == nullptr) return false;
    hook_callbacks();
    return true;
}

void ChannelCore::adopt(ssh_channel existing) {
    channel = existing;
    hook_callbacks();
}

bool ChannelCore::pump() {
    if (channel == nullptr) return true;
    bool want_eof = false;
    bool want_close = false;
    {
        std::lock_guard lock(mutex);
        want_close = close_requested;
        want_eof = eof_requested;
    }
    // A writer that ended its side before closing still gets its last bytes
    // out (a relay drops the channel right after the last write); any other
    // close drops what waits.
    if (want_close && !want_eof) {
        close_now();
        return true;
    }
    Pass pass;
    if (send_outgoing(pass)) return true;
    if (want_eof) send_eof_once_flushed();
    if (want_close) return close_once_flushed();
    if (receive_incoming(pass) || keep_window_open(pass) || handle_end(pass)) return true;
    // Everything this pass took in goes to the pass socket in one send.
    if (flush_pass()) pass.received = true;
    if (pass.received || pass.sent) notify(pass.received, pass.sent);
    return false;
}

bool ChannelCore::send_outgoing(Pass& pass) {
    while (true) {
        // The writer's bytes are taken whole once the previous batch is out,
        // so a window-limited channel copies nothing on each pass.
        if (sending_at == sending.size()) {
            std::lock_guard lock(mutex);
            if (out.empty()) return false;
            sending.clear();
            sending_at = 0;
            sending.swap(out);
            pass.sent = true;
        }
        while (sending_at < sending.size()) {
            const auto window = static_cast<std::size_t>(ssh_channel_window_size(channel));
            const auto length = std::min({sending.size() - sending_at, window, channel_packet});
            if (length == 0) break;
            const int rc = ssh_channel_write(channel, sending.data() + sending_at, static_cast<std::uint32_t>(length));
            if (rc == SSH_ERROR) {
                // A peer that closed its end takes no more bytes: what waits
                // is dropped and the channel ends as the peer closed it (with
                // its exit status, if any), not as a failed write.
                if (ssh_channel_is_closed(channel) != 0 || ssh_channel_is_eof(channel) != 0) {
                    std::lock_guard lock(mutex);
                    out.clear();
                    sending.clear();
                    sending_at = 0;
                    pass.sent = true;
                    return false;
                }
                finish(std::string("the channel could not be written"));
                return true;
            }
            if (rc <= 0) break;
            sending_at += static_cast<std::size_t>(rc);
        }
        if (sending_at < sending.size()) return false;  // the window is full
    }
}

void ChannelCore::send_eof_once_flushed() {
    bool due = false;
    {
        std::lock_guard lock(mutex);
        due = sending_at == sending.size() && out.empty() && !eof_sent;
        if (due) eof_sent = true;
    }
    if (due) ssh_channel_send_eof(channel);
}

bool ChannelCore::close_once_flushed() {
    bool flushed = false;
    {
        std::lock_guard lock(mutex);
        flushed = out.empty() && sending_at == sending.size();
    }
    if (!flushed && ssh_channel_is_closed(channel) == 0) return false;
    close_now();
    return true;
}

void ChannelCore::close_now() {
    std::string signal;
    {
        std::lock_guard lock(mutex);
        signal = close_signal;
    }
    // Closing alone leaves the command running: sshd only closes its pipes,
    // and a command that waits on something else never notices. A server
    // without signals ignores the request (it asks for no answer).
    if (!signal.empty() && ssh_channel_is_open(channel) != 0 && ssh_channel_is_closed(channel) == 0)
        ssh_channel_request_send_signal(channel, signal.c_str());
    ssh_channel_close(channel);
    finish(std::nullopt);
}

bool ChannelCore::receive_incoming(Pass& pass) {
    while (held_back) {
        if (read_out_held(pass)) return true;
        if (!pass.drained) break;
        // Reading one stream out may poll the socket and so take in packets
        // of the other, which the callback left with libssh (still held
        // back): such bytes would wait for the next packet, and the last ones
        // of a stream would never come. The callback takes the next bytes
        // again only once libssh holds none; a poll of an empty stream runs
        // that callback itself.
        held_back = false;
        if (ssh_channel_poll(channel, 0) > 0 || ssh_channel_poll(channel, 1) > 0) held_back = true;
    }
    pass.received = std::exchange(received, false) || pass.received;
    return false;
}

bool ChannelCore::read_out_held(Pass& pass) {
    for (int extended = 0; extended <= 1; ++extended) {
        char chunk[channel_packet];
        while (true) {
            {
                std::lock_guard lock(mutex);
                if ((extended != 0 ? stderr_in : stdout_in).size() >= channel_receive_buffer) {
                    receive_stalled = true;
                    pass.drained = false;
                    break;
                }
            }
            const int rc = ssh_channel_read_nonblocking(channel, chunk, sizeof chunk, extended);
            if (rc > 0) {
                std::lock_guard lock(mutex);
                (extended != 0 ? stderr_in : stdout_in).append(chunk, static_cast<std::size_t>(rc));
                window_used += static_cast<std::size_t>(rc);
                pass.received = true;
                continue;
            }
            if (read_failed(rc)) return true;
            break;
        }
    }
    return false;
}

// libssh keeps a window of 1,280,000 bytes and opens it up again only once
// half of it is used, so a distant server waits on every top-up. Its read
// widens the window to the count asked for (less what it holds) before it
// looks at the socket once without waiting; nothing else can. Whatever that
// read finds joins the received bytes. The window stays as it is once the
// server has ended its side or the readers' buffers are full: it is then what
// holds the server back.
bool ChannelCore::keep_window_open(Pass& pass) {
    if (held_back || window_used < channel_window_top_up) return false;
    if (ssh_channel_is_open(channel) == 0 || ssh_channel_is_eof(channel) != 0) return false;
    {
        std::lock_guard lock(mutex);
        if (close_requested || stdout_in.size() >= channel_receive_buffer ||
            stderr_in.size() >= channel_receive_buffer) {
            return false;
        }
    }
    // Pages the read never fills are never touched, so they cost nothing.
    if (!window_scratch) window_scratch = std::make_unique_for_overwrite<char[]>(channel_window);
    window_used = 0;
    const int rc = ssh_channel_read_timeout(channel, window_scratch.get(), channel_window, 0, 0);
    if (rc > 0) {
        window_used += static_cast<std::size_t>(rc);
        std::lock_guard lock(mutex);
        stdout_in.append(window_scratch.get(), static_cast<std::size_t>(rc));
        pass.received = true;
    }
    return read_failed(rc);
}

bool ChannelCore::read_failed(int rc) {
    if (rc != SSH_ERROR || ssh_channel_is_closed(channel) != 0) return false;
    finish(std::string("the channel could not be read"));
    return true;
}

bool ChannelCore::handle_end(Pass& pass) {
    if (!pass.drained) return false;
    if (ssh_channel_is_eof(channel) != 0 && ssh_channel_poll(channel, 0) <= 0) {
        std::lock_guard lock(mutex);
        if (!stdout_eof) pass.received = true;
        stdout_eof = true;
    }
    if (requests_pending != 0 || ssh_channel_is_closed(channel) == 0 || ssh_channel_poll(channel, 0) > 0 ||
        ssh_channel_poll(channel, 1) > 0) {
        return false;
    }
    {
        std::lock_guard lock(mutex);
        stdout_eof = true;
    }
    finish(std::nullopt);
    return true;
}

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

}  // namespace vorlinth_ssh::detail
