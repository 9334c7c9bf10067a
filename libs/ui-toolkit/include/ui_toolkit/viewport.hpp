#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/id.hpp"

namespace ui_toolkit {

// A rectangle in physical pixels of the virtual desktop.
struct PixelRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend constexpr bool operator==(PixelRect, PixelRect) = default;
};

struct MonitorInfo {
    Rect geometry{};   // in points, on the virtual desktop
    Rect available{};  // without task bars and docks
    float scale = 1;   // physical pixels per logical pixel
    // The system's name of the output ("HDMI-1"); empty when it gives none.
    std::string name{};
    // `available` in physical pixels.
    PixelRect work_area{};
    bool primary = false;
};

// Whether the user's desktop asks for light or dark colours.
enum class SystemTheme : std::uint8_t { Unknown, Light, Dark };

// What the frame knows about its native window.
struct ViewportInfo {
    // The window's own id, the same in every frame: per-window memory keys
    // are made from it.
    Id id{};
    // The window whose frame shows this one (`Ui::show_viewport`); none for
    // a window of its own.
    std::optional<Id> parent{};
    std::optional<Vec2> outer_position{};  // in points, on the virtual desktop
    // The whole window, its frame included, in points; none while unknown.
    std::optional<Rect> outer_rect{};
    std::string title{};
    Vec2 inner_size{};  // in points
    Vec2 min_inner_size{};
    Vec2 max_inner_size{};
    float monitor_scale = 1;  // physical pixels per logical pixel
    float zoom = 1;           // UI zoom: logical pixels per point
    bool focused = false;
    bool minimized = false;
    bool maximized = false;
    bool fullscreen = false;
    // The user asked to close the window (its close button, the window
    // manager): true for one frame, in which `command::CancelClose` keeps it
    // open; otherwise it closes after the frame.
    bool close_requested = false;
    // In the system's order, the one the monitor indices of commands use.
    std::vector<MonitorInfo> monitors{};
    int monitor = 0;  // index of the monitor the window is on
    SystemTheme system_theme = SystemTheme::Unknown;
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
    // No pointer shown (the screen saver).
    Hidden,
};

// How a native window is made and shown. `Ui::show_viewport` applies what
// changed from its previous call; the window keeps the position and size the
// user gave it while the options name the same ones.
struct ViewportOptions {
    std::string title;
    Vec2 size{800, 600};  // inner size in points
    Color clear_color = Color::rgb(255, 255, 255);
    bool visible = true;
    std::optional<Vec2> position{};  // outer position in points; none: where the system puts it
    bool frameless = false;          // no title bar or border from the window manager
    bool no_activate = false;        // shown without taking the keyboard focus
    bool no_taskbar = false;         // no task bar (or pager) entry
    bool resizable = true;
    // The smallest inner size the user can give it, in points; none: the
    // system's. A window that is not resizable keeps its size.
    std::optional<Vec2> min_size{};
    friend bool operator==(const ViewportOptions&, const ViewportOptions&) = default;
};

namespace command {
struct Close {};
// Keeps the window open after the frame that saw `close_requested`.
struct CancelClose {};
// Reads the system clipboard: its text arrives as a `PasteEvent` in the
// window's next frame (none when the clipboard holds no text).
struct RequestPaste {};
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
                 command::BorderlessOnMonitor, command::ToolWindow, command::CancelClose, command::RequestPaste>;

}  // namespace ui_toolkit
