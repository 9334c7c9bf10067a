#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace vorlinth_storage::detail {

// Bytes in pages of their own, given back to the system as soon as the
// buffer goes away. A data file of many megabytes read into the heap would
// stay resident after it is parsed, on top of the data set parsed from it.
class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer() { release(); }
    PageBuffer(PageBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    PageBuffer& operator=(PageBuffer&& other) noexcept {
        if (this != &other) {
            release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // Room for at least `capacity` bytes, the bytes held kept; false when the
    // system gives no memory.
    [[nodiscard]] bool reserve(std::size_t capacity);

    char* data() { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // The first `size` bytes (no more than the capacity) are the content.
    void set_size(std::size_t size) { size_ = size; }
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)

private:
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vorlinth_storage::detail
