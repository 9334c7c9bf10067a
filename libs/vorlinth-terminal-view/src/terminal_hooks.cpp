/*
 * Lets a host replace how terminal icons are painted and how links are opened, by keeping a set of
 * callbacks in the UI context's memory under one fixed id. Painting falls back to the UI kit's
 * icon when there is no callback, whereas opening a URL then does nothing.
 */
#include "vorlinth_terminal_view/terminal_hooks.hpp"

#include <utility>

#include "kestrune_ui_kit/icons/icons.hpp"

namespace vorlinth_terminal_view {
namespace {

const ui_toolkit::Id hooks_memory_id = ui_toolkit::Id::from("vorlinth-terminal-view::hooks");

kestrune_ui_kit::Icon kit_icon_of(TerminalIcon icon) {
    using kestrune_ui_kit::Icon;
    // Leaving out a default lets compilers that warn about unhandled enumerators point at a new
    // icon.
    switch (icon) {
        case TerminalIcon::Copy:
            return Icon::Copy;
        case TerminalIcon::Paste:
            return Icon::Paste;
        case TerminalIcon::SelectAll:
            return Icon::Check;
        case TerminalIcon::Search:
            return Icon::Search;
        case TerminalIcon::Snippet:
            return Icon::Snippet;
        case TerminalIcon::ToTop:
            return Icon::Up;
        case TerminalIcon::ToBottom:
            return Icon::ToBottom;
        case TerminalIcon::SearchUp:
            return Icon::Up;
        case TerminalIcon::SearchDown:
            return Icon::Down;
        case TerminalIcon::Close:
            return Icon::Close;
    }
    // Reached only by a value with no case above.
    return Icon::Copy;
}

}  // namespace

void set_terminal_widget_hooks(ui_toolkit::Context& context, TerminalWidgetHooks hooks) {
    context.memory().insert(hooks_memory_id, std::move(hooks));
}

void paint_terminal_icon(ui_toolkit::Context& context, ui_toolkit::Painter& painter, ui_toolkit::Rect rect,
                         TerminalIcon icon, ui_toolkit::Color color) {
    const auto* hooks = context.memory().get<TerminalWidgetHooks>(hooks_memory_id);
    // The set and the callback inside it are tested separately: a host may supply open_url alone
    // and keep the kit's icons.
    if (hooks && hooks->paint_icon) {
        hooks->paint_icon(context, painter, rect, icon, color);
        return;
    }
    kestrune_ui_kit::paint_icon(context, painter, rect, kit_icon_of(icon), color);
}

void open_terminal_url(ui_toolkit::Context& context, const std::string& url) {
    const auto* hooks = context.memory().get<TerminalWidgetHooks>(hooks_memory_id);
    if (hooks && hooks->open_url) hooks->open_url(url);
}

}  // namespace vorlinth_terminal_view
