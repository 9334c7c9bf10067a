#include "posix/page_buffer.hpp"

#include <sys/mman.h>

namespace vorlinth_storage::detail {

bool PageBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    // Every page is about to be written: fault them in at once, not one by one.
    void* grown = data_ == nullptr ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
                                   : ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) return false;
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
    return true;
}

void PageBuffer::release() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

}  // namespace vorlinth_storage::detail
