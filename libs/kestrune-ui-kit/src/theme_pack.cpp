/*
 * Reads a theme package from JSON and accepts it whole or not at all. read_theme_package checks
 * the size and product key, parses strictly, then verifies the header fields, the name and both
 * colour modes before it builds the ThemePack. Every refusal returns the same error, so a caller
 * cannot tell which check failed.
 */
#include "kestrune_ui_kit/theme_pack.hpp"

#include "kestrune_ui_kit/account/account_answers.hpp"
#include "kestrune_ui_kit/palette.hpp"
#include "kestrune_ui_kit/prefs_store.hpp"
#include "unicode_text.hpp"

namespace kestrune_ui_kit {
namespace {

Error theme_pack_refused() {
    return Error{Error::Preferences{Error::Preferences::Category::InvalidData, "Invalid theme package"}};
}

std::optional<Colors> theme_pack_mode(const nlohmann::json& modes, std::string_view key) {
    const auto it = modes.find(key);
    if (it == modes.end() || !it->is_object()) return std::nullopt;
    auto colors = Colors::deserialize(it->dump());
    if (!colors) return std::nullopt;
    // The eight colours here must all parse as hex; the three in the next loop may be absent but
    // must parse when present.
    for (const std::string* text : {&colors->bg_surface, &colors->bg_inset, &colors->text, &colors->text_muted,
                                    &colors->accent, &colors->border, &colors->success, &colors->danger})
        if (!parse_hex_color(*text)) return std::nullopt;
    for (const auto* text : {&colors->folder_icon, &colors->file_icon, &colors->focused_header})
        if (*text && !parse_hex_color(**text)) return std::nullopt;
    return std::move(*colors);
}

}  // namespace

std::expected<ThemePack, Error> read_theme_package(std::string_view document, std::string_view product) {
    // The size limit comes before parsing, so an oversized document costs no parse.
    if (document.size() > theme_pack_max_bytes || !is_family_product_key(product))
        return std::unexpected(theme_pack_refused());
    // Repeated keys are refused at every level, `source` included: stricter
    // than the package needs, never looser.
    auto doc = account::parse_strict_json(document);
    if (!doc || !doc->is_object()) return std::unexpected(theme_pack_refused());
    const auto schema = doc->find("schemaVersion");
    // The type test matters: the JSON library compares numbers by value, so 1.0 would otherwise
    // equal 1.
    if (schema == doc->end() || !schema->is_number_integer() || *schema != 1) return std::unexpected(theme_pack_refused());
    const auto format = doc->find("format");
    if (format == doc->end() || *format != "kestrune-theme-design") return std::unexpected(theme_pack_refused());
    const auto named = doc->find("product");
    // get_ref throws on a value of another type, so is_string has to come first.
    if (named == doc->end() || !named->is_string() || named->get_ref<const std::string&>() != product)
        return std::unexpected(theme_pack_refused());
    const auto name = doc->find("name");
    if (name == doc->end() || !name->is_string()) return std::unexpected(theme_pack_refused());
    const auto& name_text = name->get_ref<const std::string&>();
    const auto trimmed = trim_unicode(name_text);
    // The limit is 128 bytes, not characters. Trimming only serves to refuse a blank name; the
    // pack keeps the name as written, outer spaces included.
    if (name_text.size() > 128 || !trimmed || trimmed->empty()) return std::unexpected(theme_pack_refused());
    const auto modes = doc->find("modes");
    if (modes == doc->end() || !modes->is_object()) return std::unexpected(theme_pack_refused());
    auto light = theme_pack_mode(*modes, "light");
    // Both modes are required: a package with just one is refused.
    if (!light) return std::unexpected(theme_pack_refused());
    auto dark = theme_pack_mode(*modes, "dark");
    if (!dark) return std::unexpected(theme_pack_refused());
    ThemePack pack{std::string(product), name_text, std::move(*light), std::move(*dark)};
    // source is optional and copied as it stands, whatever its JSON type; null counts as absent.
    if (const auto source = doc->find("source"); source != doc->end() && !source->is_null()) pack.source = *source;
    return pack;
}

}  // namespace kestrune_ui_kit
