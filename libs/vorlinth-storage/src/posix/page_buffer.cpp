#include "posix/page_buffer.hpp"

#include <sys/mman.h>

namespace vorlinth_storage::detail {

namespace {

// From this size on, a buffer asks for huge pages: a data file of megabytes
// otherwise costs a fault and a page-table entry for every 4 KiB.
constexpr std::size_t kHugePagesFrom = std::size_t{4} << 20;

void* map_populated(std::size_t capacity) {
    if (capacity < kHugePagesFrom) {
        // Every page is about to be written: fault them in at once, not one by one.
        return ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    }
    void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return mapped;
    // Only whole huge pages inside the mapping are used, so the buffer never
    // holds more memory than asked for. Both calls are advice: without them
    // the pages come one by one as they are written.
    ::madvise(mapped, capacity, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    ::madvise(mapped, capacity, MADV_POPULATE_WRITE);
#endif
    return mapped;
}

}  // namespace

bool PageBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    void* grown = data_ == nullptr ? map_populated(capacity) : ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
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
