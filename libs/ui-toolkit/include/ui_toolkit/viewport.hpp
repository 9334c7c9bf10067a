#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui_toolkit/geometry.hpp"

namespace ui_toolkit {

struct MonitorInfo {
    Rect geometry{};   // in points, on the virtual desktop
    Rect available{};  // without task bars and docks
    float scale = 1;   // physical pixels per logical pixel
};

// What the frame knows about its native window.
struct ViewportInfo {
    std::optional<Vec2> outer_position{};  // in points, on the virtual desktop
    Vec2 inner_size{};                     // in points
    Vec2 min_inner_size{};
    Vec2 max_inner_size{};
    float monitor_scale = 1;  // physical pixels per logical pixel
    float zoom = 1;           // UI zoom: logical pixels per point
    bool focused = false;
    bool minimized = false;
    bool maximized = false;
    bool fullscreen = false;
    bool close_requested = false;
    std::vector<MonitorInfo> monitors{};
    int monitor = 0;  // index of the monitor the window is on
};

enum class WindowLevel : std::uint8_t { Normal, AlwaysOnTop, AlwaysOnBottom };
enum class ResizeEdge : std::uint8_t { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };
enum class CursorShape : std::uint8_t {
    Default,
    PointingHand,
    Text,
    Move,
    Grab,
    Grabbing,
    NotAllowed,
    Wait,
    Crosshair,
    ResizeHorizontal,
    ResizeVertical,
    ResizeNwSe,
    ResizeNeSw,
};

namespace command {
struct Close {};
struct Title {
    std::string text;
};
struct OuterPosition {
    Vec2 pos{};
};
struct InnerSize {
    Vec2 size{};
};
struct MinInnerSize {
    Vec2 size{};
};
struct MaxInnerSize {
    Vec2 size{};
};
struct Resizable {
    bool on = true;
};
struct Maximized {
    bool on = true;
};
struct Minimized {
    bool on = true;
};
struct Fullscreen {
    bool on = true;
};
struct Visible {
    bool on = true;
};
struct Level {
    WindowLevel level = WindowLevel::Normal;
};
struct StartMove {};
struct BeginResize {
    ResizeEdge edge = ResizeEdge::BottomRight;
};
struct Focus {};
// A small helper window: kept off the task bar and, with `no_activate`,
// never taking the keyboard focus when shown.
struct ToolWindow {
    bool no_activate = true;
};
// Borderless, covering the whole monitor with this index.
struct BorderlessOnMonitor {
    int monitor = 0;
};
}  // namespace command

using ViewportCommand =
    std::variant<command::Close, command::Title, command::OuterPosition, command::InnerSize, command::MinInnerSize,
                 command::MaxInnerSize, command::Resizable, command::Maximized, command::Minimized, command::Fullscreen,
                 command::Visible, command::Level, command::StartMove, command::BeginResize, command::Focus,
                 command::BorderlessOnMonitor, command::ToolWindow>;

}  // namespace ui_toolkit
