#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/hosts/host_action.hpp"
#include "vorlinth_domain/records/host_records.hpp"

// A host's context menu on the hosts screen and what its entries do. The
// menu changes nothing: a row writes one `HostAction` into the page's slot,
// and the page carries it out once the list is drawn.
namespace vorlinth_desktop {

class DesktopApp;

// What a card or row hands its menu: the frame's slot, the card's host and
// every group of the data file in stored order, all vaults together.
struct HostMenuContext {
    std::optional<HostAction>* slot = nullptr;
    const vorlinth_domain::Host* host = nullptr;
    std::span<const vorlinth_domain::Group> groups{};
};

// One entry of "     그룹으로 이동": its label, whether it is the host's
// group, and the group it moves the host into (none: no group).
struct GroupChoice {
    std::string label;
    bool ticked = false;
    std::optional<vorlinth_domain::Uuid> group{};
    friend bool operator==(const GroupChoice&, const GroupChoice&) = default;
};

// "그룹 없음" first, then every group by its stored name.
std::vector<GroupChoice> group_choices(const std::optional<vorlinth_domain::Uuid>& current,
                                       std::span<const vorlinth_domain::Group> groups);

// The menu's rows (at least 232 points wide, 26-point rows): connect, new
// session, SFTP; edit, duplicate, favourite, move to group, copy address,
// export; delete in the danger colour.
void host_context_menu(ui_toolkit::Ui& ui, const HostMenuContext& context);
// The submenu's rows (at least 220 points wide).
void move_to_group_menu(ui_toolkit::Ui& ui, const HostMenuContext& context);
// The card's or row's context menu: opened by a secondary click, or by the
// menu key on the focused cell.
void attach_host_context_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& cell, const HostMenuContext& context);

// "user@address:port" from the host's own user name (none: "@address:port").
std::string host_address_text(const vorlinth_domain::Host& host);

// Carries out the frame's action: the host becomes the selection, then the
// action of its kind.
void apply_host_action(DesktopApp& app, ui_toolkit::Ui& ui, const HostAction& action);

}  // namespace vorlinth_desktop
