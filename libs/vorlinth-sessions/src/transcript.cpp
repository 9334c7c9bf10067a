/*
 * Keeps the newest bytes of a session, up to limit, in a ring where head_ marks the oldest byte
 * and size_ counts the kept ones.
 */
#include "vorlinth_sessions/transcript.hpp"

#include <algorithm>
#include <bit>

namespace vorlinth_sessions {

void Transcript::append(std::span<const std::byte> bytes, bool recording) {
    if (!recording) {
        ring_ = {};
        head_ = 0;
        size_ = 0;
        return;
    }
    if (bytes.size() >= limit) {
        bytes = bytes.last(limit);
    }
    const std::size_t needed = std::min(size_ + bytes.size(), limit);
    if (ring_.size() < needed) {
        grow_to(std::min(std::bit_ceil(needed), limit));
    }
    // The ring may still have no storage here, and the modulo below would then divide by zero.
    if (bytes.empty()) {
        return;
    }
    const std::size_t cap = ring_.size();
    // Happens only at the limit: with cap 8, head 0 and size 6, four new bytes drop two, head
    // becomes 2, and the write covers 6, 7, 0 and 1.
    if (size_ + bytes.size() > cap) {
        const std::size_t drop = size_ + bytes.size() - cap;
        head_ = (head_ + drop) % cap;
        size_ -= drop;
    }
    const std::size_t tail = (head_ + size_) % cap;
    const std::size_t first = std::min(bytes.size(), cap - tail);
    std::copy_n(bytes.begin(), first, ring_.begin() + static_cast<std::ptrdiff_t>(tail));
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end(), ring_.begin());
    size_ += bytes.size();
}

std::vector<std::byte> Transcript::take() {
    // Lays the bytes out oldest first and cuts the storage to exactly size_.
    grow_to(size_);
    std::vector<std::byte> taken = std::move(ring_);
    ring_ = {};
    head_ = 0;
    size_ = 0;
    return taken;
}

// capacity must be at least size_, or the copies run past the end.
void Transcript::grow_to(std::size_t capacity) {
    std::vector<std::byte> linear(capacity);
    const std::size_t first = std::min(size_, ring_.size() - head_);
    const auto head = ring_.begin() + static_cast<std::ptrdiff_t>(head_);
    std::copy_n(head, first, linear.begin());
    std::copy_n(ring_.begin(), size_ - first, linear.begin() + static_cast<std::ptrdiff_t>(first));
    ring_ = std::move(linear);
    head_ = 0;
}

}  // namespace vorlinth_sessions
