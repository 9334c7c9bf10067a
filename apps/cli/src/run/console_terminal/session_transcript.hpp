#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace vorlinth_cli {

// A transcript never holds more than this after an append...
inline constexpr std::size_t kTranscriptMaxBytes = 2'097'152;
// ...and an append that passes it keeps only this many of the newest bytes,
// so the cut copies about a megabyte once per megabyte of output.
inline constexpr std::size_t kTranscriptKeptBytes = 1'048'577;

// What a recorded terminal session (SSH, Telnet) printed, for its session
// log: the most recent output only. Shared by the output writer and the
// end-of-session code; its lock is held only for one append or one copy.
class SessionTranscript {
public:
    // None when session logs are off at the session's start: such a session
    // keeps no transcript and records nothing at its end.
    static std::shared_ptr<SessionTranscript> create(bool enabled);

    // Appends and cuts to the newest bytes when the bound is passed. An
    // append that failed halfway (memory ran out) leaves the transcript
    // broken: it takes no more bytes and reads as empty.
    void append(std::span<const std::byte> bytes);

    // Its bytes as one owned copy; empty when the transcript is broken.
    friend std::string take_transcript(const SessionTranscript& transcript);

private:
    mutable std::mutex mutex_;
    std::string bytes_;
    bool broken_ = false;
};

std::string take_transcript(const SessionTranscript& transcript);

}  // namespace vorlinth_cli
