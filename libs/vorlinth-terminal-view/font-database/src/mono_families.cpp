/*
 * Builds the list of fixed-pitch families from a scanned database and looks names up in it. Faces
 * that pass the filter are grouped by their lowercase first family name, and pairwise comparison
 * leaves one face per group. The ids in the list are indices into that database's faces, so the
 * list has meaning only beside it.
 */
#include "vorlinth_terminal_view/mono_families.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdlib>
#include <map>

namespace vorlinth_terminal_view {
namespace {

constexpr std::size_t max_name_characters = 256;

bool is_control(UChar32 c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

// Not blank, at most 256 characters, no control character, valid UTF-8.
bool usable_name(std::string_view name) {
    // Four bytes at most per character: a longer text has too many.
    if (name.size() > max_name_characters * 4) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    std::size_t characters = 0;
    bool blank = true;
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT advances i and sets c negative on malformed UTF-8.
        if (c < 0 || is_control(c)) return false;
        ++characters;
        if (!u_isUWhiteSpace(c)) blank = false;
    }
    // 256 Hangul characters take 768 bytes and pass; 257 ASCII letters get past the byte limit and
    // fail here.
    return !blank && characters <= max_name_characters;
}

std::string unicode_lowercase(std::string_view text) {
    std::string lower;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lower);
    return lower;
}

// Whether `later` should replace `kept` as its family's face.
bool better_face(const FontFaceInfo& later, const FontFaceInfo& kept) {
    // The rules run from strongest to weakest; a later one counts only when those before it tie.
    const bool later_upright = later.style == FontStyle::Normal, kept_upright = kept.style == FontStyle::Normal;
    if (later_upright != kept_upright) return later_upright;
    const bool later_normal = later.width_class == normal_width_class;
    const bool kept_normal = kept.width_class == normal_width_class;
    if (later_normal != kept_normal) return later_normal;
    const int later_distance = std::abs(int{later.weight} - int{normal_weight});
    const int kept_distance = std::abs(int{kept.weight} - int{normal_weight});
    if (later_distance != kept_distance) return later_distance < kept_distance;
    // With a normal weight of 400, weights 300 and 500 are both 100 away, so the name decides.
    // Equal names give false, which keeps the earlier face.
    return later.postscript_name < kept.postscript_name;
}

bool ascii_lower_equal(char a, char b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

}  // namespace

std::vector<MonoFamily> build_mono_families(const FontDatabase& database) {
    // Keyed by the lowercase name; std::string orders bytes as unsigned.
    std::map<std::string, FaceId> groups;
    const auto faces = database.faces();
    for (std::uint32_t i = 0; i < faces.size(); ++i) {
        const FontFaceInfo& face = faces[i];
        if (!face.fixed_pitch || face.families.empty() || !usable_name(face.families.front())) continue;
        // For a key already present, try_emplace changes nothing and returns the face kept so far.
        auto [group, inserted] = groups.try_emplace(unicode_lowercase(face.families.front()), FaceId{i});
        if (!inserted && better_face(face, faces[group->second.value])) group->second = FaceId{i};
    }
    std::vector<MonoFamily> families;
    families.reserve(groups.size());
    // The map's order becomes the list's order, while the name is the chosen face's own spelling,
    // not the key.
    for (const auto& [lower, id] : groups)
        families.push_back({faces[id.value].families.front(), id});
    return families;
}

const MonoFamily* find_mono_family(std::span<const MonoFamily> families, std::string_view name) {
    for (const MonoFamily& family : families) {
        // The size test comes first because std::equal gets no end for the family's name.
        if (family.name.size() == name.size() &&
            std::equal(name.begin(), name.end(), family.name.begin(), ascii_lower_equal)) {
            return &family;
        }
    }
    return nullptr;
}

SystemFontSet load_system_font_set() {
    SystemFontSet set{scan_font_folders(), {}};
    set.mono_families = build_mono_families(set.database);
    return set;
}

}  // namespace vorlinth_terminal_view
