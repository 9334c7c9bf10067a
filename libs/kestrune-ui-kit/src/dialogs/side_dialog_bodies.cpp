/*
 * Lays out the bodies of three small dialogs with the immediate-mode toolkit: the update dialog's
 * message and release notes, the question before a theme is removed, and the wait for a login
 * approval. The bodies share one helper for wrapped text, which draws it, takes up its height and
 * describes it to accessibility tools. Nothing is kept between frames except the measured height
 * of the notes, which lives in the Ui's memory and decides the size of their scroll view in the
 * next frame.
 */
#include <fmt/format.h>

#include <algorithm>

#include "kestrune_ui_kit/dialogs/side_dialogs.hpp"
#include "kestrune_ui_kit/system/browser.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::TextFormat;
using ui_toolkit::TextJob;

// Once they scroll, the notes stay at least this high (the toolkit's
// minimum scrolled size).
constexpr float kMinScrolledHeight = 64;

// A label wrapped at the region's available width.
void side_label(ui_toolkit::Ui& ui, std::string_view text, TextFormat format, Color color, float line_height = 0) {
    // The text is laid out first because its wrapped height decides how much room is allocated.
    // The hover-only interaction supplies the id under which the text is described.
    auto galley = ui.layout(wrapped_text_job(text, format, color, line_height, ui.available().width()));
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    const auto response = ui.interact(rect, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    ui.describe(response.id, ui_toolkit::AccessRole::Label, std::string(text), rect);
}

}  // namespace

namespace update_dialog {

// An empty message takes up neither its line nor the gap of 12 below it, so the details then start
// at the top.
void content(ui_toolkit::Ui& ui, const UpdateDialogContent& record) {
    if (!record.message.empty()) {
        side_label(ui, record.message, record.theme.font(12), record.theme.text_muted, 18);
        ui.add_space(12);
    }
    if (record.details) record.details(ui);
}

void notes_area(ui_toolkit::Ui& ui, float height, const std::function<void(ui_toolkit::Ui&)>& notes) {
    const ui_toolkit::Id id = ui.make_id("notes");
    const ui_toolkit::Id measured_key = id.with("kestrune_ui_kit::update_dialog::notes_height");
    // A height of 140 gives a limit of 122. From 82 downwards the floor of 64 applies.
    const float limit = std::max(height - 18, kMinScrolledHeight);
    // The notes' height is known once they were drawn: the first frame
    // takes the whole limit.
    const float* measured = ui.memory().get<float>(measured_key);
    const float content_height = measured ? *measured : limit;
    const Rect view =
        Rect::from_min_size(ui.available().min, {ui.available().width(), std::min(content_height, limit)});
    float drawn = 0;
    // Notes that scroll leave room for the bar beside them, so that it never
    // covers the ends of their lines.
    const float bar_room = content_height > limit ? ui_toolkit::style(ui.ctx()).spacing.scroll_bar_width + 4 : 0;
    const float width = std::max(view.width() - bar_room, 1.0f);
    // The child region is given a height of a million points so that the notes can lay themselves
    // out in full. The bottom edge they reached, less the origin, is their true height.
    ui.scroll_area(id, view, {view.width(), content_height}, 16, [&](ui_toolkit::Ui& inner) {
        const ui_toolkit::Vec2 origin = inner.max_rect().min;
        const Rect used =
            inner.child({origin, {origin.x + width, origin.y + 1e6f}}, inner.id().with("content"), notes);
        drawn = std::max(used.max.y - origin.y, 0.0f);
    });
    // The view was sized from the previous measurement, so a changed height needs one more frame
    // to take effect. Once two frames agree, no further repaint is asked for.
    if (!measured || *measured != drawn) ui.request_repaint();
    ui.memory().insert(measured_key, drawn);
    // Takes up the visible height, not the scrolled one, so whatever encloses the notes grows by
    // the view alone.
    ui.allocate(view.size());
}

}  // namespace update_dialog

namespace theme_library {

void remove_confirm_body(ui_toolkit::Ui& ui, const ThemeRemoveContent& record) {
    const WidgetTheme& theme = record.theme;
    TextFormat strong = theme.font(13);
    strong.weight = ui_toolkit::FontWeight::Bold;
    side_label(ui, fmt::format("{} · v{}", record.name, record.version), strong, theme.text);
    side_label(ui, record.message, theme.font(13), theme.text);
}

}  // namespace theme_library

namespace account {

void login_approval_body(ui_toolkit::Ui& ui, const LoginApprovalContent& record) {
    const WidgetTheme& theme = record.theme;
    auto status = ui.layout(TextJob::simple(record.texts.status, [&] {
        TextFormat f = theme.font(13);
        f.color = theme.text;
        return f;
    }()));
    constexpr float spinner_side = 16;
    constexpr float spinner_gap = 8;
    // The row is as tall as the taller of text and spinner, and both are centred on it. The text
    // starts 24 points in, after the 16 of the spinner and a gap of 8.
    const Rect row = ui.allocate({ui.available().width(), std::max(status->size.y, spinner_side)});
    ui.painter().spinner({row.min.x + spinner_side / 2, row.center().y}, spinner_side / 2 - 1, ui.time(),
                         {2, theme.accent});
    const Rect status_rect = Rect::from_min_size(
        {row.min.x + spinner_side + spinner_gap, row.center().y - status->size.y / 2}, status->size);
    ui.painter().text(status_rect.min, status);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, record.texts.status, status_rect);
    // The spinner's angle comes from the time, so it turns only if another frame follows, even
    // without input.
    ui.request_repaint();
    ui.add_space(8);
    side_label(ui, record.user_code, {.family = ui_toolkit::monospace_family, .size = 17}, theme.text);
    side_label(ui, record.texts.hint, theme.font(13), theme.text_muted);
    ui.add_space(8);
    const bool enabled = record.verification_url.has_value();
    const ui_toolkit::Response button =
        kestrune_ui_kit::button(ui, theme, ButtonKind::Secondary, {}, record.texts.open_browser, enabled, 34);
    // The second test guards the dereference below: without a URL the button is disabled and there
    // is nothing to open.
    if (!button.clicked || !enabled) return;
    // An opener given by the caller takes the place of the system browser.
    if (record.opener) {
        (void)record.opener(*record.verification_url);
    } else {
        // Whether a browser came is the opener's log's business.
        (void)browser::open(*record.verification_url);
    }
}

}  // namespace account
}  // namespace kestrune_ui_kit
