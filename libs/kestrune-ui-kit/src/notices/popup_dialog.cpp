// The modal notice popup: badge, picture, title and text, with "hide for
// today", "more" (with a link) and "close".
#include <algorithm>

#include "kestrune_ui_kit/dialogs/dialog.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "popup_parts.hpp"

namespace kestrune_ui_kit::notices {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Shows one announcement as a modal dialog and turns what the user did into at most one event. The
// buttons are built first, as their order decides what r.chosen means afterwards. The body is laid
// out before the dialog opens, so its callback only paints into a rectangle of known size. The
// event goes into f.events, which popup_window applies once everything is drawn; without one,
// nothing is recorded and the notice stays open to selection.
void run_notice_popup_dialog(PopupFrameWork& f, const Announcement& a) {
    ui_toolkit::Ui& ui = f.ui;
    const NoticeTexts& texts = f.args.texts;
    const KitColors& palette = f.args.palette;
    const NoticeTextureInfo texture = popup_texture_of(f, a);
    const ui_toolkit::Id dialog_id = ui_toolkit::Id::from("kestrune_ui_kit::notices::popup_window").with(a.id);
    const ui_toolkit::Id button_ids = ui_toolkit::Id::from(a.id);

    std::vector<dialog::DialogButton> buttons;
    // Must stay the first button: index 0 is read as "hide for today" below.
    buttons.push_back({.label = texts.hide_today,
                       .id = button_ids.with("hide_today"),
                       .kind = ButtonKind::Ghost,
                       .role = dialog::ButtonRole::Leading});
    const bool has_more = a.url.has_value();
    if (has_more)
        buttons.push_back({.label = texts.more,
                           .id = button_ids.with("more"),
                           .kind = a.level == AnnouncementLevel::Urgent ? ButtonKind::Danger : ButtonKind::Primary,
                           .role = dialog::ButtonRole::Trailing});
    // Must stay the last button, since close_index is taken from the size of the list.
    buttons.push_back({.label = texts.close,
                       .id = button_ids.with("close"),
                       .kind = ButtonKind::Secondary,
                       .role = dialog::ButtonRole::Trailing});

    const Rect area = ui.screen_rect();
    // The dialog's width less 34 for what surrounds the body. A screen 1000 wide gives 480 - 34 =
    // 446, one 400 wide gives 352 - 34 = 318. The upper bound of 480 matches o.width.
    const float body_width = std::max(std::clamp(area.width() - 48, 200.0f, 480.0f) - 34, 1.0f);
    // The picture may take 45 % of the screen's height within limits: 600 gives 270, 1000 is cut
    // to 360 and 100 is raised to 80.
    const float image_limit = std::clamp(0.45f * area.height(), 80.0f, 360.0f);
    const PopupBodyLayout body =
        layout_popup_body(ui.ctx(), palette, body_width, a, texture.size, image_limit, texts);

    dialog::DialogOptions o;
    o.id = dialog_id;
    o.head = {.title = texts.popup_title, .close_label = texts.close};
    o.width = 480;
    o.style = dialog::DialogStyle{};
    // `buttons` is empty of use after the move; the code further down reads o.buttons.
    o.buttons = std::move(buttons);
    // Must be set before the dialog opens, as the picture's link derives its id from it inside the
    // callback.
    o.body_id = ui_toolkit::Id::from_value(f.state.id_salt).with("popup").with(a.id);
    const WidgetTheme theme = widget_theme(palette);
    const NoticeLevelColors colors = notice_level_colors(palette, a.level);
    std::optional<NoticeAction> body_action;
    const dialog::DialogResponse r = dialog::open(ui, o, theme, [&](ui_toolkit::Ui& content) {
        const Rect rect = content.allocate({body_width, body.height});
        const Vec2 origin = rect.min;
        ui_toolkit::Painter painter = content.painter();
        if (body.badge)
            paint_level_badge(content.ctx(), painter, *body.badge, origin, a.level, colors.level, colors.tint);
        // The layout can reserve a place for the picture while no texture is ready; nothing is
        // painted there then.
        if (body.image_rect && texture.texture) {
            const Rect image = body.image_rect->translate(origin);
            painter.add(ui_toolkit::RectShape{.rect = image,
                                              .radius = 6,
                                              .fill = Color::rgb(255, 255, 255),
                                              .texture = *texture.texture,
                                              .uv = body.image_uv});
            // With an image-only notice the picture itself is the link, besides the "more" button.
            if (a.image_only && a.url) {
                const ui_toolkit::Response link =
                    content.interact(image, o.body_id->with("image_link"), ui_toolkit::Sense::clickable());
                if (link.hovered) content.set_cursor(ui_toolkit::CursorShape::PointingHand);
                content.describe(link.id, ui_toolkit::AccessRole::Button, a.title, image);
                // Only noted here, because a button or a close request in the same frame takes
                // precedence.
                if (link.clicked) body_action = notice_action::Open{*a.url};
            }
        }
        if (body.title.text) {
            painter.set_text_color(palette.text());
            painter.text(origin + body.title.rect.min, body.title.text);
            content.describe(content.make_id("title"), ui_toolkit::AccessRole::Label, a.title,
                             body.title.rect.translate(origin));
        }
        if (body.body) {
            painter.set_text_color(palette.text_muted());
            painter.text(origin + body.body->rect.min, body.body->text);
        }
    });

    // With a link the buttons are hide, more, close and this is 2; without one they are hide,
    // close and this is 1. Index 1 therefore means "more" only when has_more is set.
    const std::size_t close_index = o.buttons.size() - 1;
    // Stays empty in a frame without input, and then no event is queued.
    std::optional<NoticeAction> action;
    if (r.chosen == 0u)
        action = notice_action::HideToday{};
    else if (r.chosen == close_index || r.close_requested)
        action = notice_action::Close{};
    else if (has_more && r.chosen == 1u)
        action = notice_action::Open{*a.url};
    else
        action = body_action;

    NoticeCardRecord record{.id = a.id, .rect = r.window_rect};
    if (has_more) {
        record.link_id = o.buttons[1].id;
        // The rectangles are matched to the buttons by index, so 1 is "more". The size is checked
        // because the list may be shorter.
        if (const std::vector<Rect> rects = dialog::button_rects(ui); rects.size() > 1) record.link_rect = rects[1];
    }
    f.result.records.push_back(std::move(record));
    f.result.popup_shown = true;
    f.result.popup_rect = r.window_rect;
    if (action) f.events.push_back({a, AnnouncementStyle::Popup, *action});
}

}  // namespace kestrune_ui_kit::notices
