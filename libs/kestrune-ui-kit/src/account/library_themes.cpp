// The installed and applied library themes as the GUI paints with them,
// rebuilt from disk on every worker tick.
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "kestrune_ui_kit/themes/library_palette.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"

namespace kestrune_ui_kit::account {
namespace {

// Counts the .json entries looked at, including those that fail to load, which bounds the work of
// one tick; other files are skipped uncounted.
constexpr std::size_t library_themes_examined = 200;

// Leaves applied_light and applied_dark as they were. That is why the clearing step in
// refresh_library_themes tests applied_light besides applied_theme: after a failure the theme is
// gone but a palette may remain.
void library_themes_failed(const AccountWorker& worker) {
    worker.update([](AccountShared& s) {
        // Raised once when the failure begins; a failure that persists no
        // longer moves it.
        if (!s.applied_failed) ++s.applied_revision;
        s.applied_record.reset();
        s.applied_theme.reset();
        s.applied_failed = true;
    });
}

// When the directory cannot be opened this returns before the update, so the lists published
// earlier stay in place.
void library_themes_list(const AccountWorker& worker) {
    auto root = installed_theme_dir();
    if (!root) return;
    std::error_code ec;
    std::filesystem::directory_iterator it(*root / worker.product, ec);
    if (ec) return;
    std::vector<LibraryItem> items;
    std::vector<ThemeVersion> ids;
    std::size_t examined = 0;
    for (const std::filesystem::directory_iterator end; it != end && examined < library_themes_examined;
         it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (it->path().extension() != ".json") continue;
        ++examined;
        if (name.size() <= std::string_view(".json").size()) continue;
        const std::string stem = name.substr(0, name.size() - 5);
        // Splits at the first dot: "aurora.v2.json" has the stem "aurora.v2" and gives pack
        // "aurora" and version "v2". Further dots stay in the version, so "a.b.c.json" gives "a"
        // and "b.c".
        const auto dot = stem.find('.');
        if (dot == std::string::npos) continue;
        const std::string pack_id = stem.substr(0, dot);
        const std::string version_id = stem.substr(dot + 1);
        // The library ids are ASCII: a name that is not valid UTF-8 fails here.
        auto installed = load_installed_theme_with_version(worker.product, pack_id, version_id);
        if (!installed) continue;
        const ThemePack& pack = installed->first;
        items.push_back(LibraryItem{.pack_id = pack_id,
                                    .version_id = version_id,
                                    .version = installed->second,
                                    .name = pack.name,
                                    .state = "installed",
                                    .active = false,
                                    .update_available = false,
                                    .swatches = {pack.light.bg_surface, pack.light.accent, pack.dark.bg_surface,
                                                 pack.dark.accent}});
        ids.push_back({pack_id, version_id});
    }
    // An entry the listing could not read is passed over with the rest of
    // the listing: what was read is published.
    worker.update([&](AccountShared& s) {
        // Both vectors are replaced in the same update and were filled in step, so an index into
        // one names the same theme in the other.
        s.installed_themes = std::move(items);
        s.installed_theme_ids = std::move(ids);
    });
}

bool library_themes_failing(const AccountWorker& worker) {
    const std::lock_guard lock(worker.shared->mutex);
    return worker.shared->state.applied_failed;
}

}  // namespace

// Replaces theme, record and both palettes in one update, so they belong to the same pack. It also
// ends a failure or a reset, and raises the revision on every call.
void publish_applied_theme(const AccountWorker& worker, const ThemeVersion& theme, ThemePack pack, WidgetTheme light,
                           WidgetTheme dark) {
    auto record = std::make_shared<const ThemePack>(std::move(pack));
    worker.update([&](AccountShared& s) {
        s.applied_theme = theme;
        s.applied_record = record;
        s.applied_light = light;
        s.applied_dark = dark;
        s.applied_failed = false;
        s.applied_reset = false;
        ++s.applied_revision;
    });
}

// Publishes the list, then brings the applied theme in line with the stored choice.
// worker.applied_key remembers the last choice handled, so an unchanged choice does not reload the
// pack or move the revision on every tick.
void refresh_library_themes(AccountWorker& worker) {
    library_themes_list(worker);
    auto store = color_theme_store_path();
    if (!store) return library_themes_failed(worker);
    auto choice = read_theme_choice(*store, worker.product);
    if (!choice) return library_themes_failed(worker);
    const auto* selected = std::get_if<ThemeChoice::Library>(&choice->choice);
    // A standing failure overrides the key comparison, so the load is tried again on each call
    // until it succeeds or the choice is cleared.
    const bool failing = library_themes_failing(worker);
    if (!selected) {
        if (worker.applied_key.empty() && !failing) return;
        worker.applied_key.clear();
        worker.update([](AccountShared& s) {
            // Clearing a theme that was painted with is a reset; the screens
            // go back to the default sets.
            if ((s.applied_theme || s.applied_light) && !s.applied_reset) {
                // applied_reset stays set until a theme is published or reload_after_builtin_pick
                // withdraws it, so repeated clearing counts as one reset.
                s.applied_reset = true;
                ++s.applied_reset_count;
            }
            s.applied_theme.reset();
            s.applied_record.reset();
            s.applied_light.reset();
            s.applied_dark.reset();
            s.applied_failed = false;
            ++s.applied_revision;
        });
        return;
    }
    const ThemeVersion theme{selected->theme_id, selected->version_id};
    const std::string key = theme.pack_id + "." + theme.version_id;
    if (key == worker.applied_key && !failing) return;
    // Recorded before the load, so a failed load leaves the key set; the retry then depends on
    // applied_failed, not on the key.
    worker.applied_key = key;
    auto pack = load_installed_theme(worker.product, theme.pack_id, theme.version_id);
    if (!pack) return library_themes_failed(worker);
    // Both palettes must resolve before anything is published, so a pack with one usable side is
    // not applied by half.
    auto light = library_palette(*pack, false);
    if (!light) return library_themes_failed(worker);
    auto dark = library_palette(*pack, true);
    if (!dark) return library_themes_failed(worker);
    publish_applied_theme(worker, theme, std::move(*pack), *light, *dark);
}

// The refresh has to run first: it is what clears the library theme and may set applied_reset,
// which is then withdrawn here. applied_reset_count keeps its raised value. If a library theme is
// still applied, nothing further changes.
void reload_after_builtin_pick(AccountWorker& worker) {
    refresh_library_themes(worker);
    worker.update([](AccountShared& s) {
        if (!s.applied_reset || s.applied_theme) return;
        s.applied_reset = false;
        ++s.applied_revision;
    });
}

}  // namespace kestrune_ui_kit::account
