#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"

// The area grid as fractions of the workspace: the cells an arrangement's
// boundaries make, the windows in which each boundary of the stop-based
// arrangements may move, and what the area slots say about a session.
namespace vorlinth_workspace {

// One area as fractions of the workspace's width and height.
struct FractionCell {
    float x0 = 0;
    float y0 = 0;
    float x1 = 1;
    float y1 = 1;
    friend bool operator==(const FractionCell&, const FractionCell&) = default;
};

// The cells in slot order: for the main-side arrangements the main area
// (full height, left of the first column boundary) and then the side
// column's bands from the top; for the others row by row from the top,
// each row from the left.
std::vector<FractionCell> arrangement_cells(vorlinth_desktop_prefs::workspace::Arrangement arrangement,
                                            std::span<const float> col_stops, std::span<const float> row_stops);

// The cells of an arrangement at its own default stops.
std::vector<FractionCell> default_cells(vorlinth_desktop_prefs::workspace::Arrangement arrangement);

// Whether an equal pane is in the list: Host and Monitor panes by kind and
// host, the other kinds by kind alone (there is one fleet table).
bool pane_in_slots(const vorlinth_desktop_prefs::workspace::Pane& pane,
                   std::span<const vorlinth_desktop_prefs::workspace::Pane> panes);

// Where one boundary of a stop list may move: between its neighbours (0 and
// 1 at the ends), with its value as a fraction of that window.
struct StopWindow {
    float low = 0;
    float high = 1;
    float fraction = 0.5f;
};
// The windows of each stop of an increasing list, from the list as it is.
std::vector<StopWindow> stop_windows(std::span<const float> stops);
// The stop at `index` moved to `fraction` of its window. Since a fraction
// of a window never reaches its ends, the list stays strictly increasing.
float stop_at_fraction(const StopWindow& window, float fraction);

// Whether a session's terminal may take typed input: anywhere while no area
// shows it, else only while the focused area does (a session shown twice
// must not get one keystroke from each).
bool slots_accept_input(const vorlinth_desktop_prefs::workspace::TabSlots& slots, std::uint8_t focused_area,
                        const vorlinth_domain::Uuid& session);

}  // namespace vorlinth_workspace
