#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/os_logo.hpp"

namespace vorlinth_app_widgets {

// The app's icon vocabulary, each drawn as the icon package's icon of the
// same name. The values must not move: the command palette and the tool
// panel's rows carry them as bytes through layers below this one. `SyncAlt`
// draws `Sync` too (the update check's; `Sync` is the sync settings'), and
// `None` (255) stands for no icon.
// clang-format off
enum class AppIcon : std::uint8_t {
    Back, Forward, Up, FolderUp, Eye, Search, Filter, Play, Pause, Stop,
    Star, Folder, File, Terminal, Settings, Sun, Moon, PanelRight, PanelLeft, Columns,
    Broadcast, Refresh, Download, Check, Info, Warning, Plus, Minus, Disconnect, Rename,
    Trash, Close, WinMinimize, WinMaximize, PaneExpand, PaneRestore, WinRestore, Vault, Convert, Key,
    Snippet, History, GridView, Fingerprint, Send, Sort, ChevronDown, Server, Cloud, Database,
    Router, Lock, Link, Globe, Bell, Music, KindCode, LogOut, Keyboard, Command,
    WinClose, AppWindow, User, Bug, Sync, Copy, Duplicate, Paste, Upload, ToBottom,
    SyncAlt, FolderOpen, FolderPlus, ChevronRight, ChevronLeft, ListView, OpenExternal,
    None = 255,
};
// clang-format on
void paint_app_icon(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, ui_toolkit::Rect rect, AppIcon icon,
                    ui_toolkit::Color color);

// The selection bar under a tab: the rectangle's bottom two points.
void paint_tab_underline(ui_toolkit::Painter& painter, ui_toolkit::Rect rect, ui_toolkit::Color color);

// Which top-level page a tab stands for.
enum class TabKind : std::uint8_t { Vaults, Workspace, HostMonitor, Sftp, Serial, Session, NewTab };

// What one tab of the strip shows, built by the strip each frame.
struct TabFace {
    std::string title{};
    std::optional<std::string> badge{};
    ui_toolkit::Color marker_color{};
    bool has_marker = false;
    bool has_dot = false;
    ui_toolkit::Color dot_color{};
    TabKind kind = TabKind::Session;
    bool pulsing = false;
    bool closable = false;
    // The host's system logo, left of the title.
    std::optional<OsLogo> os_logo{};
    AppIcon icon = AppIcon::Back;
    // The tab's accessible name; empty: its title.
    std::string access_label{};
};

struct TabResult {
    bool activate = false;
    bool close = false;
    ui_toolkit::Response response{};
};

// The tab's width: room for its title in bold, so selecting it never
// changes the strip's layout; at most 220 points.
float session_tab_width(ui_toolkit::Ui& ui, const TabFace& face);
TabResult paint_session_tab(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, const TabFace& face,
                            bool selected);
// The close button's hover text: what closing this kind of tab does.
std::string close_tab_tooltip(TabKind kind);

}  // namespace vorlinth_app_widgets
