/*
 * Holds secret bytes in a heap block that is overwritten before it is given up, so growing,
 * assigning over, clearing or destroying a buffer does not leave the old bytes in freed memory.
 * The constructors that take data go through append(), which asks reserve() for room. size_ counts
 * the bytes in use and capacity_ the whole block; wiping covers capacity_.
 */
#include "vorlinth_secrets/secret_buffer.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

namespace vorlinth_secrets {

// OPENSSL_cleanse rather than memset, which a compiler may drop when the memory is freed right
// after.
void wipe(void* data, std::size_t size) {
    if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

// The loop has no early exit, so its time does not tell where the first difference lies: 0x41
// against 0x43 leaves 0x02 in the result, and later equal bytes cannot clear it.
bool constant_time_equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) return false;
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

SecretBuffer::SecretBuffer(std::string_view text) {
    append(text);
}

SecretBuffer::SecretBuffer(std::span<const std::uint8_t> bytes) {
    append({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

SecretBuffer SecretBuffer::zeroed(std::size_t size) {
    SecretBuffer buffer;
    buffer.reserve(size);
    if (size > 0) std::memset(buffer.data_.get(), 0, size);
    // reserve() changes only the capacity, so the size is set here.
    buffer.size_ = size;
    return buffer;
}

SecretBuffer::~SecretBuffer() {
    wipe(data_.get(), capacity_);
}

SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept
    : data_(std::move(other.data_)), size_(other.size_), capacity_(other.capacity_) {
    // Without this the source would claim bytes it no longer owns; with zeros it is an empty
    // buffer that can be filled again.
    other.size_ = 0;
    other.capacity_ = 0;
}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept {
    if (this != &other) {
        wipe(data_.get(), capacity_);
        data_ = std::move(other.data_);
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = 0;
        other.capacity_ = 0;
    }
    return *this;
}

void SecretBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    auto fresh = std::make_unique<std::uint8_t[]>(capacity);
    if (size_ > 0) std::memcpy(fresh.get(), data_.get(), size_);
    // The old block is wiped after the copy and before the assignment frees it.
    wipe(data_.get(), capacity_);
    data_ = std::move(fresh);
    capacity_ = capacity;
}

void SecretBuffer::append(std::string_view text) {
    if (text.empty()) return;
    // Doubling keeps repeated appends cheap: 10 bytes used of 16 plus 8 more gives max(18, 32) =
    // 32.
    if (size_ + text.size() > capacity_) reserve(std::max(size_ + text.size(), capacity_ * 2));
    std::memcpy(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
}

// The block stays allocated, so pointers from data() remain valid and read zeros.
void SecretBuffer::clear() {
    wipe(data_.get(), capacity_);
    size_ = 0;
}

}  // namespace vorlinth_secrets
