#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <system_error>
#include <tuple>

#include "freetype.hpp"
#include "vorlinth_terminal_view/font_database.hpp"

namespace vorlinth_terminal_view {
namespace {

template <class T, void (*Destroy)(T*)>
struct Deleter {
    void operator()(T* p) const { Destroy(p); }
};
using Config = std::unique_ptr<FcConfig, Deleter<FcConfig, FcConfigDestroy>>;
using Pattern = std::unique_ptr<FcPattern, Deleter<FcPattern, FcPatternDestroy>>;
using ObjectSet = std::unique_ptr<FcObjectSet, Deleter<FcObjectSet, FcObjectSetDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, Deleter<FcFontSet, FcFontSetDestroy>>;

// What fontconfig tells of a face; weight and width are missing for a
// variable font, whose pattern holds their ranges.
struct ListedFace {
    FontFaceInfo info{};
    std::optional<std::uint16_t> weight{};
    std::optional<std::uint8_t> width_class{};
};

std::string_view string_of(const FcPattern* pattern, const char* object, int n) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

bool is_english(std::string_view lang) {
    return lang == "en" || lang.starts_with("en-") || lang.starts_with("en_");
}

std::vector<std::string> family_names(const FcPattern* pattern) {
    std::vector<std::string> names;
    std::optional<std::size_t> english;
    for (int n = 0;; ++n) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, n, &value) != FcResultMatch) break;
        if (!english && is_english(string_of(pattern, FC_FAMILYLANG, n))) english = names.size();
        names.emplace_back(reinterpret_cast<const char*>(value));
    }
    if (english)
        std::rotate(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(*english),
                    names.begin() + static_cast<std::ptrdiff_t>(*english) + 1);
    return names;
}

FontStyle style_of(const FcPattern* pattern) {
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    if (slant == FC_SLANT_ROMAN) return FontStyle::Normal;
    return slant == FC_SLANT_OBLIQUE ? FontStyle::Oblique : FontStyle::Italic;
}

std::optional<std::uint16_t> weight_of(const FcPattern* pattern) {
    double weight = 0;
    if (FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight) != FcResultMatch) return std::nullopt;
    return static_cast<std::uint16_t>(std::clamp(std::lround(FcWeightToOpenTypeDouble(weight)), 1L, 1000L));
}

std::uint8_t width_class_of_percent(double width) {
    // OpenType's width classes as fontconfig's percentages.
    static constexpr std::array<double, 9> percent{50, 62.5, 75, 87.5, 100, 112.5, 125, 150, 200};
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < percent.size(); ++i)
        if (std::abs(percent[i] - width) < std::abs(percent[nearest] - width)) nearest = i;
    return static_cast<std::uint8_t>(nearest + 1);
}

std::optional<std::uint8_t> width_class_of(const FcPattern* pattern) {
    double width = 0;
    if (FcPatternGetDouble(pattern, FC_WIDTH, 0, &width) != FcResultMatch) return std::nullopt;
    return width_class_of_percent(width);
}

std::optional<ListedFace> listed_face(const FcPattern* pattern) {
    const std::string_view file = string_of(pattern, FC_FILE, 0);
    int index = 0;
    if (file.empty() || FcPatternGetInteger(pattern, FC_INDEX, 0, &index) != FcResultMatch || index < 0) {
        return std::nullopt;
    }
    // Named instances of a variable font carry the instance in the upper
    // bits; their face (the variable one) is listed once on its own.
    if ((index >> 16) != 0) return std::nullopt;
    std::error_code ec;
    auto source = std::filesystem::canonical(std::filesystem::path(file), ec);
    if (ec) return std::nullopt;
    ListedFace listed;
    listed.info.families = family_names(pattern);
    listed.info.postscript_name = std::string(string_of(pattern, FC_POSTSCRIPT_NAME, 0));
    listed.info.style = style_of(pattern);
    listed.info.face_index = static_cast<std::uint32_t>(index);
    listed.info.source = std::move(source);
    listed.weight = weight_of(pattern);
    listed.width_class = width_class_of(pattern);
    return listed;
}

std::vector<ListedFace> list_faces() {
    const Config config(FcInitLoadConfigAndFonts());
    if (!config) return {};
    const Pattern everything(FcPatternCreate());
    const ObjectSet objects(FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_FAMILYLANG, FC_POSTSCRIPT_NAME, FC_SLANT,
                                             FC_WEIGHT, FC_WIDTH, nullptr));
    if (!everything || !objects) return {};
    const FontSet set(FcFontList(config.get(), everything.get(), objects.get()));
    if (!set) return {};
    std::vector<ListedFace> faces;
    for (int i = 0; i < set->nfont; ++i)
        if (auto face = listed_face(set->fonts[i])) faces.push_back(std::move(*face));
    // Scan order decides ties between equal faces: make it the same on
    // every run, whatever order fontconfig's caches come in.
    const auto key = [](const ListedFace& f) { return std::tie(f.info.source, f.info.face_index); };
    std::sort(faces.begin(), faces.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    faces.erase(std::unique(faces.begin(), faces.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
                faces.end());
    return faces;
}

// The fixed-pitch flag, and what fontconfig could not say, from the face
// itself; false when FreeType cannot open it, or when it is no TrueType or
// OpenType face (Type 1, a bitmap font): the interface's text engine draws
// only those, and would put its own face in place of any other.
bool complete_from_face(FT_Library library, ListedFace& listed) {
    const freetype::Face face = freetype::open_face(library, listed.info.source, listed.info.face_index);
    if (!face || !FT_IS_SFNT(face.get())) return false;
    listed.info.fixed_pitch = FT_IS_FIXED_WIDTH(face.get());
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
    listed.info.weight =
        listed.weight.value_or(os2 ? std::clamp<std::uint16_t>(os2->usWeightClass, 1, 1000) : normal_weight);
    listed.info.width_class = listed.width_class.value_or(os2 && os2->usWidthClass >= 1 && os2->usWidthClass <= 9
                                                              ? static_cast<std::uint8_t>(os2->usWidthClass)
                                                              : normal_width_class);
    return true;
}

}  // namespace

FontDatabase scan_font_folders() {
    std::vector<ListedFace> listed = list_faces();
    const freetype::Library library = freetype::open_library();
    FontDatabase database;
    if (!library) return database;
    for (ListedFace& face : listed)
        if (complete_from_face(library.get(), face)) database.add(std::move(face.info));
    return database;
}

}  // namespace vorlinth_terminal_view
