#include "vorlinth_ssh/channels/forward_stats.hpp"

namespace vorlinth_ssh {

void ForwardStats::start_connection() {
    active.fetch_add(1);
    connections.fetch_add(1);
}

void ForwardStats::finish_connection(const ConnectionEnd& end) {
    bytes_sent.fetch_add(end.carried.sent);
    bytes_received.fetch_add(end.carried.received);
    if (end.error) {
        record_failure(end.error->message());
        return;
    }
    active.fetch_sub(1);
}

void ForwardStats::finish_connection_task_failure(std::string text) {
    record_failure(std::move(text));
}

void ForwardStats::record_failure(std::string text) {
    active.fetch_sub(1);
    failed.fetch_add(1);
    std::lock_guard guard(mutex_);
    last_error_ = std::move(text);
}

std::optional<std::string> ForwardStats::last_error() const {
    std::lock_guard guard(mutex_);
    return last_error_;
}

ForwardStatsSnapshot ForwardStats::snapshot() const {
    ForwardStatsSnapshot copy;
    copy.connections = connections.load();
    copy.active = active.load();
    copy.failed = failed.load();
    copy.bytes_sent = bytes_sent.load();
    copy.bytes_received = bytes_received.load();
    copy.last_error = last_error();
    return copy;
}

}  // namespace vorlinth_ssh
