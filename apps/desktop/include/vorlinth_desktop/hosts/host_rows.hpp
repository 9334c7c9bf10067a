#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/hosts/host_action.hpp"
#include "vorlinth_desktop/hosts/host_card_widgets.hpp"
#include "vorlinth_desktop/hosts/hosts_page.hpp"

// The hosts page's list view: one row per host in a framed list, with its
// status, tile, name, address, tags, favourite star and the edit and
// delete buttons.
namespace vorlinth_desktop {

class DesktopApp;

struct HostListRows {
    kestrune_ui_kit::Palette palette{};
    // Positions in the app's host list, in display order.
    std::span<const std::size_t> hosts{};
    std::optional<HostOrderEntry> dragged{};
    HostClickRequest* click = nullptr;
    std::optional<HostAction>* action = nullptr;
};

// The tags column's text: "클라우드에서 사라짐" first for a host the cloud
// no longer lists, then the tags, joined by " · ".
std::string host_row_tags(const vorlinth_domain::Host& host);

// Allocates the framed list (rows by the UI density) and builds the rows in
// view, and the dragged one wherever it is.
void host_list_rows(ui_toolkit::Ui& ui, DesktopApp& app, const HostListRows& in);

}  // namespace vorlinth_desktop
