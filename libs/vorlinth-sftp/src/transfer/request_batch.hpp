#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "vorlinth_sftp/protocol/sftp_client.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

namespace vorlinth_sftp::detail {

// Requests sent back to back whose replies are awaited together: one wait
// and one wake-up for all of them, where one request at a time would pay a
// round trip and two thread hand-offs each. Made, sent and awaited on the
// client's strand.
class RequestBatch {
public:
    using Reply = std::expected<protocol::Packet, protocol::SftpClientError>;

    RequestBatch(protocol::SftpClient& client, CancelFlag cancel);
    ~RequestBatch();
    RequestBatch(const RequestBatch&) = delete;
    RequestBatch& operator=(const RequestBatch&) = delete;

    // Queues a request (its payload from requests.hpp) for the next send;
    // the index of its reply.
    std::size_t add(protocol::PacketType type, std::string payload);
    // Sends what was queued and waits until each request has its reply or
    // failure; false when the flag was set first (replies still on their way
    // are dropped when they come).
    asio::awaitable<bool> send();
    // The reply of a request already answered.
    Reply& reply(std::size_t index);

private:
    struct State;
    protocol::SftpClient& client_;
    CancelFlag cancel_;
    std::shared_ptr<State> state_;
    std::vector<std::pair<protocol::PacketType, std::string>> queued_;
};

// The handle an OPEN sent in a batch brought, owned (dropping it closes
// it); a failure is Protocol naming `path`.
std::expected<protocol::RemoteHandle, SftpError> handle_from(protocol::SftpClient& client, RequestBatch::Reply& reply,
                                                             const std::string& path);

// A reply decoded by `decode`, or the failure that came in its place.
template <class Decode>
auto decoded(RequestBatch::Reply& reply, Decode decode) -> decltype(decode(std::move(*reply))) {
    if (!reply) return std::unexpected(reply.error());
    return decode(std::move(*reply));
}

}  // namespace vorlinth_sftp::detail
