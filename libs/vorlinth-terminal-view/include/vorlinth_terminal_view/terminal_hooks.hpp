#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/shapes.hpp"

namespace vorlinth_terminal_view {

// The icons the terminal draws: its menu entries, scroll buttons, search bar
// and command badges.
enum class TerminalIcon : std::uint8_t {
    Copy,
    Paste,
    SelectAll,
    Search,
    Snippet,
    ToTop,
    ToBottom,
    SearchUp,
    SearchDown,
    Close,
};

// What the app lends the terminal: its own icon set (which lives above this
// library) and the system's way of opening a web link.
struct TerminalWidgetHooks {
    std::function<void(ui_toolkit::Context&, ui_toolkit::Painter&, ui_toolkit::Rect, TerminalIcon, ui_toolkit::Color)>
        paint_icon{};
    std::function<void(const std::string& url)> open_url{};
};

// Installs the hooks for every terminal widget of the context; a hook left
// empty falls back to the kit's icons, or to opening nothing.
void set_terminal_widget_hooks(ui_toolkit::Context& context, TerminalWidgetHooks hooks);

void paint_terminal_icon(ui_toolkit::Context& context, ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                         TerminalIcon icon, ui_toolkit::Color color);
void open_terminal_url(ui_toolkit::Context& context, const std::string& url);

}  // namespace vorlinth_terminal_view
