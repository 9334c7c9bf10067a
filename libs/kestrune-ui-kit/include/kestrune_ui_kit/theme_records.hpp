#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"

namespace kestrune_ui_kit {

// One text segment of the header brand.
struct BrandText {
    std::optional<std::string> color{};
    std::optional<double> size{};
    std::optional<std::string> text{};
    std::optional<bool> bold{};
    std::optional<bool> monospace{};
    friend bool operator==(const BrandText&, const BrandText&) = default;
};

// The header brand of a theme: two text segments and an icon.
struct Brand {
    std::optional<BrandText> first{};
    std::optional<BrandText> second{};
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
    // Reads a written record and checks the payload against its digest.
    static std::expected<CachedTheme, Error> read(std::string_view json);
};

}  // namespace kestrune_ui_kit
