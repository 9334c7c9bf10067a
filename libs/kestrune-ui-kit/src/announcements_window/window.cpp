// The announcements window's frame and body: the list, or the feed's state
// (loading, failed with a retry, nothing to show).
#include "kestrune_ui_kit/announcements_window/window.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/empty_state.hpp"
#include "kestrune_ui_kit/widgets/states.hpp"

namespace kestrune_ui_kit::announcements_window {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

std::optional<WindowAction> body(ui_toolkit::Ui& ui, const WindowArgs& args, bool& refetch) {
    const float width = ui.available().width();
    const Palette palette = expand(args.palette);
    if (args.feed_status == FeedStatus::Loaded && !args.list.empty()) {
        const ItemsLayout items =
            layout_items(ui.ctx(), args.palette, width, args.list, args.marks.dismissed, args.texts, args.language,
                         args.utc_offset_minutes, args.textures);
        const float room = ui.available().height();
        if (std::isfinite(room) && room > 0 && items.height > room) {
            // A long list scrolls inside the window, its cards clear of the
            // scroll bar.
            const float inner = std::max(width - 12, 1.0f);
            const ItemsLayout narrowed =
                layout_items(ui.ctx(), args.palette, inner, args.list, args.marks.dismissed, args.texts,
                             args.language, args.utc_offset_minutes, args.textures);
            std::optional<WindowAction> action;
            const Rect view = ui.allocate({width, room});
            ui.scroll_area(ui.make_id("kestrune_ui_kit::announcements_window::list"), view, {width, narrowed.height},
                           24, [&](ui_toolkit::Ui& content) {
                               const Rect list = content.allocate({inner, narrowed.height});
                               action = paint_items(content, list.min, args.palette, args.texts, narrowed.items,
                                                    args.textures);
                           });
            return action;
        }
        const Rect list = ui.allocate({width, items.height});
        return paint_items(ui, list.min, args.palette, args.texts, items.items, args.textures);
    }
    const Rect rect = ui.allocate({width, 180});
    const WidgetTheme theme = widget_theme(args.palette);
    switch (args.feed_status) {
        case FeedStatus::Loading:
            loading_indicator({.id = ui_toolkit::Id::from("kestrune_loading")
                                         .with("kestrune_ui_kit::announcements_window::loading"),
                               .text = args.texts.loading},
                              ui, rect, theme);
            break;
        case FeedStatus::FetchFailed: {
            ui_toolkit::Context& ctx = ui.ctx();
            const Color danger = args.palette.danger();
            EmptyState panel{.title = args.texts.failed_title,
                             .icon = [&ctx, danger](ui_toolkit::Painter& p, Rect r, Color) {
                                 paint_icon(ctx, p, r, Icon::Warning, danger);
                             }};
            panel.action(args.texts.retry, true);
            if (empty_state(panel, ui, rect, palette)) refetch = true;
            break;
        }
        case FeedStatus::Off:
        case FeedStatus::Loaded: {
            EmptyState panel{.title = args.texts.empty_title,
                             .icon = args.title_icon ? args.title_icon : icon_callback(ui.ctx(), Icon::Bell)};
            empty_state(panel, ui, rect, palette);
            break;
        }
    }
    return std::nullopt;
}

AnnouncementsWindowResult show(ui_toolkit::Ui& ui, const WindowArgs& args) {
    AnnouncementsWindowResult result;
    dialog::DialogOptions o;
    o.id = args.id;
    o.head = {.title = args.texts.window_title,
              .close_label = args.texts.window_close,
              .close_icon = args.close_icon,
              .title_icon = args.title_icon ? args.title_icon : icon_callback(ui.ctx(), Icon::Bell)};
    o.width = 560;
    o.style = dialog::DialogStyle{};
    std::optional<WindowAction> action;
    const dialog::DialogResponse r = dialog::open(ui, o, widget_theme(args.palette), [&](ui_toolkit::Ui& content) {
        action = body(content, args, result.refetch_requested);
    });
    result.close_requested = r.close_requested;
    if (action) {
        if (const auto* open = std::get_if<window_action::Open>(&*action)) result.link = open->url;
        if (const auto* restore = std::get_if<window_action::Restore>(&*action)) result.restore = restore->id;
    }
    return result;
}

}  // namespace kestrune_ui_kit::announcements_window
