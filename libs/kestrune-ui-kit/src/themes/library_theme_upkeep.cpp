// The theme step of every frame: the built-in choice kept in step with the
// shared preferences store, the dark decision, and when to restyle. Only
// the first frame, a pick and a change of the current id touch the store;
// every other frame reads and writes context entries alone.
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/icons/icon_package.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "prefs/theme_store_refusals.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;

// What the previous frame applied, to tell when the style is outdated.
struct ThemeUpkeepApplied {
    std::uint8_t dark = 0;
    std::uint8_t theme = 0;
    std::uint64_t reset_count = 0;
    friend bool operator==(const ThemeUpkeepApplied&, const ThemeUpkeepApplied&) = default;
};

Id theme_upkeep_persisted_id(std::string_view product) {
    return Id::from("kestrune-persisted-color-theme").with(product);
}
Id theme_upkeep_applied_id(std::string_view product) {
    return Id::from("kestrune-applied-color-theme").with(product);
}
Id theme_upkeep_picked_id() {
    return Id::from("kestrune-builtin-theme-picked");
}

Error theme_upkeep_unknown_product() {
    return Error{Error::Preferences{Error::Preferences::Category::InvalidInput,
                                    std::string(theme_store_refusals::kUnknownProduct.shown)}};
}

// The store's own fixed refusals are Korean sentences, shown as they are
// in the interface; the log says them in English.
std::string theme_upkeep_log_text(const Error& error) {
    std::string text = error.message();
    for (const auto& refusal : theme_store_refusals::kAll)
        if (text == refusal.shown) return std::string(refusal.logged);
    return text;
}

// A line for whoever reads the standard error stream: in English, as the
// program's other log lines are, whatever language the interface speaks.
void theme_upkeep_report(const Error& error) {
    fmt::print(stderr, "[KESTRUNE] could not save or restore the theme setting: {}\n", theme_upkeep_log_text(error));
    std::fflush(stderr);
}

// The save removed the product's library theme entry; the service drops
// its applied theme when it reads its state again, and ends a reset.
void theme_upkeep_reload(ui_toolkit::Context& ctx) {
    account::AccountService::send(ctx, account::AccountCommand{account::AccountCommand::ReloadLibraryTheme{}});
}

// A library theme paints (or its failure or reset stands in for one): what
// a built-in choice made without a pick has to end through the reload.
bool theme_upkeep_library_in_play(ui_toolkit::Context& ctx) {
    const AppliedLibraryTheme* library = account::applied_library_theme(ctx);
    return library && (library->applied || library->pack || library->light || library->reset);
}

}  // namespace

std::uint8_t color_theme_entry(ui_toolkit::Context& ctx) {
    return selected_theme_id(ctx);
}

std::optional<std::uint8_t> take_builtin_theme_picked(ui_toolkit::Context& ctx) {
    return ctx.memory().take<std::uint8_t>(theme_upkeep_picked_id());
}

bool builtin_theme_dark(std::uint8_t id, ui_toolkit::SystemTheme system) {
    if (id == 0) return system == ui_toolkit::SystemTheme::Dark;
    return id != 1 && id != 3;
}

ThemeUpkeep ThemeUpkeep::unpack(std::uint32_t packed) {
    return {(packed & 0xFFu) != 0, ((packed >> 8) & 0xFFu) != 0, static_cast<std::uint8_t>((packed >> 16) & 0xFFu)};
}

std::uint32_t ThemeUpkeep::pack() const {
    return static_cast<std::uint32_t>(dark ? 1 : 0) | (static_cast<std::uint32_t>(changed ? 1 : 0) << 8) |
           (static_cast<std::uint32_t>(theme) << 16);
}

std::expected<void, Error> save_builtin_theme_choice(std::string_view product, std::uint8_t id) {
    auto store = color_theme_store_path();
    if (!store) return std::unexpected(store.error());
    if (!is_family_product_key(product)) return std::unexpected(theme_upkeep_unknown_product());
    return color_theme_store::write_entry(*store, product, builtin_theme_key(id));
}

std::expected<std::uint8_t, Error> restore_builtin_theme_choice(const std::filesystem::path& store,
                                                                std::string_view product, std::uint8_t current) {
    auto entries = color_theme_store::parse(store);
    if (!entries) return std::unexpected(entries.error());
    if (const auto it = entries->find(std::string(product)); it != entries->end() && it->second)
        return builtin_theme_from_key(*it->second);
    // Read again: another program may have recorded a library theme since.
    auto again = color_theme_store::parse(store);
    if (!again) return std::unexpected(again.error());
    if (again->contains("library-theme:" + std::string(product))) return current;
    if (!is_family_product_key(product)) return std::unexpected(theme_upkeep_unknown_product());
    auto written = color_theme_store::write_entry(store, product, builtin_theme_key(current));
    if (!written) return std::unexpected(written.error());
    return current;
}

std::uint8_t persist_color_theme(ui_toolkit::Context& ctx, std::string_view product, std::uint8_t current) {
    const Id persisted = theme_upkeep_persisted_id(product);
    const std::optional<std::uint8_t> remembered = [&]() -> std::optional<std::uint8_t> {
        const auto* id = ctx.memory().get<std::uint8_t>(persisted);
        return id ? std::optional(*id) : std::nullopt;
    }();
    const std::optional<std::uint8_t> picked = take_builtin_theme_picked(ctx);
    const std::uint8_t target = picked.value_or(current);
    std::uint8_t result = current;
    if (remembered) {
        if (!picked && *remembered == current) return *remembered;
        if (auto saved = save_builtin_theme_choice(product, target)) {
            // Picked in the settings, or changed elsewhere (the header's
            // button) over a library theme or its reset: either way a
            // built-in theme was chosen, and it, not the library theme or a
            // reset, decides the look.
            if (picked || theme_upkeep_library_in_play(ctx)) theme_upkeep_reload(ctx);
            result = target;
        } else {
            theme_upkeep_report(saved.error());
            result = *remembered;
        }
    } else if (picked) {
        if (auto saved = save_builtin_theme_choice(product, *picked))
            theme_upkeep_reload(ctx);
        else
            theme_upkeep_report(saved.error());
        result = *picked;
    } else {
        auto store = color_theme_store_path();
        auto restored = store ? restore_builtin_theme_choice(*store, product, current)
                              : std::expected<std::uint8_t, Error>(std::unexpected(store.error()));
        if (restored) {
            result = *restored;
        } else {
            theme_upkeep_report(restored.error());
            result = current;
        }
    }
    ctx.memory().insert(persisted, result);
    return result;
}

std::uint32_t sync_theme_state(ui_toolkit::Context& ctx, std::string_view product, std::uint8_t current,
                               ui_toolkit::SystemTheme system) {
    return sync_theme_state(ctx, product, current, system, account::AccountServiceOptions{});
}

std::uint32_t sync_theme_state(ui_toolkit::Context& ctx, std::string_view product, std::uint8_t current,
                               ui_toolkit::SystemTheme system, const account::AccountServiceOptions& account) {
    account::start_account_service(ctx, product, account);
    poll_icon_worker(ctx, product);
    const std::uint8_t id = persist_color_theme(ctx, product, current);
    const AppliedLibraryTheme* library = account::applied_library_theme(ctx);
    const bool follows_system = id == 0 || (library && library->reset);
    const bool dark = follows_system ? system == ui_toolkit::SystemTheme::Dark : builtin_theme_dark(id, system);
    const ThemeUpkeepApplied now{static_cast<std::uint8_t>(dark ? 1 : 0), id, library ? library->reset_count : 0};
    const Id applied_id = theme_upkeep_applied_id(product);
    const auto* before = ctx.memory().get<ThemeUpkeepApplied>(applied_id);
    const bool changed = !before || *before != now;
    set_selected_theme_id(ctx, id);
    set_frame_dark(ctx, dark);
    ctx.memory().insert(applied_id, now);
    return ThemeUpkeep{dark, changed, id}.pack();
}

}  // namespace kestrune_ui_kit
