#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "ui_toolkit/viewport.hpp"

// Where each top-level window was, and putting it back there at the next
// start even when the monitors changed in between. Physical coordinates are
// pixels of the virtual desktop; points are the toolkit's (physical = points
// x pixels per point).
namespace kestrune_ui_kit {

using ui_toolkit::PixelRect;

struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend constexpr bool operator==(PixelPoint, PixelPoint) = default;
};

// A monitor's work area (without task bars and docks), physical.
struct MonitorWorkArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::uint32_t dpi = 96;  // effective: 96 x the monitor's scale
    bool primary = false;
    friend bool operator==(const MonitorWorkArea&, const MonitorWorkArea&) = default;
};

// The work areas of the toolkit's monitors (`Application::monitors`, or a
// frame's `ViewportInfo::monitors`) in their order; empty ones are left out.
std::vector<MonitorWorkArea> enum_monitor_rects(std::span<const ui_toolkit::MonitorInfo> monitors);
// The same as (x, y, width, height).
std::vector<PixelRect> list_monitors(std::span<const ui_toolkit::MonitorInfo> monitors);

// 64-bit FNV-1a of a monitor's name: the key a placement remembers it by.
std::uint64_t monitor_key(std::string_view name);

// Round(s x k) halves away from zero, saturated, clamped to 1..1,000,000; 1
// for a product that is not finite.
std::int32_t physical_size(float points, float pixels_per_point);

// A window's remembered placement. Only monitor, position, centre and scale
// are saved; the flags live while the program runs.
struct WindowPlacement {
    std::optional<std::uint64_t> monitor{};
    std::optional<PixelPoint> position{};  // outer top-left, taken while neither maximized nor minimized
    std::optional<PixelPoint> centre{};    // of the outer rectangle, also taken while maximized
    float scale = 0;                       // pixels per point when `position` was taken; 0 unknown
    bool minimized = false;
    bool maximized = false;
    bool observed = false;

    // "x,y;x,y;scale[;key]" with "-" for what is missing, as the preference
    // file keeps it.
    std::string to_text() const;
    // Missing or unreadable parts stay missing (scale 0); never fails.
    static WindowPlacement parse(std::string_view text);
    // Takes the placement from the live window; true when something changed.
    bool observe(const ui_toolkit::ViewportInfo& viewport, float pixels_per_point);
};

// The saved fields are equal.
bool placement_equal(const WindowPlacement& a, const WindowPlacement& b);

namespace window_state {
// "x,y" of two decimal 32-bit integers (white space around each and a
// leading "+" allowed), each at most 999,999 in absolute value.
std::optional<std::pair<std::int32_t, std::int32_t>> parse_pair(std::optional<std::string_view> text);
}  // namespace window_state

// Where a saved window goes: the work area of its monitor and, when its
// title strip can be seen there, its outer top-left clamped onto it.
struct RestorePlan {
    std::optional<std::uint64_t> monitor{};
    std::optional<PixelRect> target{};
    std::optional<PixelPoint> position{};
    friend bool operator==(const RestorePlan&, const RestorePlan&) = default;
};

// `pixels_per_point` is the scale the window is shown at now: a window
// remembered at another scale (a run at 3x, then one at 1x) is as many
// pixels large as today's scale makes it, not as it was then.
RestorePlan placement_on_monitors(const WindowPlacement& placement, ui_toolkit::Vec2 inner_size, bool was_maximized,
                                  std::span<const PixelRect> monitors, float pixels_per_point);
// The outer position (points) that carries out a plan for the window now;
// none when nothing is known of where the window is.
std::optional<ui_toolkit::Vec2> restored_outer_position(const RestorePlan& plan, ui_toolkit::Vec2 inner_size,
                                                        const ui_toolkit::ViewportInfo& viewport,
                                                        float pixels_per_point);
// Where `restore_commands` puts the window, in points: its outer top-left
// (none when nothing is known of where it is) and its inner size, kept
// within the monitor it is on.
struct RestoredGeometry {
    std::optional<ui_toolkit::Vec2> outer{};
    ui_toolkit::Vec2 inner{};
    friend bool operator==(const RestoredGeometry&, const RestoredGeometry&) = default;
};
RestoredGeometry restored_geometry(const RestorePlan& plan, ui_toolkit::Vec2 inner_size,
                                   const ui_toolkit::ViewportInfo& viewport, float pixels_per_point);
std::vector<ui_toolkit::ViewportCommand> size_commands(ui_toolkit::Vec2 inner_size,
                                                       std::optional<ui_toolkit::Vec2> min_inner_size,
                                                       std::optional<ui_toolkit::Vec2> max_inner_size);
std::vector<ui_toolkit::ViewportCommand> restore_commands(const RestorePlan& plan, ui_toolkit::Vec2 inner_size,
                                                          std::optional<ui_toolkit::Vec2> min_inner_size,
                                                          bool was_maximized, const ui_toolkit::ViewportInfo& viewport,
                                                          float pixels_per_point);

// A monitor as the start-up position needs it; `scale` is pixels per point.
struct StartMonitor {
    PixelRect rect{};
    float scale = 1;
    bool primary = false;
};
// The toolkit's monitors with their work areas, at a UI zoom.
std::vector<StartMonitor> start_monitors(std::span<const ui_toolkit::MonitorInfo> monitors, float zoom);
// The first window's position (points): centred on the monitor of the saved
// work area (the same rectangle, else the one holding its centre), else on
// the primary monitor.
std::optional<ui_toolkit::Vec2> centred_start_position(std::span<const StartMonitor> monitors,
                                                       std::optional<PixelRect> saved_work_area, ui_toolkit::Vec2 size);

// A monitor as a window shell publishes it; `index` is its place in the
// published list, which the move-to-monitor command takes.
struct NamedMonitor {
    std::string name;
    std::uint64_t index = 0;
    PixelRect rect{};
    std::uint32_t extra = 0;  // carried along, not read
    friend bool operator==(const NamedMonitor&, const NamedMonitor&) = default;
};

// The window shell's part: publishes the toolkit's monitors (their work
// areas, in the toolkit's order) under "kestrune.monitors", and the name of
// this window's monitor under ("kestrune.monitor_of", its title).
void publish_monitors(ui_toolkit::Ui& ui);
std::optional<std::vector<NamedMonitor>> published_monitors(ui_toolkit::Context& ctx);
std::optional<std::string> monitor_of(ui_toolkit::Context& ctx, std::string_view title);
// The published list without unnamed entries and repeated names (the first
// wins); a list that is not empty replaces the process-wide cache.
std::vector<NamedMonitor> refresh_named_monitors(ui_toolkit::Context& ctx);
// The first cached monitor holding the point; any thread.
std::optional<NamedMonitor> named_monitor_at(PixelPoint point);
std::optional<std::string> current_monitor_name(ui_toolkit::Ui& ui);

// A move to another monitor in progress: once the window is full screen
// there (or after 3 s) it leaves full screen and takes this size again.
struct OutputRestore {
    double deadline = 0;  // the context's clock
    ui_toolkit::Vec2 inner_size{};
    bool maximized = false;
};
ui_toolkit::Id output_restore_id(ui_toolkit::Id viewport);
void start_output_restore(ui_toolkit::Context& ctx, ui_toolkit::Id viewport, ui_toolkit::Vec2 inner_size,
                          bool maximized);
// Finishes the current window's pending move when it is due.
void output_restore_state(ui_toolkit::Ui& ui);

// Every frame, for the main window and each extra window: keeps the
// placement up to date; true when it changed in this frame.
bool restore_window_output(WindowPlacement& placement, ui_toolkit::Ui& ui);

}  // namespace kestrune_ui_kit
