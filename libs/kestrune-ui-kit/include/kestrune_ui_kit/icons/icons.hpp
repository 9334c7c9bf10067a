#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/shapes.hpp"

namespace kestrune_ui_kit {

using ui_toolkit::Color;

inline constexpr std::uint8_t icon_count = 155;

// The kit's icons. The names are also the role and glyph names of icon
// packages; the values are stored and must not move.
// clang-format off
enum class Icon : std::uint8_t {
    Back, Forward, Up, ChevronDown, ChevronUp, ChevronLeft, ChevronRight, Home, Refresh, Reconnect,
    Sync, Search, Filter, Sort, Menu, More, Folder, FolderOpen, FolderPlus, FolderUp,
    FolderTreeLocal, FolderTreeRemote, File, FileText, Drive, Archive, ArchiveNew, Extract, Copy, Move,
    Trash, Rename, OpenExternal, ArrowUpRight, Download, Save, Link, Image, Eye, EyeOff,
    Columns, Rows, ListView, GridView, PanelLeft, PanelRight, Monitor, Layers, AppWindow, Check,
    CheckCircle, Info, Question, Warning, Error, Cancel, Close, Plus, Minus, Star,
    Bookmark, Lock, Shield, Bell, Megaphone, Sparkles, Bug, Play, Music, Pause,
    Stop, Power, LogOut, Bolt, Gauge, Clock, History, Calendar, Repair, Convert,
    Compare, SyncBrowse, TransferQueue, Disconnect, Send, Settings, Sun, Moon, Globe, Palette,
    Shapes, Keyboard, Command, User, MessageLog, Terminal, Code, Snippet, Git, Server,
    Cloud, Database, Router, Broadcast, Vault, Key, Tunnel, Fingerprint, Cursor, Hand,
    Ruler, Fit, ZoomIn, ZoomOut, Orbit, Cpu, Memory, Ssd, KindCode, KindConfig,
    KindImage, KindMedia, KindArchive, KindDoc, KindExec, Tools, Cut, Paste, Undo, Unpack,
    Duplicate, Upload, ToBottom, Locate, ExpandAll, CollapseAll, Loading, Pending, Cube, ShieldCheck,
    Down, Deselect, RemoveFromList, Overwrite, PaneExpand, PaneRestore, WinMinimize, WinMaximize, WinRestore, WinClose,
    BrandWindows, FolderFilled, FileFilled, BellDot, ResizeGrip,
};
// clang-format on

// "Back", "Forward", ...: the enumerator's name.
std::string_view icon_name(Icon icon);
// The icon of a name; none for a name that is no icon's.
std::optional<Icon> icon_from_name(std::string_view name);

// How wide an icon's strokes are: a width in units of the 24-unit icon grid,
// kept between a minimum and a maximum in points (no maximum when it is 0 or
// less).
struct IconStyle {
    float grid_width = 2;
    float min_width = 1.2f;
    float max_width = 0;

    // The stroke width at `unit` points per grid unit.
    float width(float unit) const;
    // The window caption glyphs' hairline: exactly 1 point.
    static constexpr IconStyle caption() { return {0, 1, 1}; }
    // Every other icon's: 2 grid units, at least 1.5 points in a square of
    // 17.5 points or more and 1.2 in a smaller one.
    static IconStyle ordinary(ui_toolkit::Rect rect);
    friend bool operator==(const IconStyle&, const IconStyle&) = default;
};

// The square, on whole physical pixels, that an icon is drawn into: about the
// rectangle's shorter side, centred on it.
ui_toolkit::Rect snap_icon_square(ui_toolkit::Rect rect, float pixels_per_point);
ui_toolkit::Rect snapped_icon_rect(const ui_toolkit::Painter& painter, ui_toolkit::Rect rect);

// A loaded icon package: a stroke width, icons drawn as other icons' glyphs,
// and pictures (8-bit RGBA, alpha premultiplied). Never changed once loaded;
// shared.
struct IconPackage {
    std::string id;
    std::string name;
    std::optional<float> stroke_width{};  // in grid units
    std::map<Icon, Icon> remap{};
    std::map<Icon, ui_toolkit::Image> pictures{};
};

// The package icons are painted from; none paints the built-in glyphs as
// they are. Setting a package drops the textures of the previous one's
// pictures.
void set_active_icon_package(ui_toolkit::Context& ctx, std::shared_ptr<const IconPackage> package);
std::shared_ptr<const IconPackage> active_icon_package(ui_toolkit::Context& ctx);

// Paints an icon of the active package into the rectangle, with the ordinary
// style (the caption style for the window caption icons).
void paint_icon(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Icon icon, Color color);
void paint_icon_styled(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Icon icon,
                       Color color, IconStyle style);
// The icon of a status level: 0 information, 1 success, 2 warning, 3 error.
void paint_status_icon(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                       std::uint8_t level, Color color);

// The chevrons of `ChevronDown` to `ChevronRight`, on pixel centres.
void paint_chevron(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Icon icon, Color color);
// A fixed 12 by 12 down chevron, `width` / 2 wide.
void paint_small_chevron(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Color color, float width);
// A three-quarter arc turning at 4 radians a second, at `time` seconds.
void paint_spinner(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Color color, double time);
// The unread marker in the top right corner of a button.
void paint_unread_badge(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect, Color dot,
                        Color outer);

// A tree row's expander at rest: `ChevronDown` open, `ChevronRight` shut, in
// the 16-point square centred in the rectangle, through the active package.
void paint_expander_chevron(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                            bool expanded, Color color);
// A direction's chevron: 0 down, 1 up, 2 left, 3 right (`ChevronDown` to
// `ChevronRight`), in the 16-point square centred in the rectangle; any
// other direction paints nothing.
void paint_direction_chevron(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                             std::uint8_t direction, Color color);

// What kit widgets take to paint an icon: a painter, the icon's rectangle and
// the colour the widget chose.
using IconCallback = std::function<void(ui_toolkit::Painter&, ui_toolkit::Rect, Color)>;
// The callback that paints `icon` with `paint_icon`.
IconCallback icon_callback(ui_toolkit::Context& ctx, Icon icon);
// The callbacks of the two chevrons above, for the list and tree rows and
// the file lists.
IconCallback expander_chevron_callback(ui_toolkit::Context& ctx, bool expanded);
IconCallback direction_chevron_callback(ui_toolkit::Context& ctx, std::uint8_t direction);

}  // namespace kestrune_ui_kit
