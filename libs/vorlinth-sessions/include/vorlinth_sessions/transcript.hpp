#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vorlinth_sessions {

// The newest output of a session run for its session log: at most 4 MiB,
// older bytes dropped from the front. Storage grows by powers of two as the
// run produces output, so a quiet session holds little.
class Transcript {
public:
    static constexpr std::size_t limit = 4 * 1024 * 1024;

    // Recording off empties the transcript and releases its memory.
    void append(std::span<const std::byte> bytes, bool recording);
    // The bytes in order; the transcript is left empty.
    std::vector<std::byte> take();

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return ring_.size(); }

private:
    void grow_to(std::size_t capacity);

    std::vector<std::byte> ring_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

}  // namespace vorlinth_sessions
