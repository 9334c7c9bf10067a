/*
 * Starts several requests at once and suspends the sender until the last reply or a cancellation
 * raises the shared signal. add() queues, send() starts and waits, and reply() hands out the
 * results by index. The callbacks own the state jointly with the batch, so a late reply still has
 * a place to go.
 */
#include "request_batch.hpp"

#include <optional>

#include "signal.hpp"

namespace vorlinth_sftp::detail {

// Shared with the replies' callbacks, which may come after the batch gave up.
struct RequestBatch::State {
    explicit State(const asio::any_io_executor& executor) : wake(executor) {}
    std::vector<std::optional<Reply>> replies;
    std::size_t waiting = 0;
    Signal wake;
};

RequestBatch::RequestBatch(protocol::SftpClient& client, CancelFlag cancel)
    : client_(client), cancel_(std::move(cancel)), state_(std::make_shared<State>(client.executor())) {}

RequestBatch::~RequestBatch() = default;

std::size_t RequestBatch::add(protocol::PacketType type, std::string payload) {
    queued_.emplace_back(type, std::move(payload));
    // Replies of earlier sends stay, so indices keep counting: with 3 replies stored, the first
    // request added next gets 3.
    return state_->replies.size() + queued_.size() - 1;
}

asio::awaitable<bool> RequestBatch::send() {
    auto& state = *state_;
    for (auto& [type, payload] : queued_) {
        const std::size_t index = state.replies.size();
        // The slot and the count must exist before the request starts, because its callback uses
        // both. It keeps an index, not a reference, since the vector may move as it grows.
        state.replies.emplace_back();
        ++state.waiting;
        client_.start_request(type, std::move(payload), [held = state_, index](Reply reply) {
            held->replies[index] = std::move(reply);
            if (--held->waiting == 0) held->wake.raise();
        });
    }
    queued_.clear();
    auto registration = cancel_.on_cancel([held = state_] { held->wake.raise(); });
    // A wake-up is only a hint: one left from an earlier send may still be stored, so the count is
    // checked again after each.
    while (state.waiting > 0) {
        if (cancel_.is_cancelled()) co_return false;
        co_await state.wake.wait();
    }
    co_return !cancel_.is_cancelled();
}

RequestBatch::Reply& RequestBatch::reply(std::size_t index) {
    // Valid only once send() returned true for this index; before that the slot may be empty.
    return *state_->replies.at(index);
}

std::expected<protocol::RemoteHandle, SftpError> handle_from(protocol::SftpClient& client, RequestBatch::Reply& reply,
                                                             const std::string& path) {
    if (!reply) return std::unexpected(sftp_protocol_error(std::move(reply.error()), path));
    auto handle = protocol::decode_handle(*reply);
    if (!handle) return std::unexpected(sftp_protocol_error(std::move(handle.error()), path));
    return client.adopt_handle(std::move(*handle));
}

}  // namespace vorlinth_sftp::detail
