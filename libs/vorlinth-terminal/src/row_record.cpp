// The compact form of a scrollback row:
//   flags (1 byte: bit 0 soft-wrapped), text length, run count (varints),
//   the text, then per run: fg and bg (4 bytes each), attributes (1 byte,
//   bit 4 = wide characters) and the run's width in columns (varint).
// The text holds each character cell's code points in UTF-8, a blank cell as
// one space; a combining mark is preceded by 0x01 (never a glyph), so a cell
// with marks decodes back into one cell.
#include <cstring>

#include "scrollback.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_terminal::detail {
namespace {

constexpr std::uint8_t kRecordWrapped = 1;
constexpr std::uint8_t kRunWide = 0x10;
constexpr char kMarkPrefix = '\x01';

void put_varint(std::vector<std::uint8_t>& out, std::size_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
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

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    const auto at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &value, 4);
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

struct Run {
    RunKey key;
    std::size_t cols;
};

}  // namespace

void encode_row(const GridRow& row, std::vector<std::uint8_t>& out) {
    const auto& cells = row.cells;
    std::size_t end = std::min<std::size_t>(row.extent, cells.size());
    while (end > 0 && cells[end - 1].is_default_blank())
        --end;

    std::string text;
    std::vector<Run> runs;
    for (std::size_t c = 0; c < end;) {
        const GridCell& cell = cells[c];
        const bool wide = (cell.flags & kFlagWide) && c + 1 < end && (cells[c + 1].flags & kFlagContinuation);
        const RunKey key{cell.fg, cell.bg, static_cast<std::uint8_t>(cell.attrs | (wide ? kRunWide : 0))};
        const std::size_t width = wide ? 2 : 1;
        if (!runs.empty() && runs.back().key == key)
            runs.back().cols += width;
        else
            runs.push_back({key, width});
        // An orphaned right half (its left half was overwritten) reads as blank.
        const CellText chars = (cell.flags & kFlagContinuation) ? CellText{} : row.text_of(cell);
        if (chars.empty()) {
            text.push_back(' ');
        } else {
            append_utf8(text, chars.chars[0]);
            for (std::size_t i = 1; i < chars.count; ++i) {
                text.push_back(kMarkPrefix);
                append_utf8(text, chars.chars[i]);
            }
        }
        c += width;
    }

    out.clear();
    out.push_back(row.wrapped ? kRecordWrapped : 0);
    put_varint(out, text.size());
    put_varint(out, runs.size());
    out.insert(out.end(), text.begin(), text.end());
    for (const auto& run : runs) {
        put_u32(out, run.key.fg);
        put_u32(out, run.key.bg);
        out.push_back(run.key.attrs);
        put_varint(out, run.cols);
    }
}

void decode_row(const std::uint8_t* p, std::uint16_t cols, std::vector<Cell>& out) {
    out.assign(cols, Cell{});
    ++p;  // flags
    const std::size_t text_len = get_varint(p);
    const std::size_t run_count = get_varint(p);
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
