#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/error.hpp"
#include "kestrune_ui_kit/theme_records.hpp"

namespace kestrune_ui_kit {

inline constexpr std::size_t theme_pack_max_bytes = 65536;

// A colour-theme package for one product, in a light and a dark mode, as
// read: colours still as their texts. Immutable once read.
struct ThemePack {
    std::string product;
    std::string name;
    Colors light;
    Colors dark;
    std::optional<nlohmann::json> source{};
};

// The package of a document read for a product: at most 65,536 bytes,
// `schemaVersion` 1, `format` "kestrune-theme-design", `product` the given
// key, a `name` of at most 128 bytes that is not all white space, and both
// modes with their eight colours (and the optional ones present) parsing.
// Every refusal is the invalid-data error "Invalid theme package".
std::expected<ThemePack, Error> read_theme_package(std::string_view document, std::string_view product);

}  // namespace kestrune_ui_kit
