// The theme package reader: one pass over the document with the parser's
// callback refusing too deep nesting and repeated format keys as they are
// read, then the checks in their fixed order.
#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/header_brand.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_records.hpp"
#include "text/unicode_text.hpp"

namespace kestrune_ui_kit {
namespace {

using theme_package_json = nlohmann::json;

// The outermost container has depth 0, so 128 nested containers are accepted and the 129th is
// refused.
constexpr int theme_package_max_depth = 128;
// Counted in bytes, so a letter that takes two bytes in UTF-8 uses up two of them.
constexpr std::size_t theme_package_name_bytes = 128;

// One error for nearly every fault, so a caller cannot tell from it which check failed. Brand
// faults are the exception and keep their own error.
std::unexpected<Error> theme_package_refused() {
    return std::unexpected(
        Error{Error::Preferences{Error::Preferences::Category::InvalidData, "Invalid theme package"}});
}

// Where an object sits in the format decides which keys it names; anything
// under `source` or an unnamed key is free (repeats allowed, last counts).
enum class ThemePackageObject : std::uint8_t { Top, Modes, Colors, Brand, Style, Free };

// Decides which keys may not repeat within one object. The colour keys here have to match
// colors_keys in theme_records.cpp: a key added there alone would be read, but its repeats would
// go unnoticed.
bool theme_package_names(ThemePackageObject kind, std::string_view key) {
    static const std::set<std::string_view> top = {"schemaVersion", "format", "product", "name", "modes", "source"};
    static const std::set<std::string_view> modes = {"light", "dark"};
    static const std::set<std::string_view> colors = {"bg_surface", "bg_inset",    "text",        "text_muted",
                                                      "accent",     "border",      "success",     "danger",
                                                      "folder_icon", "file_icon", "focused_header", "header_brand"};
    static const std::set<std::string_view> brand = {"first", "second", "iconPngHex", "iconColor"};
    static const std::set<std::string_view> style = {"text", "color", "size", "bold", "monospace"};
    switch (kind) {
        case ThemePackageObject::Top: return top.contains(key);
        case ThemePackageObject::Modes: return modes.contains(key);
        case ThemePackageObject::Colors: return colors.contains(key);
        case ThemePackageObject::Brand: return brand.contains(key);
        case ThemePackageObject::Style: return style.contains(key);
        case ThemePackageObject::Free: return false;
    }
    return false;
}

// Gives the kind of an object found under a key. Under Modes it answers Colors for any key, and
// the caller then turns unnamed keys into Free. The path modes, dark, header_brand, first passes
// through Modes, Colors, Brand and Style.
ThemePackageObject theme_package_child(ThemePackageObject parent, std::string_view key) {
    switch (parent) {
        case ThemePackageObject::Top: return key == "modes" ? ThemePackageObject::Modes : ThemePackageObject::Free;
        case ThemePackageObject::Modes: return ThemePackageObject::Colors;
        case ThemePackageObject::Colors:
            return key == "header_brand" ? ThemePackageObject::Brand : ThemePackageObject::Free;
        case ThemePackageObject::Brand:
            return key == "first" || key == "second" ? ThemePackageObject::Style : ThemePackageObject::Free;
        default: return ThemePackageObject::Free;
    }
}

// Thrown from the parser's callback to stop reading at once, since returning false there would
// merely drop a value and carry on.
struct ThemePackageRefusal {};

// One open container while parsing.
struct ThemePackageLevel {
    // Free is the starting kind, so arrays and unrecognised objects have no repeat rule.
    ThemePackageObject kind = ThemePackageObject::Free;
    bool object = false;
    // The key whose value is being read. When that value is an object, open uses this key to find
    // the object's kind.
    std::string last_key{};
    // Holds just the keys the format names, so repeats of other keys leave no trace.
    std::set<std::string> named_seen{};
};

// Parses with the nesting limit and the repeated-key rule applied while
// reading; none for any fault.
std::optional<theme_package_json> theme_package_parse(std::string_view text) {
    // Mirrors the parser's open containers, innermost last. It is empty until the outermost
    // container starts.
    std::vector<ThemePackageLevel> levels;
    auto open = [&](bool object) {
        ThemePackageObject kind = ThemePackageObject::Free;
        if (levels.empty()) {
            kind = object ? ThemePackageObject::Top : ThemePackageObject::Free;
        } else if (levels.back().object && object && levels.back().kind != ThemePackageObject::Free) {
            kind = theme_package_child(levels.back().kind, levels.back().last_key);
            // theme_package_child does not check that the parent names the key, so an unknown mode
            // such as "sepia" would otherwise be held to the colour rules.
            if (!theme_package_names(levels.back().kind, levels.back().last_key)) kind = ThemePackageObject::Free;
        }
        levels.push_back({kind, object, {}, {}});
    };
    try {
        theme_package_json doc = theme_package_json::parse(
            text,
            [&](int depth, theme_package_json::parse_event_t event, theme_package_json& parsed) {
                using E = theme_package_json::parse_event_t;
                switch (event) {
                    case E::object_start:
                    case E::array_start:
                        // `depth` counts the containers around this one.
                        if (depth >= theme_package_max_depth) throw ThemePackageRefusal{};
                        open(event == E::object_start);
                        break;
                    case E::object_end:
                    case E::array_end:
                        if (!levels.empty()) levels.pop_back();
                        break;
                    case E::key: {
                        // A key can only arrive inside an open object, so the stack is not empty
                        // here.
                        ThemePackageLevel& level = levels.back();
                        level.last_key = parsed.get<std::string>();
                        // The name test comes first, so a free key is never put in the set. For a
                        // named key, a failed insert means it was already seen in this same
                        // object; "text" in both light and dark is fine.
                        if (theme_package_names(level.kind, level.last_key) &&
                            !level.named_seen.insert(level.last_key).second)
                            throw ThemePackageRefusal{};
                        break;
                    }
                    case E::value: break;
                }
                // True keeps what was just read; the callback only watches and does not filter.
                return true;
            });
        return doc;
    } catch (const ThemePackageRefusal&) {
        return std::nullopt;
    } catch (const theme_package_json::exception&) {
        return std::nullopt;
    }
}

// Eight colours must be valid "#RRGGBB" texts, while the three optional ones may be absent but not
// malformed. The brand is left out here, as read_theme_package validates it separately.
bool theme_package_colors_ok(const Colors& c) {
    for (const std::string* text : {&c.bg_surface, &c.bg_inset, &c.text, &c.text_muted, &c.accent, &c.border,
                                    &c.success, &c.danger})
        if (!parse_hex_color(*text)) return false;
    for (const std::optional<std::string>* text : {&c.folder_icon, &c.file_icon, &c.focused_header})
        if (*text && !parse_hex_color(**text)) return false;
    return true;
}

}  // namespace

std::expected<ThemePack, Error> read_theme_package(std::string_view text, std::string_view product) {
    // The size limit comes before parsing, so an oversized text is turned away without being read.
    if (text.size() > theme_package_max_bytes || !is_family_product_key(product)) return theme_package_refused();
    auto parsed = theme_package_parse(text);
    if (!parsed || !parsed->is_object()) return theme_package_refused();
    const theme_package_json& doc = *parsed;

    ThemePack pack;
    const auto version = doc.find("schemaVersion");
    const auto format = doc.find("format");
    const auto product_key = doc.find("product");
    const auto name = doc.find("name");
    const auto modes = doc.find("modes");
    // The range test has to come before the narrowing to 32 bits further down: 4294967297 would
    // become 1 there and pass as the supported version. Negative numbers and 1.0 fail the unsigned
    // test.
    if (version == doc.end() || !version->is_number_unsigned() ||
        version->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        return theme_package_refused();
    // Comparing with end() first matters, as the iterator of a missing key must not be
    // dereferenced.
    for (auto it : {format, product_key, name})
        if (it == doc.end() || !it->is_string()) return theme_package_refused();
    if (modes == doc.end() || !modes->is_object()) return theme_package_refused();
    const auto light = modes->find("light");
    const auto dark = modes->find("dark");
    if (light == modes->end() || dark == modes->end()) return theme_package_refused();
    auto light_colors = colors_from_object(*light);
    auto dark_colors = colors_from_object(*dark);
    // The detailed error of colors_from_object, such as a missing key, is replaced by the general
    // one.
    if (!light_colors || !dark_colors) return theme_package_refused();

    pack.schema_version = version->get<std::uint32_t>();
    pack.format = format->get<std::string>();
    pack.product = product_key->get<std::string>();
    pack.name = name->get<std::string>();
    pack.light = std::move(*light_colors);
    pack.dark = std::move(*dark_colors);
    // A null source counts as an absent one. Its content is not checked beyond the nesting limit.
    if (const auto source = doc.find("source"); source != doc.end() && !source->is_null()) pack.source = *source;

    if (pack.schema_version != 1) return theme_package_refused();
    if (pack.format != "kestrune-theme-design") return theme_package_refused();
    // The package has to be made for the product the caller asks about; a valid package for
    // another one is refused.
    if (pack.product != product) return theme_package_refused();
    const auto trimmed = trim_unicode(pack.name);
    // Trimming serves only to refuse a blank name. The length is measured on the untrimmed name,
    // and that is also what the pack keeps.
    if (!trimmed || trimmed->empty() || pack.name.size() > theme_package_name_bytes) return theme_package_refused();
    // The light mode whole before the dark one, and a mode's brand before
    // its colours, so the same faults always give the same error.
    for (const Colors* mode : {&pack.light, &pack.dark}) {
        if (mode->header_brand) {
            // Passes the brand's own error on, so a caller can report what is wrong with it.
            if (auto ok = validate_header_brand(*mode->header_brand); !ok) return std::unexpected(ok.error());
        }
        if (!theme_package_colors_ok(*mode)) return theme_package_refused();
    }
    return pack;
}

}  // namespace kestrune_ui_kit
