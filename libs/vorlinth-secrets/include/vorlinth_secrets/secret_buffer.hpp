#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace vorlinth_secrets {

// Bytes of a secret (a password, a derived key, a stored record text). The
// memory is overwritten with zeros when the buffer is dropped, cleared, moved
// from or grown. There is deliberately no way to print or format it.
class SecretBuffer {
public:
    SecretBuffer() = default;
    explicit SecretBuffer(std::string_view text);
    explicit SecretBuffer(std::span<const std::uint8_t> bytes);
    // A buffer of `size` zero bytes, to be filled through data().
    static SecretBuffer zeroed(std::size_t size);

    ~SecretBuffer();
    SecretBuffer(SecretBuffer&& other) noexcept;
    SecretBuffer& operator=(SecretBuffer&& other) noexcept;
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;

    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {reinterpret_cast<const char*>(data_.get()), size_}; }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }

    void append(std::string_view text);
    // Wipes the content and leaves the buffer empty.
    void clear();

private:
    void reserve(std::size_t capacity);

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Overwrites memory with zeros in a way the compiler may not drop.
void wipe(void* data, std::size_t size);

// Compares two byte strings of equal length without an early exit, so the
// time taken does not tell where they differ. Different lengths compare unequal.
bool constant_time_equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace vorlinth_secrets
