// The announcements window's frame: its title, the current announcements'
// titles or the feed's state, "retry" after a failed fetch, and "close".
#include "kestrune_ui_kit/announcements_window/window.hpp"

#include <algorithm>

#include "kestrune_ui_kit/button.hpp"
#include "kestrune_ui_kit/dialog.hpp"
#include "kestrune_ui_kit/widget_theme.hpp"

namespace kestrune_ui_kit::announcements_window {

namespace {

void window_line(ui_toolkit::Ui& body, const std::string& text, ui_toolkit::Color color, std::string_view id) {
    auto g = body.layout(ui_toolkit::TextJob::simple(text, {.size = 13, .color = color}));
    const ui_toolkit::Rect line = body.allocate({body.available().width(), std::max(g->size.y, 28.0f)});
    body.painter().text({line.min.x, line.center().y - g->size.y / 2}, g);
    body.describe(body.make_id(id), ui_toolkit::AccessRole::Label, text, line);
}

}  // namespace

AnnouncementsWindowResult show(ui_toolkit::Ui& ui, const WindowArgs& args) {
    AnnouncementsWindowResult result;
    const Palette palette = expand(args.palette);
    const auto theme = widget_theme(args.palette);
    constexpr float width = 380;
    dialog::DialogOptions o;
    o.id = args.id;
    o.head = {.title = args.texts.window_title, .close_label = args.texts.window_close};
    o.width = width;
    o.style = dialog::DialogStyle{};
    o.position = ui_toolkit::Vec2{std::max(ui.screen_rect().max.x - width - 16, 0.0f), args.top_inset + 8};
    o.movable = false;
    o.buttons = {{.label = args.texts.close, .kind = ButtonKind::Secondary, .role = dialog::ButtonRole::Trailing}};
    const auto r = dialog::open(ui, o, theme, [&](ui_toolkit::Ui& body) {
        if (args.feed_status == FeedStatus::Loaded && !args.list.empty()) {
            for (const Announcement& a : args.list) window_line(body, a.title, palette.text, "notice-" + a.id);
            return;
        }
        const std::string& text = args.feed_status == FeedStatus::Loading       ? args.texts.loading
                                  : args.feed_status == FeedStatus::FetchFailed ? args.texts.failed_title
                                                                                : args.texts.empty_title;
        window_line(body, text, palette.text_muted, "notices-state");
        if (args.feed_status == FeedStatus::FetchFailed) {
            body.add_space(8);
            result.refetch_requested = button(body, theme, ButtonKind::Primary, {}, args.texts.retry, true, 32).clicked;
        }
    });
    result.close_requested = r.chosen.has_value() || r.close_requested;
    return result;
}

}  // namespace kestrune_ui_kit::announcements_window
