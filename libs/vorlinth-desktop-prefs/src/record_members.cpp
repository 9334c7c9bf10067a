// The copies, moves, destructors and comparisons of the large preference
// records, compiled once here instead of in every object that uses them.
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"

namespace vorlinth_desktop_prefs {

UiPrefs::UiPrefs(const UiPrefs&) = default;
UiPrefs::UiPrefs(UiPrefs&&) noexcept = default;
UiPrefs& UiPrefs::operator=(const UiPrefs&) = default;
UiPrefs& UiPrefs::operator=(UiPrefs&&) noexcept = default;
UiPrefs::~UiPrefs() = default;
bool operator==(const UiPrefs&, const UiPrefs&) = default;

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_desktop_prefs::workspace {

WorkspaceLayout::WorkspaceLayout(const WorkspaceLayout&) = default;
WorkspaceLayout::WorkspaceLayout(WorkspaceLayout&&) noexcept = default;
WorkspaceLayout& WorkspaceLayout::operator=(const WorkspaceLayout&) = default;
WorkspaceLayout& WorkspaceLayout::operator=(WorkspaceLayout&&) noexcept = default;
WorkspaceLayout::~WorkspaceLayout() = default;
bool operator==(const WorkspaceLayout&, const WorkspaceLayout&) = default;
bool operator==(const Window&, const Window&) = default;

}  // namespace vorlinth_desktop_prefs::workspace
