#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_crash_report/crash_text.hpp"

namespace kestrune_crash_report {

// Text built in a buffer the caller owns, for the fatal-error paths, where
// nothing may allocate (a signal handler, a terminate after a failed
// allocation). What does not fit is counted, so the truncation note still
// gives the true number of dropped bytes.
class FixedText {
public:
    FixedText(char* data, std::size_t capacity) : data_(data), capacity_(capacity) {}

    void append(std::string_view text) {
        for (char c : text)
            push(c);
    }
    void push(char c) {
        if (stored_ < capacity_) data_[stored_++] = c;
        ++logical_;
    }
    void append_decimal(std::uint64_t value, int min_digits = 1) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 24);
        while (count < min_digits && count < 24)
            digits[count++] = '0';
        while (count > 0)
            push(digits[--count]);
    }
    void append_hex(std::uint64_t value) {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        while (count > 0)
            push(digits[--count]);
    }
    // Drops everything from `size` on; what was counted past the buffer too.
    void shrink_to(std::size_t size) {
        if (size < stored_) stored_ = size;
        logical_ = stored_;
    }

    std::string_view view() const { return {data_, stored_}; }
    // The length the text would have with nothing dropped.
    std::uint64_t logical_size() const { return logical_; }
    char* data() { return data_; }

private:
    char* data_;
    std::size_t capacity_;
    std::size_t stored_ = 0;
    std::uint64_t logical_ = 0;
};

// Where a text of `size` bytes over the limit is cut; see crash_text_cut.
inline std::size_t fixed_text_cut(const char* text, std::size_t size) {
    std::size_t cut = size < kCrashTextKept ? size : kCrashTextKept;
    if (cut == size) return cut;
    // Back over the continuation bytes to a lead byte whose character the
    // cut splits; stray continuation bytes start no character and stay.
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        const auto byte = static_cast<unsigned char>(text[cut - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        const auto next = static_cast<unsigned char>(text[cut]);
        if (length > back && (next & 0xC0) == 0x80) return cut - back;
        break;
    }
    return cut;
}

// A line feed, "[truncated: ", the count, " bytes]" and a line feed.
inline constexpr std::size_t kTruncationNoteCapacity = 48;
inline void append_truncation_note(FixedText& out, std::uint64_t dropped) {
    out.append("\n[truncated: ");
    out.append_decimal(dropped);
    out.append(" bytes]\n");
}

// The truncation rule on a text built in place: `text` holds what fits of it
// (its buffer has room for at least the limit plus the note).
inline void truncate_fixed_text(FixedText& text) {
    const std::uint64_t logical = text.logical_size();
    if (logical <= kCrashTextLimit) return;
    const std::size_t kept = fixed_text_cut(text.view().data(), text.view().size());
    text.shrink_to(kept);
    append_truncation_note(text, logical - kept);
}

}  // namespace kestrune_crash_report
