#pragma once

#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_ssh {
class ChunkTaker;
}

namespace vorlinth_ssh::detail {

class SessionLoop;

// Received bytes held per stream before the session stops taking more from
// the channel (and so stops widening the server's window).
inline constexpr std::size_t channel_receive_buffer = 256 * 1024;
// Bytes a writer may have waiting for the session before it waits itself.
inline constexpr std::size_t channel_send_backlog = 256 * 1024;
inline constexpr std::size_t channel_packet = 32 * 1024;
// What every channel lets the server send ahead of the readers, and how much
// of it is used before the session opens it up again: half, as OpenSSH's
// client does, so a distant server keeps sending the other half while the
// top-up travels, and each top-up (a packet and a poll) comes once a
// megabyte.
inline constexpr std::size_t channel_window = 2 * 1024 * 1024;
inline constexpr std::size_t channel_window_top_up = channel_window / 2;

// State shared by a channel's awaiting side and its session's thread. The
// mutex is never held across a libssh call: libssh calls back into it.
struct ChannelCore {
    std::mutex mutex;
    std::string stdout_in;
    std::string stderr_in;
    std::string out;
    bool eof_requested = false;
    bool close_requested = false;
    // A signal name ("KILL") for the server to send the channel's command
    // before the channel closes; empty for none.
    std::string close_signal;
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
    // Where a relay's reader lets the session send channel data itself while
    // it waits (`pass_armed`) with nothing left to hand out: a copy of the
    // far socket's descriptor, so that the socket's own close never leaves
    // the session a number that has come to name another file. What one pass
    // of the session received waits in `pass_pending` and goes out in one
    // send; `passed` counts what went that way since the reader last looked.
    vorlinth_domain::UniqueFd pass_socket;
    bool pass_armed = false;
    std::string pass_pending;
    std::uint64_t passed = 0;
    // The taker of a whole-output reader that waits with nothing left to
    // hand out (none otherwise): what arrives goes to it as it arrives.
    ChunkTaker* taker = nullptr;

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
    // Bytes came in through the data callback since the last pass.
    bool received = false;
    // libssh may hold received bytes the callback did not take (the readers'
    // buffers were full, or they came before the callback was hooked): they
    // are read out once there is room.
    bool held_back = true;
    // Bytes taken off the channel since its window was last opened up; the
    // first pass opens it.
    std::size_t window_used = channel_window;
    // Where the read that widens the window puts what it finds.
    std::unique_ptr<char[]> window_scratch;

    // Any thread: wakes the awaiting side's waiters to look again.
    void notify() { notify(true, true); }
    // Wakes the reader, the writer or both.
    void notify(bool reader, bool writer);

    // The rest runs on the session thread.
    void free_channel();
    // Marks the channel closed (with `why` as its failure, if any), frees it
    // and wakes the waiters.
    void finish(std::optional<std::string> why);
    // Allocates the libssh channel and hooks the exit callbacks to this core.
    bool attach(ssh_session session);
    // Takes a channel the server opened (and this side accepted) and hooks
    // the exit callbacks to this core.
    void adopt(ssh_channel existing);
    // One pass: send what waits, take what arrived. Done once the channel is
    // closed and its last bytes are buffered.
    bool pump();

private:
    // What one pass of the pump found.
    // Each side is woken only when what it waits for moved: a reader woken
    // by every send would wake up for nothing once per request.
    struct Pass {
        bool received = false;  // bytes came in or the end came: the reader looks again
        bool sent = false;      // the writer's bytes were taken: the writer looks again
        bool drained = true;    // every received byte was taken off the channel
    };
    void hook_callbacks();
    // Each is true once the channel is finished.
    bool send_outgoing(Pass& pass);
    // Reads what libssh holds of both streams into the readers' buffers
    // while they have room.
    bool read_out_held(Pass& pass);
    // A failed read of a channel that is still open finishes it as failed;
    // true then.
    bool read_failed(int rc);
    void send_eof_once_flushed();
    bool close_once_flushed();
    // Closes the channel, signalling its command first when asked to.
    void close_now();
    bool receive_incoming(Pass& pass);
    bool keep_window_open(Pass& pass);
    bool handle_end(Pass& pass);

    // Sends what waits in `pass_pending` to the pass socket; what the socket
    // does not take goes to the reader: true then, to wake it.
    bool flush_pass();
    static int on_data(ssh_session, ssh_channel, void* data, std::uint32_t length, int is_stderr, void* userdata);
    static void on_exit_status(ssh_session, ssh_channel, int status, void* data);
    static void on_exit_signal(ssh_session, ssh_channel, const char* signal, int, const char*, const char*, void* data);
};

// Starts the pump that keeps an opened channel moving until it closes.
void start_pump(SessionLoop& loop, std::shared_ptr<ChannelCore> core);

}  // namespace vorlinth_ssh::detail
