// The compact form of a scrollback row:
//   flags (1 byte: bit 0 soft-wrapped), the text's length and the run count
//   (4 bytes each), the text, then per run: fg and bg (4 bytes each),
//   attributes (1 byte, bit 4 = wide characters) and the run's width in
//   columns (varint).
// The text holds each character cell's code points in UTF-8, a blank cell as
// one space; a combining mark is preceded by 0x01 (never a glyph), so a cell
// with marks decodes back into one cell.
#include <cstddef>
#include <cstring>

#include "scrollback.hpp"
#include "utf8.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_terminal::detail {
namespace {

constexpr std::uint8_t kRecordWrapped = 1;
constexpr std::uint8_t kRunWide = 0x10;
constexpr char kMarkPrefix = '\x01';
constexpr std::size_t kHeaderSize = 9;
// The most a cell adds: its code points with their prefixes to the text, and
// a run of its own.
constexpr std::size_t kMaxTextBytes = kMaxCellChars * 4 + (kMaxCellChars - 1);
constexpr std::size_t kMaxRunBytes = 4 + 4 + 1 + 3;

std::uint8_t* put_u32(std::uint8_t* p, std::uint32_t value) {
    std::memcpy(p, &value, 4);
    return p + 4;
}

std::uint8_t* put_varint(std::uint8_t* p, std::size_t value) {
    while (value >= 0x80) {
        *p++ = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    *p++ = static_cast<std::uint8_t>(value);
    return p;
}

std::size_t get_varint(const std::uint8_t*& p) {
    std::size_t value = 0;
    int shift = 0;
    while (*p & 0x80) {
        value |= static_cast<std::size_t>(*p++ & 0x7F) << shift;
        shift += 7;
    }
    value |= static_cast<std::size_t>(*p++) << shift;
    return value;
}

std::uint32_t get_u32(const std::uint8_t*& p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    p += 4;
    return value;
}

struct RunKey {
    std::uint32_t fg;
    std::uint32_t bg;
    std::uint8_t attrs;

    friend bool operator==(const RunKey&, const RunKey&) = default;
};

std::uint8_t* put_cell_text(std::uint8_t* p, const GridRow& row, const GridCell& cell) {
    // An orphaned right half (its left half was overwritten) reads as blank.
    if (cell.ch == 0 || (cell.flags & kFlagContinuation)) {
        *p++ = ' ';
    } else if (cell.ch < 0x80 && cell.extra == 0) {
        *p++ = static_cast<std::uint8_t>(cell.ch);
    } else {
        const CellText chars = row.text_of(cell);
        for (std::size_t i = 0; i < chars.count; ++i) {
            if (i > 0) *p++ = kMarkPrefix;
            char bytes[4];
            const std::size_t length = encode_utf8(chars.chars[i], bytes);
            std::memcpy(p, bytes, length);
            p += length;
        }
    }
    return p;
}

std::uint8_t* put_run(std::uint8_t* p, const RunKey& key, std::size_t cols) {
    p = put_u32(p, key.fg);
    p = put_u32(p, key.bg);
    *p++ = key.attrs;
    return put_varint(p, cols);
}

// A cell's colours (fg, then bg) and the word after them (extra, attrs and
// flags), read as whole words: a plain cell continues its run when both match
// the run's, two comparisons instead of five.
static_assert(offsetof(GridCell, bg) == offsetof(GridCell, fg) + 4 && offsetof(GridCell, extra) == 12 &&
              offsetof(GridCell, attrs) == 14 && offsetof(GridCell, flags) == 15 && sizeof(GridCell) == 16);

std::uint64_t colour_word(const GridCell& cell) {
    std::uint64_t word;
    std::memcpy(&word, &cell.fg, 8);
    return word;
}

std::uint32_t plain_rest_word(std::uint8_t attrs) {
    GridCell plain;
    plain.attrs = attrs;
    std::uint32_t word;
    std::memcpy(&word, &plain.extra, 4);
    return word;
}

std::uint32_t rest_word(const GridCell& cell) {
    std::uint32_t word;
    std::memcpy(&word, &cell.extra, 4);
    return word;
}

bool is_wide_at(const std::vector<GridCell>& cells, std::size_t c, std::size_t end) {
    return (cells[c].flags & kFlagWide) && c + 1 < end && (cells[c + 1].flags & kFlagContinuation);
}

}  // namespace

std::uint8_t* RecordBuffer::reserve(std::size_t size) {
    if (size > capacity_) {
        data_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        capacity_ = size;
    }
    return data_.get();
}

std::size_t encode_row(const GridRow& row, RecordBuffer& buffer) {
    const auto& cells = row.cells;
    std::size_t end = std::min<std::size_t>(row.extent, cells.size());
    while (end > 0 && cells[end - 1].is_default_blank())
        --end;

    // One pass: the text grows from the header, the runs from the middle of
    // the buffer (past the longest text the cells could make); the runs then
    // move up behind the text.
    std::uint8_t* const start = buffer.reserve(kHeaderSize + end * (kMaxTextBytes + kMaxRunBytes));
    std::uint8_t* text = start + kHeaderSize;
    std::uint8_t* const runs_start = text + end * kMaxTextBytes;
    std::uint8_t* runs = runs_start;
    std::uint32_t run_count = 0;
    RunKey key{};
    std::size_t run_cols = 0;
    std::uint64_t key_colours = 0;
    std::uint32_t key_rest = 0;
    bool plain_run = false;  // the run's cells are narrow: plain cells may join it
    for (std::size_t c = 0; c < end;) {
        // Most cells are one ASCII character in the run's colours, no marks,
        // not wide: one byte of text and one more column of the run.
        if (plain_run) {
            std::size_t plain = c;
            while (plain < end && cells[plain].ch < 0x80 && colour_word(cells[plain]) == key_colours &&
                   rest_word(cells[plain]) == key_rest) {
                const char32_t ch = cells[plain].ch;
                *text++ = ch == 0 ? ' ' : static_cast<std::uint8_t>(ch);
                ++plain;
            }
            run_cols += plain - c;
            c = plain;
            if (c == end) break;
        }
        const GridCell& cell = cells[c];
        const bool wide = is_wide_at(cells, c, end);
        text = put_cell_text(text, row, cell);
        const RunKey next{cell.fg, cell.bg, static_cast<std::uint8_t>(cell.attrs | (wide ? kRunWide : 0))};
        if (run_cols > 0 && !(next == key)) {
            runs = put_run(runs, key, run_cols);
            ++run_count;
            run_cols = 0;
        }
        key = next;
        key_colours = colour_word(cell);
        key_rest = plain_rest_word(cell.attrs);
        plain_run = !wide;
        run_cols += wide ? 2 : 1;
        c += wide ? 2 : 1;
    }
    if (run_cols > 0) {
        runs = put_run(runs, key, run_cols);
        ++run_count;
    }
    const auto text_len = static_cast<std::uint32_t>(text - start - kHeaderSize);
    std::memmove(text, runs_start, static_cast<std::size_t>(runs - runs_start));
    start[0] = row.wrapped ? kRecordWrapped : 0;
    put_u32(start + 1, text_len);
    put_u32(start + 5, run_count);
    return static_cast<std::size_t>(text + (runs - runs_start) - start);
}

void decode_row(const std::uint8_t* p, std::uint16_t cols, std::vector<Cell>& out) {
    out.assign(cols, Cell{});
    ++p;  // flags
    const std::size_t text_len = get_u32(p);
    const std::size_t run_count = get_u32(p);
    const std::string_view text(reinterpret_cast<const char*>(p), text_len);
    p += text_len;

    std::size_t pos = 0;
    const auto next_char = [&]() -> char32_t {
        if (pos >= text.size()) return 0;
        const auto step = vorlinth_domain::next_utf8(text, pos);
        pos += step.length;
        return step.valid ? step.scalar : U'\uFFFD';
    };

    std::size_t col = 0;
    for (std::size_t r = 0; r < run_count; ++r) {
        const std::uint32_t fg = get_u32(p);
        const std::uint32_t bg = get_u32(p);
        const std::uint8_t attrs = *p++;
        const std::size_t run_cols = get_varint(p);
        const bool wide = (attrs & kRunWide) != 0;
        Cell style;
        style.fg = CellColor::from_bits(fg);
        style.bg = CellColor::from_bits(bg);
        style.bold = (attrs & kAttrBold) != 0;
        style.italic = (attrs & kAttrItalic) != 0;
        style.underline = (attrs & kAttrUnderline) != 0;
        style.inverse = (attrs & kAttrInverse) != 0;
        for (std::size_t done = 0; done < run_cols; done += wide ? 2 : 1) {
            Cell cell = style;
            const char32_t first = next_char();
            if (first != 0) {
                cell.text.chars[0] = first;
                cell.text.count = 1;
            }
            while (pos < text.size() && text[pos] == kMarkPrefix) {
                ++pos;
                const char32_t mark = next_char();
                if (cell.text.count < kMaxCellChars && mark != 0) cell.text.chars[cell.text.count++] = mark;
            }
            if (cell.text.count == 1 && first == U' ') cell.text.count = 0;
            if (col >= cols) return;
            if (wide && col + 1 == cols) {
                // The screen got narrower since: like a grid row's, the cut
                // character cannot stay.
                out[col] = style;
            } else {
                cell.wide = wide;
                out[col] = cell;
                if (wide) {
                    Cell half = style;
                    half.wide_continuation = true;
                    out[col + 1] = half;
                }
            }
            col += wide ? 2 : 1;
        }
    }
}

bool record_wrapped(const std::uint8_t* record) {
    return (record[0] & kRecordWrapped) != 0;
}

}  // namespace vorlinth_terminal::detail
