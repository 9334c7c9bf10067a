#include "client_core.hpp"

#include <array>
#include <asio/associated_cancellation_slot.hpp>
#include <asio/async_result.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <cstring>
#include <span>
#include <utility>

#include "../resize_for_overwrite.hpp"

namespace vorlinth_sftp::protocol::detail {
namespace {

// A time-out longer than this is taken as this, so a deadline never overflows.
constexpr std::chrono::milliseconds longest_timeout = std::chrono::hours(24 * 365);

// A DATA reply at least this large is read into a buffer of its own once its
// head is in, rather than into the inbox and then out of it again.
constexpr std::size_t read_apart_from = 16 * 1024;
// How many such buffers are kept for reuse: what a transfer writes to disk
// at a time, and little memory for a client left idle.
constexpr std::size_t spares_kept = 32;

SftpClientError session_closed() {
    return SftpClientError::io("the SFTP session is closed");
}

}  // namespace

ClientCore::ClientCore(std::unique_ptr<vorlinth_ssh::ByteChannel> stream, ClientOptions options,
                       const asio::any_io_executor& executor)
    : strand_(asio::make_strand(executor)), stream_(std::move(stream)), options_(options) {}

std::chrono::milliseconds ClientCore::request_timeout() const {
    return std::clamp(options_.request_timeout, std::chrono::milliseconds::zero(), longest_timeout);
}

asio::awaitable<std::expected<Packet, SftpClientError>> ClientCore::read_version(std::shared_ptr<ClientCore> self) {
    std::array<std::byte, 4096> buffer;
    for (;;) {
        auto packet = self->next_packet();
        if (!packet) co_return std::unexpected(packet.error());
        if (*packet) co_return std::move(**packet);
        auto got = co_await self->stream_->read_some(buffer);
        if (!got) co_return std::unexpected(SftpClientError::io(got.error().message()));
        if (*got == 0) co_return std::unexpected(SftpClientError::io("the server ended the SFTP stream"));
        self->compact_inbox();
        self->inbox_.append(reinterpret_cast<const char*>(buffer.data()), *got);
    }
}

asio::awaitable<std::expected<void, SftpClientError>> ClientCore::handshake(std::shared_ptr<ClientCore> self) {
    using namespace asio::experimental::awaitable_operators;
    WireWriter init;
    init.u8(static_cast<std::uint8_t>(PacketType::Init)).u32(SFTP_VERSION);
    const std::string frame = init.framed();
    auto written = co_await self->stream_->write_all(std::as_bytes(std::span(frame)));
    if (!written) co_return std::unexpected(SftpClientError::io(written.error().message()));

    asio::steady_timer deadline(self->strand_, self->request_timeout());
    auto first = co_await (read_version(self) || deadline.async_wait(asio::use_awaitable));
    if (first.index() == 1) co_return std::unexpected(SftpClientError::timeout());
    auto packet = std::get<0>(std::move(first));
    if (!packet) co_return std::unexpected(packet.error());
    if (packet->type != static_cast<std::uint8_t>(PacketType::Version)) {
        co_return std::unexpected(SftpClientError::unexpected_packet());
    }
    auto version = decode_version(packet->body);
    if (!version) co_return std::unexpected(version.error());
    if (version->version != SFTP_VERSION) {
        co_return std::unexpected(
            SftpClientError::other("the server speaks SFTP version " + std::to_string(version->version)));
    }
    self->extensions = version->extensions;
    asio::co_spawn(self->strand_, read_loop(self), asio::detached);

    if (self->extensions.limits) {
        WireWriter request;
        request.string("limits@openssh.com");
        auto reply = co_await exchange(self, PacketType::Extended, request.body(), HandleEffect::None);
        if (!reply) co_return std::unexpected(reply.error());
        auto limits = decode_limits(*reply);
        if (!limits) co_return std::unexpected(limits.error());
        self->limits = *limits;
    }
    co_return std::expected<void, SftpClientError>{};
}

bool ClientCore::count_handle(HandleEffect effect) {
    if (effect == HandleEffect::Opens) {
        if (limits && limits->max_open_handles != 0 && open_handle_count.load() >= limits->max_open_handles)
            return false;
        ++open_handle_count;
    }
    if (effect == HandleEffect::Closes && open_handle_count.load() > 0) --open_handle_count;
    return true;
}

void ClientCore::settle_open(HandleEffect effect, const Reply& reply) {
    const bool opened = reply && reply->type == static_cast<std::uint8_t>(PacketType::Handle);
    if (effect == HandleEffect::Opens && !opened && open_handle_count.load() > 0) --open_handle_count;
}

asio::awaitable<ClientCore::Reply> ClientCore::exchange(std::shared_ptr<ClientCore> self, PacketType type,
                                                        std::string payload, HandleEffect effect, bool has_room) {
    if (self->failed_) co_return std::unexpected(*self->failed_);
    if (!self->count_handle(effect)) co_return std::unexpected(SftpClientError::limit_exceeded(handle_limit_reached));

    const auto deadline = Clock::now() + self->request_timeout();
    auto waiter = std::make_shared<Waiter>();
    const std::uint32_t id = self->send(type, std::move(payload), has_room);
    // Sending may have found the stream broken, and failed every request
    // waiting then: this one would otherwise wait out its time-out.
    if (self->failed_) {
        if (effect == HandleEffect::Opens && self->open_handle_count.load() > 0) --self->open_handle_count;
        co_return std::unexpected(*self->failed_);
    }
    self->pending_[id] = waiter;
    co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
        [&](auto handler) {
            waiter->cancel_slot = asio::get_associated_cancellation_slot(handler);
            if (waiter->cancel_slot.is_connected()) {
                // Cancelled from any thread: the wake-up happens on the strand.
                waiter->cancel_slot.assign([weak = self->weak_from_this(), waiter](asio::cancellation_type) {
                    if (auto core = weak.lock()) asio::post(core->strand_, [core, waiter] { core->wake(*waiter); });
                });
            }
            waiter->resume = [handler = std::move(handler)]() mutable { asio::post(std::move(handler)); };
            self->watch_deadline(deadline, waiter);
        },
        asio::use_awaitable);
    waiter->waiting = false;

    if (waiter->outcome) {
        Reply reply = std::move(*waiter->outcome);
        self->settle_open(effect, reply);
        co_return reply;
    }
    // No reply in time. A late reply to anything but an OPEN is dropped when
    // it comes; a late handle is closed.
    if (effect == HandleEffect::Opens) {
        waiter->close_late_handle = true;
        if (self->open_handle_count.load() > 0) --self->open_handle_count;
    } else {
        self->pending_.erase(id);
    }
    co_return std::unexpected(SftpClientError::timeout());
}

void ClientCore::submit(PacketType type, std::string payload, bool has_room, ReplyCallback done, HandleEffect effect) {
    if (failed_) {
        answer_later(std::move(done), std::unexpected(*failed_));
        return;
    }
    if (!count_handle(effect)) {
        answer_later(std::move(done), std::unexpected(SftpClientError::limit_exceeded(handle_limit_reached)));
        return;
    }
    const auto deadline = Clock::now() + request_timeout();
    auto waiter = std::make_shared<Waiter>();
    const std::uint32_t id = send(type, std::move(payload), has_room);
    if (failed_) {
        if (effect == HandleEffect::Opens && open_handle_count.load() > 0) --open_handle_count;
        answer_later(std::move(done), std::unexpected(*failed_));
        return;
    }
    pending_[id] = waiter;
    // Run by wake(), which every caller makes holding the waiter.
    waiter->resume = [this, id, effect, at = waiter.get(), done = std::move(done)]() mutable {
        at->waiting = false;
        if (at->outcome) {
            settle_open(effect, *at->outcome);
            done(std::move(*at->outcome));
            return;
        }
        // No reply in time: a late one is dropped when it comes, and a late
        // handle closed.
        if (effect == HandleEffect::Opens) {
            at->close_late_handle = true;
            if (open_handle_count.load() > 0) --open_handle_count;
        } else {
            pending_.erase(id);
        }
        done(std::unexpected(SftpClientError::timeout()));
    };
    watch_deadline(deadline, std::move(waiter));
}

void ClientCore::answer_later(ReplyCallback done, Reply outcome) {
    asio::post(strand_, [done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
}

asio::awaitable<ClientCore::Reply> ClientCore::request(PacketType type, std::string payload, HandleEffect effect,
                                                       bool has_room) {
    return asio::co_spawn(strand_, exchange(shared_from_this(), type, std::move(payload), effect, has_room),
                          asio::use_awaitable);
}

std::uint32_t ClientCore::send(PacketType type, std::string payload, bool has_room) {
    const std::uint32_t id = next_id_++;
    const std::size_t length = payload.size() - (has_room ? FRAME_ROOM : 0);
    WireWriter head;
    head.u32(static_cast<std::uint32_t>(1 + 4 + length)).u8(static_cast<std::uint8_t>(type)).u32(id);
    std::string frame;
    if (has_room) {
        frame = std::move(payload);
        frame.replace(0, FRAME_ROOM, head.body());
    } else {
        frame.reserve(head.body().size() + payload.size());
        frame.append(head.body()).append(payload);
    }
    outbox_.push_back(std::move(frame));
    if (!writing_) {
        writing_ = true;
        // The writer starts once this turn on the strand is over, so the
        // requests sent together (a batch, a run of READs) go out in one
        // write, one SSH packet. Started at once, it would hand the first
        // request alone to the session thread, whose wake on an idle machine
        // comes before the rest are queued: a packet, a send and a poll more
        // for each request, here and at the server.
        asio::post(strand_,
                   [self = shared_from_this()] { asio::co_spawn(self->strand_, drain_outbox(self), asio::detached); });
    }
    return id;
}

void ClientCore::send_close(const std::string& handle) {
    WireWriter payload;
    payload.string(handle);
    send(PacketType::Close, payload.body());
}

namespace {
constexpr std::size_t small_frame = 4096;
constexpr std::size_t batched_bytes = 64 * 1024;
}  // namespace

asio::awaitable<void> ClientCore::drain_outbox(std::shared_ptr<ClientCore> self) {
    while (!self->outbox_.empty() && !self->stream_closed_) {
        std::string frame = std::move(self->outbox_.front());
        self->outbox_.pop_front();
        // Small requests (READs above all) go out together, in one write.
        while (!self->outbox_.empty() && self->outbox_.front().size() < small_frame && frame.size() < batched_bytes) {
            frame += self->outbox_.front();
            self->outbox_.pop_front();
        }
        auto written = co_await self->stream_->write_all(std::as_bytes(std::span(frame)));
        if (!written) {
            self->fail(SftpClientError::io(written.error().message()));
            break;
        }
        // A WRITE's buffer serves the next one an upload reads.
        self->recycle(std::move(frame));
    }
    self->writing_ = false;
    if (self->closing_ && !self->stream_closed_) {
        self->stream_closed_ = true;
        self->stream_->shutdown_write();
        self->stream_->close();
    }
}

asio::awaitable<void> ClientCore::read_loop(std::shared_ptr<ClientCore> self) {
    constexpr std::size_t read_size = 256 * 1024;
    // After a reply read apart, the next read takes only the head of the
    // next reply, so that one of a run of large replies is read apart too.
    std::size_t next_read = read_size;
    for (;;) {
        for (;;) {
            auto packet = self->next_packet();
            if (!packet) {
                self->fail(packet.error());
                co_return;
            }
            if (!*packet) break;
            self->deliver(std::move(**packet));
        }
        if (self->failed_) co_return;
        const auto unread = std::string_view(self->inbox_).substr(self->inbox_start_);
        if (auto head = scan_data_head(unread); head && head->data_length >= read_apart_from) {
            if (!co_await read_data_apart(self, head->data_length)) co_return;
            next_read = DATA_HEAD;
            continue;
        }
        // Straight into the inbox, behind what it holds; the bytes the read
        // does not fill are cut off again unread, so they are not zeroed.
        self->compact_inbox();
        const std::size_t held = self->inbox_.size();
        vorlinth_sftp::detail::resize_for_overwrite(self->inbox_, held + next_read);
        auto got = co_await self->stream_->read_some(std::as_writable_bytes(std::span(self->inbox_).subspan(held)));
        self->inbox_.resize(held + (got ? *got : 0));
        next_read = read_size;
        if (!self->received(got)) co_return;
    }
}

asio::awaitable<bool> ClientCore::read_data_apart(std::shared_ptr<ClientCore> self, std::size_t data_length) {
    // The reply's frame is incomplete, so all that the inbox holds is its.
    const auto unread = std::string_view(self->inbox_).substr(self->inbox_start_);
    Packet packet;
    packet.type = static_cast<std::uint8_t>(PacketType::Data);
    packet.body.assign(unread.substr(5, 4));
    const std::size_t have = unread.size() - DATA_HEAD;
    std::string data = self->spare_buffer();
    vorlinth_sftp::detail::resize_for_overwrite(data, data_length);
    std::memcpy(data.data(), unread.data() + DATA_HEAD, have);
    self->inbox_start_ = self->inbox_.size();
    for (std::size_t filled = have; filled < data.size();) {
        auto got = co_await self->stream_->read_some(std::as_writable_bytes(std::span(data).subspan(filled)));
        if (!self->received(got)) co_return false;
        filled += *got;
    }
    packet.data = std::move(data);
    self->deliver(std::move(packet));
    co_return true;
}

bool ClientCore::received(const std::expected<std::size_t, vorlinth_ssh::IoError>& got) {
    if (failed_) return false;
    if (!got) {
        fail(SftpClientError::io(got.error().message()));
        return false;
    }
    if (*got == 0) {
        fail(SftpClientError::io("the server ended the SFTP stream"));
        return false;
    }
    return true;
}

std::expected<std::optional<Packet>, SftpClientError> ClientCore::next_packet() {
    auto scan = scan_frame(std::string_view(inbox_).substr(inbox_start_));
    if (scan.state == FrameScan::State::Malformed) {
        return std::unexpected(SftpClientError::other("the server sent a malformed packet"));
    }
    if (scan.state == FrameScan::State::NeedMore) return std::optional<Packet>();
    inbox_start_ += scan.consumed;
    return std::optional<Packet>(std::move(scan.packet));
}

void ClientCore::recycle(std::string buffer) {
    if (buffer.capacity() < read_apart_from) return;
    std::lock_guard lock(spares_mutex_);
    if (spares_.size() < spares_kept) spares_.push_back(std::move(buffer));
}

std::string ClientCore::spare_buffer() {
    std::lock_guard lock(spares_mutex_);
    if (spares_.empty()) return {};
    std::string buffer = std::move(spares_.back());
    spares_.pop_back();
    buffer.clear();
    return buffer;
}

void ClientCore::compact_inbox() {
    inbox_.erase(0, inbox_start_);
    inbox_start_ = 0;
}

void ClientCore::deliver(Packet packet) {
    auto id = reply_id(packet);
    if (!id) {
        fail(SftpClientError::other("the server sent a malformed packet"));
        return;
    }
    auto found = pending_.find(*id);
    // A reply nobody waits for answers a request that timed out, or a CLOSE
    // of a dropped handle.
    if (found == pending_.end()) return;
    auto waiter = std::move(found->second);
    pending_.erase(found);
    if (waiter->waiting) {
        waiter->outcome = std::move(packet);
        wake(*waiter);
    } else if (waiter->close_late_handle) {
        if (auto handle = decode_handle(packet)) send_close(*handle);
    }
}

void ClientCore::wake(Waiter& waiter) {
    if (!waiter.resume) return;
    if (waiter.cancel_slot.is_connected()) waiter.cancel_slot.clear();
    // An awaiting request is resumed through a post; a submitted one runs
    // its callback here, where no walk over the requests is under way.
    std::exchange(waiter.resume, nullptr)();
}

void ClientCore::watch_deadline(Clock::time_point deadline, std::shared_ptr<Waiter> waiter) {
    drop_answered_deadlines();
    deadlines_.emplace_back(deadline, std::move(waiter));
    if (!sweep_armed_) arm_sweep();
}

void ClientCore::drop_answered_deadlines() {
    while (!deadlines_.empty() && !deadlines_.front().second->resume)
        deadlines_.pop_front();
}

void ClientCore::arm_sweep() {
    drop_answered_deadlines();
    if (deadlines_.empty()) return;
    sweep_armed_ = true;
    sweep_timer_.expires_at(deadlines_.front().first);
    sweep_timer_.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        if (error == asio::error::operation_aborted) return;
        if (auto self = weak.lock()) self->sweep();
    });
}

void ClientCore::sweep() {
    sweep_armed_ = false;
    const auto now = Clock::now();
    while (!deadlines_.empty() && deadlines_.front().first <= now) {
        auto waiter = std::move(deadlines_.front().second);
        deadlines_.pop_front();
        // Woken without an outcome: its request timed out.
        wake(*waiter);
    }
    arm_sweep();
}

void ClientCore::fail(SftpClientError error, bool flush) {
    if (!failed_) failed_ = std::move(error);
    // Taken out first: a woken request may run at once and send another,
    // which fails unsent now.
    auto waiting = std::exchange(pending_, {});
    for (auto& [id, waiter] : waiting) {
        if (!waiter->waiting) continue;
        waiter->outcome = std::unexpected(*failed_);
        wake(*waiter);
    }
    deadlines_.clear();
    sweep_timer_.cancel();
    sweep_armed_ = false;
    if (!flush) outbox_.clear();
    // The writer ends the stream once it has sent what is queued.
    closing_ = true;
    if (!stream_closed_ && !writing_) {
        stream_closed_ = true;
        stream_->shutdown_write();
        stream_->close();
    }
}

void ClientCore::close_session() {
    if (failed_) return;
    // CLOSEs of dropped handles still go out before the stream ends.
    fail(session_closed(), true);
}

asio::awaitable<void> ClientCore::close_on_strand(std::shared_ptr<ClientCore> self) {
    self->close_session();
    co_return;
}

void ClientCore::drop_handle(std::string handle) {
    asio::post(strand_, [self = shared_from_this(), handle = std::move(handle)] {
        if (self->open_handle_count.load() > 0) --self->open_handle_count;
        if (self->failed_) return;
        self->send_close(handle);
    });
}

void ClientCore::drop_waiting() {
    auto waiting = std::exchange(pending_, {});
    deadlines_.clear();
    for (auto& [id, waiter] : waiting)
        waiter->resume = nullptr;
}

void ClientCore::shut_down() {
    asio::post(strand_, [self = shared_from_this()] { self->close_session(); });
}

}  // namespace vorlinth_sftp::protocol::detail
