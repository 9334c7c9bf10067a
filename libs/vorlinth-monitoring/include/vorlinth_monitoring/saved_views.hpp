#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop_prefs/view_settings.hpp"
#include "vorlinth_domain/uuid.hpp"

// The fleet page's named views: their names, saving, renaming, deleting,
// choosing one, and the working views that keep a view's unsaved changes
// while the user looks at another.
namespace vorlinth_monitoring {

struct MonitoringState;

inline constexpr std::size_t kViewNameMaxChars = 40;
// The messages, Korean source texts kept untranslated until shown.
inline constexpr std::string_view kViewNameLengthMessage = "보기 이름은 1~40자로 입력하세요";
inline constexpr std::string_view kViewNameTakenMessage = "같은 이름의 보기가 있습니다";
// What a working view of no saved view is called.
inline constexpr std::string_view kDefaultViewName = "전체 현황";

// The trimmed name, or one of the two messages: 1 to 40 characters and no
// control character first, then no saved view (but `skip`) whose name is
// the same once both are lower-cased.
std::expected<std::string, std::string_view> validate_view_name(const vorlinth_desktop_prefs::ViewSettings& views,
                                                                std::string_view name,
                                                                std::optional<vorlinth_domain::Uuid> skip);

// Appends a view under a new id and makes it active; the message when the
// name is refused (nothing changes then).
std::expected<vorlinth_domain::Uuid, std::string_view> save_new_view(vorlinth_desktop_prefs::ViewSettings& views,
                                                                     std::string_view name,
                                                                     vorlinth_desktop_prefs::ViewSnapshot snapshot);

// Renames the active view (a missing one is left alone); the message when
// the name is refused.
std::expected<void, std::string_view> rename_active_view(vorlinth_desktop_prefs::ViewSettings& views,
                                                         std::string_view name);

// The active view takes `snapshot`, and its working entry goes.
void save_active_view_changes(vorlinth_desktop_prefs::ViewSettings& views,
                              const vorlinth_desktop_prefs::ViewSnapshot& snapshot);

// Removes the active view and its working entry; what is on screen stays,
// as the unsaved default view.
void delete_active_view(vorlinth_desktop_prefs::ViewSettings& views);

// Removes every working entry of `key` (two absent keys are equal).
void drop_working_view(std::vector<vorlinth_desktop_prefs::WorkingView>& working,
                       const std::optional<vorlinth_domain::Uuid>& key);

// The whole current view: the console choice, the live query and the
// current presentation.
vorlinth_desktop_prefs::ViewSnapshot build_view_snapshot(const MonitoringState& monitoring);

// Keeps the current state as the working entry of the active key, unless
// the active saved view is shown unchanged.
void stash_working_view(MonitoringState& monitoring);

// Shows `snapshot` as the view of `key`; a different query brings the
// table back to its top-left corner, and the detail request is dropped.
void apply_view(MonitoringState& monitoring, const std::optional<vorlinth_domain::Uuid>& key,
                const vorlinth_desktop_prefs::ViewSnapshot& snapshot);

// The label of a working entry: the name of its saved view, or "전체 현황"
// (untranslated) when its key is absent or names no saved view.
std::string_view working_view_label(const vorlinth_desktop_prefs::ViewSettings& views,
                                    const vorlinth_desktop_prefs::WorkingView& entry);

// What a view change is judged by: the current snapshot and the view
// settings' presentation, saved views, active id and working views.
struct ViewState {
    vorlinth_desktop_prefs::ViewSnapshot snapshot;
    vorlinth_desktop_prefs::ViewSettings views;

    friend bool operator==(const ViewState&, const ViewState&) = default;
};
ViewState view_state_of(const MonitoringState& monitoring);

}  // namespace vorlinth_monitoring
