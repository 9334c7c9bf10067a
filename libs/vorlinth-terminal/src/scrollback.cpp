/*
 * Each row is encoded into a scratch buffer, copied to the end of the newest block, and found
 * again through a queue of block numbers and offsets. Rows leave in the order they came, so a
 * block is freed once its last live record is dropped.
 */
#include "scrollback.hpp"

#include <algorithm>
#include <cstring>

namespace vorlinth_terminal::detail {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void Scrollback::push(const GridRow& row) {
    if (capacity_ == 0) return;
    const std::size_t size = encode_row(row, scratch_);
    store(scratch_.data(), size);
    // Storing comes first, so the queue exceeds the capacity by at most one row and a single drop
    // restores the limit.
    if (refs_.size() > capacity_) drop_oldest();
}

void Scrollback::store(const std::uint8_t* bytes, std::size_t size) {
    // A record never spans two blocks: with 100 bytes free, a 130-byte record opens a new block
    // and those 100 stay unused.
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < size) {
        Block block;
        block.size = std::max(kBlockSize, size);
        block.data = std::make_unique_for_overwrite<std::uint8_t[]>(block.size);
        blocks_.push_back(std::move(block));
    }
    Block& block = blocks_.back();
    std::memcpy(block.data.get() + block.used, bytes, size);
    refs_.push_back(
        {static_cast<std::uint32_t>(first_block_ + blocks_.size() - 1), static_cast<std::uint32_t>(block.used)});
    block.used += size;
    ++block.live;
}

void Scrollback::drop_oldest() {
    const Ref ref = refs_.front();
    refs_.pop_front();
    ++dropped_;
    // The unsigned subtraction survives the block number's wraparound: block 0 with first_block_
    // at 0xFFFFFFFF gives index 1.
    Block& block = blocks_[static_cast<std::uint32_t>(ref.block - first_block_)];
    --block.live;
    // Rows leave in the order they came, so emptied blocks are always at the
    // front; the newest block stays to take the next rows.
    while (blocks_.size() > 1 && blocks_.front().live == 0) {
        blocks_.pop_front();
        ++first_block_;
    }
    if (blocks_.size() == 1 && blocks_.front().live == 0) blocks_.front().used = 0;
}

// The index is not checked, so callers must keep it below size().
const std::uint8_t* Scrollback::record(std::size_t index) const {
    const Ref ref = refs_[index];
    return blocks_[static_cast<std::uint32_t>(ref.block - first_block_)].data.get() + ref.offset;
}

void Scrollback::decode(std::size_t index, std::uint16_t cols, std::vector<Cell>& out) const {
    decode_row(record(index), cols, out);
}

bool Scrollback::wrapped(std::size_t index) const {
    return record_wrapped(record(index));
}

std::size_t Scrollback::memory() const {
    std::size_t bytes = scratch_.capacity();
    // Blocks count at their full size, whether or not records fill them.
    for (const auto& block : blocks_)
        bytes += block.size;
    // A deque keeps its elements in 512-byte chunks plus a map of them.
    bytes += (refs_.size() + 63) / 64 * (512 + sizeof(void*));
    bytes += (blocks_.size() + 7) / 8 * (512 + sizeof(void*));
    return bytes;
}

}  // namespace vorlinth_terminal::detail
