#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_i18n/languages.hpp"

// The record work of putting a stored desktop back: tabs for the areas of a
// layout from before spaces, tab ids that an open session of another kind
// already holds, and what a remembered tab's closed session shows.
namespace vorlinth_workspace {

// Gives every Host and Local area of `space` a terminal tab of its own: a
// new id in the area's slot, and its tab (SSH to the area's host, or local;
// in no group) appended to `tabs`. The other areas keep their slots.
void give_areas_tabs(vorlinth_desktop_prefs::workspace::Space& space,
                     std::vector<vorlinth_desktop_prefs::workspace::TabRef>& tabs);

// A tab whose id an open session holds with other content (a local session
// for an SSH tab; a host session for a local tab, or one of another host)
// gets a new id, and every area of the spaces and their windows, and
// `selected`, follow it; otherwise the restore would show that session in
// the tab's areas. `open` holds the open sessions as tabs (id and content).
void renumber_clashing_tabs(vorlinth_desktop_prefs::workspace::Desktop& desktop,
                            std::span<const vorlinth_desktop_prefs::workspace::TabRef> open);

// A vault host as a remembered tab names it.
struct HostLabel {
    std::string_view name;
    std::string_view address;
};

// What the closed session of a remembered tab shows.
struct ClosedTabText {
    std::string title;
    std::string detail;
};

// "로컬" and "실행 대기" for a local tab; the host's name and address for an
// SSH tab of a host the data file has; "호스트를 찾을 수 없습니다" and the
// host's id for one it no longer has.
ClosedTabText closed_tab_text(const vorlinth_desktop_prefs::workspace::TerminalRef& content,
                              std::optional<HostLabel> host, vorlinth_i18n::UiLanguage language);

}  // namespace vorlinth_workspace
