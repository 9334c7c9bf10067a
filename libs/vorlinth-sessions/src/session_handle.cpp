#include "vorlinth_sessions/session_handle.hpp"

#include <algorithm>

namespace vorlinth_sessions {

void SessionSshLink::store(vorlinth_ssh::SshCommandHandle handle) {
    std::lock_guard lock(mutex_);
    handle_ = std::move(handle);
}

void SessionSshLink::clear() {
    std::lock_guard lock(mutex_);
    handle_.reset();
}

std::optional<vorlinth_ssh::SshCommandHandle> SessionSshLink::get() const {
    std::lock_guard lock(mutex_);
    return handle_;
}

TerminalSessionHandle::TerminalSessionHandle(TerminalSessionHandle&& other) noexcept
    : input(std::move(other.input)),
      size(std::move(other.size)),
      cancel(other.cancel),
      ssh_link(std::move(other.ssh_link)),
      forward_rules(std::move(other.forward_rules)),
      live_(std::exchange(other.live_, false)) {}

TerminalSessionHandle& TerminalSessionHandle::operator=(TerminalSessionHandle&& other) noexcept {
    if (this != &other) {
        if (live_) cancel.cancel();
        input = std::move(other.input);
        size = std::move(other.size);
        cancel = other.cancel;
        ssh_link = std::move(other.ssh_link);
        forward_rules = std::move(other.forward_rules);
        live_ = std::exchange(other.live_, false);
    }
    return *this;
}

TerminalSessionHandle::~TerminalSessionHandle() {
    if (live_) cancel.cancel();
}

std::pair<TerminalSessionHandle, TerminalWorkerEnds> make_terminal_session() {
    auto [input, input_end] = bounded_queue<InputChunk>(kInputQueueSlots);
    auto [size, size_end] = vorlinth_ssh::make_terminal_size_watch(kInitialTerminalSize);
    vorlinth_ssh::CancellationToken cancel;
    auto link = std::make_shared<SessionSshLink>();
    auto forward_rules = std::make_shared<ForwardRuleChanges>();
    TerminalWorkerEnds ends{std::move(input_end), std::move(size_end), cancel, link, forward_rules};
    return {TerminalSessionHandle(std::move(input), std::move(size), cancel, link, forward_rules), std::move(ends)};
}

std::expected<void, SessionsError> queue_session_input(const TerminalSessionHandle& handle, InputChunk data) {
    return queue_session_input(handle.input, std::move(data));
}

std::expected<void, SessionsError> queue_session_input(const QueueSender<InputChunk>& input, InputChunk data) {
    if (data.empty()) return {};
    if (data.size() > kMaxInputBytes) return std::unexpected(SessionsError::input_too_large(data.size()));
    const std::size_t chunks = (data.size() + kInputChunkBytes - 1) / kInputChunkBytes;
    auto reserved = input.try_reserve(chunks);
    if (!reserved) {
        return std::unexpected(SessionsError::of(reserved.error() == ReserveRefusal::Closed
                                                     ? SessionsError::Kind::InputClosed
                                                     : SessionsError::Kind::InputQueueFull));
    }
    if (chunks == 1) {
        reserved->send(std::move(data));
        return {};
    }
    for (std::size_t offset = 0; offset < data.size(); offset += kInputChunkBytes) {
        const auto first = data.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto last = data.begin() + static_cast<std::ptrdiff_t>(std::min(offset + kInputChunkBytes, data.size()));
        reserved->send(InputChunk(first, last));
    }
    return {};
}

std::expected<void, SessionsError> send_session_input(const TerminalSessionHandle& handle, InputChunk data) {
    if (handle.cancel.is_cancelled()) return std::unexpected(SessionsError::of(SessionsError::Kind::InputClosed));
    return queue_session_input(handle, std::move(data));
}

}  // namespace vorlinth_sessions
