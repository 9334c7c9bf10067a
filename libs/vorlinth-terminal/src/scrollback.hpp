#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "grid.hpp"
#include "vorlinth_terminal/cell.hpp"

namespace vorlinth_terminal::detail {

// Scratch room for encoding a record, reused from row to row.
class RecordBuffer {
public:
    // Room for at least `size` bytes; its content is not kept.
    std::uint8_t* reserve(std::size_t size);
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t capacity() const { return capacity_; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
};

// The rows that scrolled off the primary grid, oldest first, at most
// `capacity` of them. A row is kept as one compact record (UTF-8 text plus
// style runs, trailing default blanks left out) in large shared blocks, so a
// typical 80-character line costs about 130 bytes instead of a row of cells.
class Scrollback {
public:
    explicit Scrollback(std::size_t capacity) : capacity_(capacity) {}

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const { return refs_.size(); }
    std::uint64_t dropped() const { return dropped_; }

    // Appends a row of the grid; when the scrollback then holds more rows
    // than its capacity, the oldest is dropped and counted. Does nothing when
    // the capacity is 0.
    void push(const GridRow& row);

    // Fills `out` with `cols` cells of row `index` (0 = oldest).
    void decode(std::size_t index, std::uint16_t cols, std::vector<Cell>& out) const;
    bool wrapped(std::size_t index) const;

    std::size_t memory() const;

private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
        std::size_t used = 0;
        std::size_t live = 0;  // records not yet dropped
    };
    struct Ref {
        std::uint32_t block;  // sequence number, modulo 2^32
        std::uint32_t offset;
    };

    const std::uint8_t* record(std::size_t index) const;
    void store(const std::uint8_t* bytes, std::size_t size);
    void drop_oldest();

    std::size_t capacity_;
    std::uint64_t dropped_ = 0;
    std::deque<Ref> refs_;
    std::deque<Block> blocks_;
    std::uint32_t first_block_ = 0;  // sequence number of blocks_.front()
    RecordBuffer scratch_;
};

// The record of one grid row (its size is returned), and the cells back from
// one.
std::size_t encode_row(const GridRow& row, RecordBuffer& buffer);
void decode_row(const std::uint8_t* record, std::uint16_t cols, std::vector<Cell>& out);
bool record_wrapped(const std::uint8_t* record);

}  // namespace vorlinth_terminal::detail
