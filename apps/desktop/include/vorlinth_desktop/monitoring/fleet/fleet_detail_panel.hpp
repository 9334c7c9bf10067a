#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_monitoring/fleet_row.hpp"

// The fleet page's detail panel of the focused server.
namespace vorlinth_desktop {

class DesktopApp;

// A session the host could be collected over: connected, for the host, its
// SSH connection open.
struct FleetSourceCandidate {
    vorlinth_domain::Uuid session_id;
    std::size_t index = 0;
    std::string title;
};
// Every such session of the session list, in list order.
std::vector<FleetSourceCandidate> fleet_source_candidates(const DesktopApp& app, const vorlinth_domain::Uuid& host);

// The focused server of `rows` (every row of the frame): its header (with
// a close button when docked: the floating window has its own), why it needs attention, its metrics, its facts, the
// choice of its collection connection and its actions; a note instead
// while no server is focused or the filter hides it. `docked`: it fills
// the pane down to its footer; else it shrinks to its content.
void fleet_detail_panel(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const vorlinth_monitoring::FleetRow> rows,
                        bool docked);

// The kit's server icon over `text` (already translated), centred in the
// available rectangle, which it claims; in the floating window (`docked`
// false) in a box of its own height.
void fleet_detail_empty(ui_toolkit::Ui& ui, std::string_view text, bool docked = true);

}  // namespace vorlinth_desktop
