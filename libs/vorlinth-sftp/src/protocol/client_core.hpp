#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vorlinth_sftp/protocol/client_error.hpp"
#include "vorlinth_sftp/protocol/replies.hpp"
#include "vorlinth_sftp/protocol/sftp_client.hpp"
#include "vorlinth_sftp/protocol/wire.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"

namespace vorlinth_sftp::protocol::detail {

// What a request does to the count of open handles.
enum class HandleEffect { None, Opens, Closes };

// The state of one client session. Everything in it is touched only on its
// strand: requests run there (co_spawned by SftpClient), and so do the
// reader loop and the writer, which take turns with the requests.
// The bytes in front of a request's payload: length, type and id.
inline constexpr std::size_t FRAME_ROOM = 4 + 1 + 4;

class ClientCore : public std::enable_shared_from_this<ClientCore> {
public:
    using Strand = asio::strand<asio::any_io_executor>;
    using Reply = std::expected<Packet, SftpClientError>;

    ClientCore(std::unique_ptr<vorlinth_ssh::ByteChannel> stream, ClientOptions options,
               const asio::any_io_executor& executor);

    const Strand& strand() const { return strand_; }
    std::chrono::milliseconds request_timeout() const;

    // Version exchange and limits; on the strand.
    static asio::awaitable<std::expected<void, SftpClientError>> handshake(std::shared_ptr<ClientCore> self);
    // One request and its reply; on the strand. `payload` follows the id;
    // with `has_room` it starts with FRAME_ROOM bytes to spare, which the
    // length, type and id then fill, so a large payload is not copied again.
    static asio::awaitable<Reply> exchange(std::shared_ptr<ClientCore> self, PacketType type, std::string payload,
                                           HandleEffect effect, bool has_room = false);
    // The count of open handles before a request is sent: false (and nothing
    // counted) when an OPEN finds the server's maximum in use.
    bool count_handle(HandleEffect effect);
    // After an OPEN's outcome: one that brought no handle frees its place.
    void settle_open(HandleEffect effect, const Reply& reply);
    // The same, from any executor.
    asio::awaitable<Reply> request(PacketType type, std::string payload, HandleEffect effect = HandleEffect::None,
                                   bool has_room = false);
    // One request whose outcome `done` takes on the strand, for copy loops
    // that keep many requests in flight: a reply reaches it straight from
    // the reader, with no task and no hand-off of its own. On the strand;
    // `done` never runs before this returns.
    using ReplyCallback = std::move_only_function<void(Reply)>;
    void submit(PacketType type, std::string payload, bool has_room, ReplyCallback done,
                HandleEffect effect = HandleEffect::None);
    // Hands `done` an outcome later on the strand, never within the caller.
    void answer_later(ReplyCallback done, Reply outcome);

    // Ends the request stream (close_session); on the strand.
    void close_session();
    // Drops every waiting request unanswered, with what awaits it; only once
    // the runtime has stopped.
    void drop_waiting();
    static asio::awaitable<void> close_on_strand(std::shared_ptr<ClientCore> self);
    // From any thread: a dropped handle, and the client itself going away.
    void drop_handle(std::string handle);
    void shut_down();

    // Large buffers that their users are done with (replies read, WRITEs
    // sent), kept for the next ones: a long transfer then reuses its memory
    // instead of faulting fresh pages in for every chunk. From any thread.
    void recycle(std::string buffer);
    std::string spare_buffer();

    ServerExtensions extensions;
    std::optional<ServerLimits> limits;
    std::atomic<std::size_t> open_handle_count{0};

private:
    using Clock = std::chrono::steady_clock;

    struct Waiter {
        std::optional<Reply> outcome;
        // Until its request returns: a reply or a failure is handed to it.
        bool waiting = true;
        // Resumes the parked request; empty once it has been woken.
        std::move_only_function<void()> resume;
        asio::cancellation_slot cancel_slot;
        // An OPEN whose caller gave up: a handle it still brings is closed.
        bool close_late_handle = false;
    };

    // Resumes a parked request: with its outcome, or without one when its
    // deadline passed. A request has no timer of its own; the sweep wakes
    // those whose deadline passed.
    void wake(Waiter& waiter);
    void watch_deadline(Clock::time_point deadline, std::shared_ptr<Waiter> waiter);
    void drop_answered_deadlines();
    void arm_sweep();
    void sweep();

    static asio::awaitable<void> read_loop(std::shared_ptr<ClientCore> self);
    // Reads the rest of the DATA reply whose head starts the inbox straight
    // into the reply's own buffer and delivers it; false once the stream failed.
    static asio::awaitable<bool> read_data_apart(std::shared_ptr<ClientCore> self, std::size_t data_length);
    // Whether a read brought bytes; a failed or ended stream fails the client.
    bool received(const std::expected<std::size_t, vorlinth_ssh::IoError>& got);
    static asio::awaitable<void> drain_outbox(std::shared_ptr<ClientCore> self);
    static asio::awaitable<std::expected<Packet, SftpClientError>> read_version(std::shared_ptr<ClientCore> self);

    std::uint32_t send(PacketType type, std::string payload, bool has_room = false);
    void send_close(const std::string& handle);
    void deliver(Packet packet);
    // Fails every waiting request and ends the stream; with `flush` what is
    // already queued is sent first.
    void fail(SftpClientError error, bool flush = false);
    // Takes whole packets off the inbox; empty when more bytes are needed.
    std::expected<std::optional<Packet>, SftpClientError> next_packet();

    Strand strand_;
    std::unique_ptr<vorlinth_ssh::ByteChannel> stream_;
    ClientOptions options_;
    std::uint32_t next_id_ = 1;
    std::unordered_map<std::uint32_t, std::shared_ptr<Waiter>> pending_;
    // Waiting requests by deadline. Every request has the same time-out and
    // takes its deadline when it is made, so sending order is deadline order
    // and the earliest is in front; answered ones are dropped lazily.
    std::deque<std::pair<Clock::time_point, std::shared_ptr<Waiter>>> deadlines_;
    // One timer for all requests, set to the earliest deadline.
    asio::steady_timer sweep_timer_{strand_};
    bool sweep_armed_ = false;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closing_ = false;
    bool stream_closed_ = false;
    std::optional<SftpClientError> failed_;
    // Bytes read and not yet taken; packets before `inbox_start_` are taken
    // already, so taking one moves no bytes.
    std::string inbox_;
    std::size_t inbox_start_ = 0;
    std::mutex spares_mutex_;
    std::vector<std::string> spares_;
    // Drops what was taken, before more is appended.
    void compact_inbox();
};

}  // namespace vorlinth_sftp::protocol::detail
