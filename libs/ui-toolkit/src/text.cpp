/*
 * Hashes text and grid-row jobs, and supplies fallbacks for text engines and galleys that
 * implement only the basics. The engine fallbacks route grid work through the plain layout call.
 * The galley fallbacks derive caret, hit testing and selection from x_of_char, treating the text
 * as one row indexed by code points.
 */
#include "ui_toolkit/text.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace ui_toolkit {
namespace {

// FNV-1a over bytes, with a faster word step for grids. The result depends on the order of the
// calls.
struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void bytes(const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ULL;
        }
    }
    void str(const std::string& s) {
        std::uint64_t n = s.size();
        // The length goes in first so that neighbouring strings cannot run together: "ab", "c"
        // differs from "a", "bc".
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
    template <class T>
    void value(T v) {
        // Hashes the object's raw bytes, so T must have no padding; 0.0f and -0.0f hash
        // differently.
        bytes(&v, sizeof v);
    }
    // A whole word at once: a full terminal row hashes 64 bits a step, not
    // a byte a step.
    void word(std::uint64_t v) {
        h = (h ^ v) * 0x100000001b3ULL;
        // Multiplication carries changes only upwards; the shift folds high bits back into the low
        // ones.
        h ^= h >> 29;
    }
};

}  // namespace

// A field that affects the layout has to be hashed here, or two different jobs would get the same
// value.
std::uint64_t hash_of(const TextJob& job) {
    Hasher h;
    for (const TextSection& s : job.sections) {
        h.str(s.text);
        h.str(s.format.family);
        h.value(s.format.size);
        h.value(s.format.weight);
        h.value(std::bit_cast<std::uint32_t>(s.format.color));
        h.value(std::bit_cast<std::uint32_t>(s.format.background));
        // One bit per flag: italic with strikethrough gives 1 | 4 = 5.
        h.value(static_cast<std::uint8_t>(s.format.italic | (s.format.underline << 1) | (s.format.strikethrough << 2)));
    }
    h.value(job.wrap_width);
    h.value(job.max_rows);
    h.str(job.overflow);
    h.value(job.line_height);
    h.value(job.align);
    h.value(job.wrap);
    return h.h;
}

std::uint64_t hash_of(const GridRowJob& job) {
    Hasher h;
    h.str(job.font.family);
    h.value(job.font.size);
    h.value(job.cell_width);
    h.value(job.cell_height);
    for (const GridCell& c : job.cells) {
        // Up to seven bytes of text go into one word with their count;
        // longer text is hashed byte by byte.
        if (c.text.size() < 8) {
            // The count sits in the low byte and the text above it: "ab" packs to 0x626102. Seven
            // bytes fill the word exactly.
            std::uint64_t packed = c.text.size();
            for (std::size_t i = 0; i < c.text.size(); ++i)
                packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(c.text[i])) << (8 * (i + 1));
            h.word(packed);
        } else {
            h.str(c.text);
        }
        h.word(std::bit_cast<std::uint32_t>(c.style.color) |
               static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(c.style.background)) << 32);
        const auto flags =
            static_cast<std::uint64_t>(c.style.italic | (c.style.underline << 1) | (c.style.strikethrough << 2));
        // Width starts at bit 0, weight at bit 8 and the flags at bit 40; the fields stay distinct
        // only while width fits in 8 bits and weight in 32.
        h.word(c.width | static_cast<std::uint64_t>(c.style.weight) << 8 | flags << 40);
    }
    return h.h;
}

// Engines without a grid path measure "M" and lay a row out as plain text.
GridMetrics TextEngine::grid_metrics(const GridFont& font) {
    auto m = layout(TextJob::simple("M", {.family = font.family, .size = font.size}));
    // At least one point each way, so that dividing by a cell size cannot divide by zero.
    return {std::max(m->size.x, 1.0f), std::max(m->size.y, 1.0f), m->size.y * 0.8f};
}

std::shared_ptr<const Galley> TextEngine::layout_grid_row(const GridRowJob& job) {
    std::string text;
    // A cell of width 2 also covers the next one, which is skipped. The minimum of 1 keeps a zero
    // width from looping forever.
    for (std::size_t i = 0; i < job.cells.size(); i += std::max<std::size_t>(job.cells[i].width, 1))
        text += job.cells[i].text.empty() ? std::string(" ") : job.cells[i].text;
    TextJob row = TextJob::simple(std::move(text), {.family = job.font.family, .size = job.font.size});
    row.wrap = false;
    return layout(row);
}

// A galley that knows only x_of_char: one row as high as the galley.
std::size_t Galley::char_count() const {
    const std::string text = shown_text();
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes,
    // counts once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xc0) != 0x80; }));
}

std::size_t Galley::cursor_at(Vec2 pos) const {
    const std::size_t n = char_count();
    std::size_t best = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        // The strict comparison keeps the earlier boundary on a tie: with boundaries at 0, 10 and
        // 20, x = 15 gives 1. The y coordinate plays no part.
        if (std::abs(x_of_char(i) - pos.x) < std::abs(x_of_char(best) - pos.x)) best = i;
    }
    return best;
}

Rect Galley::caret_rect(std::size_t char_index) const {
    const float x = x_of_char(std::min(char_index, char_count()));
    return {{x, 0}, {x, size.y}};
}

std::vector<Rect> Galley::selection_rects(std::size_t from, std::size_t to) const {
    const std::size_t n = char_count();
    // Clamped to the text's end; an empty or reversed range gives no rectangle.
    from = std::min(from, n);
    to = std::min(to, n);
    if (from >= to) return {};
    return {Rect{{x_of_char(from), 0}, {x_of_char(to), size.y}}};
}

}  // namespace ui_toolkit
