#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"

namespace kestrune_ui_kit {

// One styled text part of a header brand; a missing key keeps its default.
struct TextStyle {
    std::optional<std::string> text{};
    std::optional<std::string> color{};
    float size = 15.0f;
    bool bold = true;
    bool monospace = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The header brand of one mode of a theme: two text parts, an icon given as
// a PNG picture in hexadecimal, and the icon's colour. The picture is only
// decoded to check it (`validate_header_brand`).
struct Brand {
    TextStyle first{};
    TextStyle second{};
    std::optional<std::string> icon_png_hex{};  // "iconPngHex"
    std::optional<std::string> icon_color{};    // "iconColor"
    friend bool operator==(const Brand&, const Brand&) = default;
};

// The colours of one mode of a colour-theme package. Colour texts are kept as
// written; their form is checked when colours are built (`parse_hex_color`).
struct Colors {
    std::string bg_surface{};
    std::string bg_inset{};
    std::string text{};
    std::string text_muted{};
    std::string accent{};
    std::string border{};
    std::string success{};
    std::string danger{};
    std::optional<std::string> folder_icon{};
    std::optional<std::string> file_icon{};
    std::optional<std::string> focused_header{};
    std::optional<Brand> header_brand{};

    // An object (keys in any order, unknown keys skipped, each key at most
    // once, the eight colours required, null meaning absent) or an array of
    // the fields in declaration order with at least the eight required ones.
    static std::expected<Colors, Error> deserialize(std::string_view json);
    friend bool operator==(const Colors&, const Colors&) = default;
};

// A colour-theme package as read by `read_theme_package`: strings as
// written, colours still as their text, `source` kept untouched.
struct ThemePack {
    std::uint32_t schema_version = 1;
    std::string format{};
    std::string product{};
    std::string name{};
    Colors light{};
    Colors dark{};
    std::optional<nlohmann::json> source{};
    friend bool operator==(const ThemePack&, const ThemePack&) = default;
};

inline constexpr std::size_t theme_package_max_bytes = 65536;

// Parses and checks a whole theme package for `product` (one of the
// family's keys). Every fault is "Invalid theme package", a bad header
// brand "Invalid header brand" (category invalid data).
std::expected<ThemePack, Error> read_theme_package(std::string_view text, std::string_view product);

// The colours of one mode from a parsed JSON object (repeated keys are the
// caller's to refuse).
std::expected<Colors, Error> colors_from_object(const nlohmann::json& object);

// An installed library theme as written to disk.
struct CachedTheme {
    std::uint32_t schema_version = 1;
    std::string payload{};  // the theme package document as installed
    std::string sha256;     // of the payload, 64 lower-case hexadecimal digits
    std::uint64_t version = 0;

    // A record for the payload with its digest filled in.
    static CachedTheme for_payload(std::string payload, std::uint64_t version);
    // Compact JSON, keys "schemaVersion", "payload", "sha256", "version" in that order.
    std::expected<std::string, Error> write() const;
    // Reads a written record: unknown keys ignored, a repeated key refused,
    // a missing "version" read as 0. The schema and digest are checked by
    // the installed-theme reader (`read_cached_theme`).
    static std::expected<CachedTheme, Error> read(std::string_view json);
};

}  // namespace kestrune_ui_kit
