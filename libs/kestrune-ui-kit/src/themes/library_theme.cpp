// The lookups every frame makes in the applied library theme. They copy the
// record out (the package is shared by reference count) and fall back to the
// caller's defaults for anything missing or malformed.
#include "kestrune_ui_kit/themes/library_theme.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <set>
#include <tuple>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit {
namespace {

// A key's position is its theme id: "dark" maps to 2 and 2 maps back to "dark". The preferences
// store holds the key, while the id is what the frame code passes around, so the order must stay
// in step with code that tests ids by number, such as builtin_theme_dark.
constexpr std::array<std::string_view, builtin_theme_count> library_theme_builtin_keys = {
    "system", "light", "dark", "modern-light", "modern-dark", "midnight", "high-contrast-dark"};

std::optional<AppliedLibraryTheme> library_theme_record(ui_toolkit::Context& ctx) {
    const AppliedLibraryTheme* record = account::applied_library_theme(ctx);
    if (!record) return std::nullopt;
    return *record;
}

// The pointer leads into the pack held by the record, so the caller has to keep its copy of the
// record alive while using it. A reset hides the pack's colors even when a pack is present.
const Colors* library_theme_mode(const AppliedLibraryTheme& record, bool dark) {
    if (record.reset || !record.pack) return nullptr;
    return dark ? &record.pack->dark : &record.pack->light;
}

}  // namespace

ui_toolkit::TextFormat proportional_font(float size) {
    return {.size = size};
}

ThemePalette default_theme_palette(bool dark) {
    // The system look's sets are the built-in light and dark themes.
    ThemePalette p = builtin_theme_palette(dark ? 2 : 1, dark);
    p.title_font = proportional_font;
    return p;
}

// An unknown key yields 0, the same id as "system", so the caller cannot tell the two apart.
std::uint8_t builtin_theme_from_key(std::string_view key) {
    const auto it = std::find(library_theme_builtin_keys.begin(), library_theme_builtin_keys.end(), key);
    return it == library_theme_builtin_keys.end() ? 0
                                                  : static_cast<std::uint8_t>(it - library_theme_builtin_keys.begin());
}

std::string_view builtin_theme_key(std::uint8_t id) {
    return library_theme_builtin_keys[id < builtin_theme_count ? id : 0];
}

std::optional<ThemePalette> library_theme_palette(ui_toolkit::Context& ctx, bool dark) {
    const auto record = library_theme_record(ctx);
    if (!record) return std::nullopt;
    // A reset wins over the record's own palettes and gives the default look for the requested
    // mode.
    if (record->reset) return default_theme_palette(dark);
    return dark ? record->dark : record->light;
}

Color library_theme_color(ui_toolkit::Context& ctx, bool dark, Color fallback) {
    const auto record = library_theme_record(ctx);
    const Colors* mode = record ? library_theme_mode(*record, dark) : nullptr;
    if (!mode || !mode->focused_header) return fallback;
    return parse_hex_color(*mode->focused_header).value_or(fallback);
}

// A missing icon color keeps only its own default, but a malformed one discards both. If the
// folder color parses and the file color does not, the caller gets its original pair back, never a
// mix of theme and default.
std::pair<Color, Color> library_icon_colors(ui_toolkit::Context& ctx, bool dark, Color folder, Color file) {
    const auto record = library_theme_record(ctx);
    const Colors* mode = record ? library_theme_mode(*record, dark) : nullptr;
    if (!mode) return {folder, file};
    Color folder_out = folder;
    Color file_out = file;
    if (mode->folder_icon) {
        auto c = parse_hex_color(*mode->folder_icon);
        if (!c) return {folder, file};
        folder_out = *c;
    }
    if (mode->file_icon) {
        auto c = parse_hex_color(*mode->file_icon);
        if (!c) return {folder, file};
        file_out = *c;
    }
    return {folder_out, file_out};
}

std::pair<Color, Color> library_icon_colors(ui_toolkit::Context& ctx, Color folder, Color file) {
    // sync_theme_state records the dark decision for the frame; until one is recorded, the
    // toolkit's current style decides.
    const bool dark = get_frame_dark(ctx).value_or(ui_toolkit::style(ctx).visuals.dark_mode);
    return library_icon_colors(ctx, dark, folder, file);
}

std::optional<std::string> applied_library_theme_info(ui_toolkit::Context& ctx) {
    const auto record = library_theme_record(ctx);
    if (!record || !record->pack) return std::nullopt;
    return record->pack->name;
}

bool library_theme_reset(ui_toolkit::Context& ctx) {
    const auto record = library_theme_record(ctx);
    return record && record->reset;
}

// The result points into items, so it is valid only while that vector lives and is not resized. Of
// several entries with the same pack and version ids, the first is kept.
std::vector<const account::LibraryItem*> installed_theme_choices(const std::vector<account::LibraryItem>& items) {
    std::vector<const account::LibraryItem*> kept;
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const auto& item : items)
        if (seen.emplace(item.pack_id, item.version_id).second) kept.push_back(&item);
    // Names and version numbers can repeat across packs; the two ids break such ties, so the order
    // does not depend on the input order.
    std::sort(kept.begin(), kept.end(), [](const account::LibraryItem* a, const account::LibraryItem* b) {
        return std::tie(a->name, a->version, a->pack_id, a->version_id) <
               std::tie(b->name, b->version, b->pack_id, b->version_id);
    });
    return kept;
}

std::string theme_choice_label(const account::LibraryItem& item) {
    // Version 0 is not shown as a number: version 3 of "Dusk" reads "Dusk · v3", but with version
    // 0 the version id follows the name.
    if (item.version != 0) return fmt::format("{} \u00B7 v{}", item.name, item.version);
    return fmt::format("{} \u00B7 {}", item.name, item.version_id);
}

}  // namespace kestrune_ui_kit
