/*
 * Keeps a session's newest output behind a mutex: append adds and cuts, take_transcript copies.
 */
#include "run/console_terminal/session_transcript.hpp"

namespace vorlinth_cli {

std::shared_ptr<SessionTranscript> SessionTranscript::create(bool enabled) {
    return enabled ? std::make_shared<SessionTranscript>() : nullptr;
}

void SessionTranscript::append(std::span<const std::byte> bytes) {
    std::lock_guard lock(mutex_);
    if (broken_) return;
    try {
        bytes_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // At 2,097,153 bytes the bound is passed by one: the oldest 1,048,576 go and 1,048,577
        // stay.
        if (bytes_.size() > kTranscriptMaxBytes) bytes_.erase(0, bytes_.size() - kTranscriptKeptBytes);
    } catch (...) {
        broken_ = true;
        bytes_.clear();
        bytes_.shrink_to_fit();
    }
}

std::string take_transcript(const SessionTranscript& transcript) {
    std::lock_guard lock(transcript.mutex_);
    if (transcript.broken_) return {};
    return transcript.bytes_;
}

}  // namespace vorlinth_cli
