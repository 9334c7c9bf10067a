/*
 * Keeps the list of named views and the unsaved edits made on top of them. A view is a snapshot of
 * console mode, query and presentation; `active` holds the id of the saved view in use and is
 * empty for the default one. Edits are parked in `working` under that same key. When switching
 * views, stash_working_view has to run before apply_view if the edits are to survive, since
 * apply_view overwrites both the live state and the key that the stash reads.
 */
#include "vorlinth_monitoring/saved_views.hpp"

#include <algorithm>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"
#include "vorlinth_monitoring/monitoring_state.hpp"

namespace vorlinth_monitoring {

using vorlinth_desktop_prefs::ViewSettings;
using vorlinth_desktop_prefs::ViewSnapshot;

// Returns the trimmed name, which is what callers store. Names are compared in lower case: with
// "Prod" saved, " prod " is refused as taken. `skip` leaves one view out of that comparison, so
// "Prod" itself can be renamed to "prod".
std::expected<std::string, std::string_view> validate_view_name(const ViewSettings& views, std::string_view name,
                                                                std::optional<vorlinth_domain::Uuid> skip) {
    const std::string_view trimmed = vorlinth_domain::trim_ws(name);
    const std::size_t chars = vorlinth_domain::char_count(trimmed);
    if (chars == 0 || chars > kViewNameMaxChars || vorlinth_domain::has_control(trimmed))
        return std::unexpected(kViewNameLengthMessage);
    const std::string lower = vorlinth_domain::unicode_lower(trimmed);
    for (const auto& view : views.saved) {
        if (skip && view.id == *skip) continue;
        if (vorlinth_domain::unicode_lower(view.name) == lower) return std::unexpected(kViewNameTakenMessage);
    }
    return std::string(trimmed);
}

std::expected<vorlinth_domain::Uuid, std::string_view> save_new_view(ViewSettings& views, std::string_view name,
                                                                     ViewSnapshot snapshot) {
    // The name is checked before anything is written, so a refused name leaves the list and the
    // active view as they were.
    auto valid = validate_view_name(views, name, std::nullopt);
    if (!valid) return std::unexpected(valid.error());
    const auto id = vorlinth_domain::Uuid::new_v4();
    views.saved.push_back({.id = id, .name = std::move(*valid), .snapshot = std::move(snapshot)});
    views.active = id;
    return id;
}

std::expected<void, std::string_view> rename_active_view(ViewSettings& views, std::string_view name) {
    auto valid = validate_view_name(views, name, views.active);
    if (!valid) return std::unexpected(valid.error());
    for (auto& view : views.saved)
        if (views.active && view.id == *views.active) view.name = *valid;
    return {};
}

void save_active_view_changes(ViewSettings& views, const ViewSnapshot& snapshot) {
    if (!views.active) return;
    for (auto& view : views.saved)
        if (view.id == *views.active) view.snapshot = snapshot;
    // The saved snapshot now holds these edits, so the parked copy under the same key is no longer
    // needed.
    drop_working_view(views.working, views.active);
}

// Changes the view settings only: the query, console mode and presentation on screen stay until a
// view is applied.
void delete_active_view(ViewSettings& views) {
    if (!views.active) return;
    const auto id = *views.active;
    std::erase_if(views.saved, [&](const auto& view) { return view.id == id; });
    drop_working_view(views.working, id);
    views.active.reset();
}

void drop_working_view(std::vector<vorlinth_desktop_prefs::WorkingView>& working,
                       const std::optional<vorlinth_domain::Uuid>& key) {
    // Two empty optionals compare equal, so an empty key removes the entry of the default view.
    std::erase_if(working, [&](const auto& entry) { return entry.active == key; });
}

ViewSnapshot build_view_snapshot(const MonitoringState& monitoring) {
    return {
        .console = monitoring.console_mode,
        .query = query_of(monitoring.preferences),
        .presentation = monitoring.fleet.views.presentation,
    };
}

void stash_working_view(MonitoringState& monitoring) {
    auto& views = monitoring.fleet.views;
    ViewSnapshot snapshot = build_view_snapshot(monitoring);
    // The default view has no saved snapshot to compare with, so its state is parked each time.
    if (views.active && !views.is_changed(snapshot)) return;
    // Dropping the old entry before adding the new one keeps a second stash from leaving two
    // entries for one key.
    drop_working_view(views.working, views.active);
    views.working.push_back({.active = views.active, .snapshot = std::move(snapshot)});
}

void apply_view(MonitoringState& monitoring, const std::optional<vorlinth_domain::Uuid>& key,
                const ViewSnapshot& snapshot) {
    auto& fleet = monitoring.fleet;
    // Has to come before apply_query, which writes the preferences; after it the new query would
    // be compared with itself and the scroll position would stay.
    if (snapshot.query != query_of(monitoring.preferences)) fleet.table_scroll = {};
    apply_query(monitoring.preferences, snapshot.query);
    monitoring.console_mode = snapshot.console;
    fleet.views.presentation = snapshot.presentation;
    fleet.views.active = key;
    fleet.detail_open = false;
}

// The result points into the saved view's name, so it must not be kept past a rename or removal of
// that view. An entry whose view is no longer in the list gets the default name.
std::string_view working_view_label(const ViewSettings& views, const vorlinth_desktop_prefs::WorkingView& entry) {
    if (entry.active)
        for (const auto& view : views.saved)
            if (view.id == *entry.active) return view.name;
    return kDefaultViewName;
}

ViewState view_state_of(const MonitoringState& monitoring) {
    return {.snapshot = build_view_snapshot(monitoring), .views = monitoring.fleet.views};
}

}  // namespace vorlinth_monitoring
