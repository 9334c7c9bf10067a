/*
 * Pulls one face out of a font file or collection and lays it out as a font file of its own. The
 * work runs in two passes: font_face_layout checks the header, the table records and every table's
 * range and computes the output size, then write_font_face copies without checking again.
 * extract_font_face runs both over a buffer it allocates itself. Both passes must walk the records
 * in the same order with the same padding, or the size and the written bytes disagree.
 */
#include "font_face.hpp"

#include <algorithm>

namespace ui_toolkit {
namespace {

constexpr std::uint32_t tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

// Reads big-endian numbers; every read is checked against the end.
struct Reader {
    std::span<const std::uint8_t> bytes;
    // Comparing against what is left after `at` avoids the sum at + n, which could wrap. With 100
    // bytes, at 96 takes n up to 4.
    bool fits(std::uint64_t at, std::uint64_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
    // Does no bounds check itself, so a caller must have had `fits` accept these four bytes.
    std::uint32_t u32(std::size_t at) const {
        return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
               (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
    }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]); }
};

void put_u32(std::span<std::uint8_t> out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v >> 24);
    out[at + 1] = static_cast<std::uint8_t>(v >> 16);
    out[at + 2] = static_cast<std::uint8_t>(v >> 8);
    out[at + 3] = static_cast<std::uint8_t>(v);
}

bool is_sfnt(std::uint32_t version) {
    return version == 0x00010000 || version == tag("true") || version == tag("OTTO");
}

constexpr std::size_t header_size = 12;
constexpr std::size_t record_size = 16;

std::size_t padded(std::uint64_t length) {
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. The sum is 64-bit, so a length
    // near the 32-bit limit does not wrap.
    return static_cast<std::size_t>((length + 3) & ~std::uint64_t(3));
}

// The face whose table directory starts at `at`, rebuilt with its tables
// right behind the directory.
std::optional<FontFaceLayout> layout_at(const Reader& r, std::size_t at) {
    if (!r.fits(at, header_size) || !is_sfnt(r.u32(at))) return std::nullopt;
    const std::size_t tables = r.u16(at + 4);
    if (tables == 0 || !r.fits(at + header_size, std::uint64_t(tables) * record_size)) return std::nullopt;
    FontFaceLayout layout{.directory_at = at};
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t rec = at + header_size + i * record_size;
        const std::uint32_t table = r.u32(rec), offset = r.u32(rec + 8), length = r.u32(rec + 12);
        // Offsets count from the start of the file, not from `at`, also for a face inside a
        // collection.
        if (!r.fits(offset, length)) return std::nullopt;
        // The weight is the two bytes at 4 within the table, hence the minimum of 6. Without such
        // a table the default of 400 stays.
        if (table == tag("OS/2") && length >= 6) layout.weight = std::clamp<std::uint16_t>(r.u16(offset + 4), 1, 1000);
        total += padded(length);
    }
    // A face's tables are distinct parts of the file; more than the file
    // would mean records pointing at the same bytes over and over.
    if (total > r.bytes.size()) return std::nullopt;
    // Two tables of 5 and 8 bytes give 12 + 32 + 8 + 8 = 60.
    layout.size = header_size + tables * record_size + static_cast<std::size_t>(total);
    return layout;
}

}  // namespace

std::optional<FontFaceLayout> font_face_layout(std::span<const std::uint8_t> file, std::uint32_t index) {
    const Reader r{file};
    if (!r.fits(0, 4)) return std::nullopt;
    // Without the collection tag the file is a single face, so only index 0 exists.
    if (r.u32(0) != tag("ttcf")) return index == 0 ? layout_at(r, 0) : std::nullopt;
    if (!r.fits(0, 12)) return std::nullopt;
    const std::uint32_t faces = r.u32(8);
    // Directory offsets are 4 bytes each from byte 12: index 2 is read at byte 20 and needs 24
    // bytes in the file.
    if (index >= faces || !r.fits(12, std::uint64_t(index) * 4 + 4)) return std::nullopt;
    return layout_at(r, r.u32(12 + std::size_t(index) * 4));
}

// The layout must come from font_face_layout for these same bytes, because nothing is checked
// again here.
void write_font_face(std::span<const std::uint8_t> file, const FontFaceLayout& layout, std::span<std::uint8_t> out) {
    const Reader r{file};
    const std::size_t at = layout.directory_at;
    const std::size_t tables = r.u16(at + 4);
    const std::size_t directory = header_size + tables * record_size;
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), directory, out.begin());
    std::size_t end = directory;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t rec = at + header_size + i * record_size;
        const std::uint32_t offset = r.u32(rec + 8), length = r.u32(rec + 12);
        // The copied record still holds the offset in the source file, so it is replaced by the
        // table's new place.
        put_u32(out, header_size + i * record_size + 8, static_cast<std::uint32_t>(end));
        std::copy_n(file.begin() + offset, length, out.begin() + static_cast<std::ptrdiff_t>(end));
        // Clears the up to three padding bytes, as a caller's buffer may hold old data.
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(end + length),
                  out.begin() + static_cast<std::ptrdiff_t>(end + padded(length)), std::uint8_t{0});
        end += padded(length);
    }
}

std::optional<FontFace> extract_font_face(std::span<const std::uint8_t> file, std::uint32_t index) {
    const auto layout = font_face_layout(file, index);
    if (!layout) return std::nullopt;
    FontFace face{.bytes = std::vector<std::uint8_t>(layout->size), .weight = layout->weight};
    write_font_face(file, *layout, face.bytes);
    return face;
}

}  // namespace ui_toolkit
