/*
 * Draws a centred placeholder for an area with no content: an icon box, a title, an optional
 * message and an optional row of buttons. Everything is measured first, because the total height
 * and the button widths decide where the block starts. A running y then walks down the pieces in
 * the same order. The result is the index of the clicked action, or none.
 */
#include "vorlinth_app_widgets/empty_state.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/form_style.hpp"

namespace vorlinth_app_widgets {
namespace {

constexpr float kEmptyStateBox = 30;
constexpr float kEmptyStateButton = 34;
constexpr float kEmptyStateGap = 8;

}  // namespace

// The returned function keeps a reference to ctx, which must outlive it; icon and colour are
// copied. The 16 by 16 icon is centred in whatever box it is given.
EmptyStateIcon empty_state_app_icon(ui_toolkit::Context& ctx, AppIcon icon, ui_toolkit::Color color) {
    return [&ctx, icon, color](ui_toolkit::Painter& painter, ui_toolkit::Rect box) {
        paint_app_icon(ctx, painter, ui_toolkit::Rect::from_min_size(box.center() - ui_toolkit::Vec2{8, 8}, {16, 16}),
                       icon, color);
    };
}

std::optional<std::size_t> empty_state(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, const EmptyStateIcon& icon,
                                       std::string_view title, std::string_view message,
                                       std::span<const EmptyStateAction> actions) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // Keeps 16 free on each side and caps long lines: a width of 600 wraps at 420, one of 300 at
    // 268. The floor of 1 covers areas narrower than the margins.
    const float wrap = std::max(std::min(rect.width() - 32, 420.0f), 1.0f);
    ui_toolkit::TextFormat title_font = form_style(palette).font_for_size(15);
    title_font.color = palette.text;
    auto title_job = ui_toolkit::TextJob::simple(std::string(title), title_font);
    title_job.wrap_width = wrap;
    title_job.align = ui_toolkit::TextAlign::Center;
    const auto heading = ui.layout(title_job);
    std::shared_ptr<const ui_toolkit::Galley> note;
    if (!message.empty()) {
        auto job = ui_toolkit::TextJob::simple(std::string(message), {.size = 12, .color = palette.text_muted});
        job.wrap_width = wrap;
        job.align = ui_toolkit::TextAlign::Center;
        note = ui.layout(job);
    }
    std::vector<float> widths;
    float buttons_width = 0;
    for (const auto& action : actions) {
        widths.push_back(icon_text_button_size(ui, action.icon != AppIcon::None, action.label).x);
        // The gap is added from the second button on, so widths of 80 and 100 give 188.
        buttons_width += widths.back() + (widths.size() > 1 ? kEmptyStateGap : 0);
    }
    // Must match the steps added to y below, or the block is no longer centred. A title 20 high, a
    // message 15 high and one row of buttons give 30 + 12 + 20 + 6 + 15 + 16 + 34 = 133.
    const float height = kEmptyStateBox + 12 + heading->size.y + (note ? 6 + note->size.y : 0) +
                         (actions.empty() ? 0 : 16 + kEmptyStateButton);
    const float centre_x = rect.center().x;
    // When the block is taller than the area it starts at the top edge, so the icon and title stay
    // in place and the overflow goes below.
    float y = std::max(rect.center().y - height / 2, rect.min.y);

    auto painter = ui.painter();
    const ui_toolkit::Rect box = ui_toolkit::Rect::from_min_size({centre_x - kEmptyStateBox / 2, y},
                                                                 {kEmptyStateBox, kEmptyStateBox});
    kestrune_ui_kit::fill_snapped_rect(painter, box, 8, palette.bg_inset);
    if (icon) icon(painter, box);
    y += kEmptyStateBox + 12;
    const ui_toolkit::Rect title_rect =
        ui_toolkit::Rect::from_min_size({centre_x - heading->size.x / 2, y}, heading->size);
    painter.text(title_rect.min, heading);
    ui.describe(ui.make_id("empty-state-title"), ui_toolkit::AccessRole::Label, std::string(title), title_rect);
    y += heading->size.y;
    if (note) {
        y += 6;
        const ui_toolkit::Rect note_rect = ui_toolkit::Rect::from_min_size({centre_x - note->size.x / 2, y}, note->size);
        painter.text(note_rect.min, note);
        ui.describe(ui.make_id("empty-state-message"), ui_toolkit::AccessRole::Label, std::string(message), note_rect);
        y += note->size.y;
    }
    std::optional<std::size_t> clicked;
    if (!actions.empty()) {
        y += 16;
        float x = centre_x - buttons_width / 2;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const ui_toolkit::Rect at = ui_toolkit::Rect::from_min_size({x, y}, {widths[i], kEmptyStateButton});
            // The index in the id keeps two actions with the same label apart.
            ui.child(at, ui.make_id("empty-state-action").with(static_cast<std::uint64_t>(i)), [&](ui_toolkit::Ui& b) {
                if (icon_text_button(b, actions[i].style, actions[i].icon, actions[i].label, true, kEmptyStateButton)
                        .clicked)
                    clicked = i;
            });
            x += widths[i] + kEmptyStateGap;
        }
    }
    // Reports the whole area as used, not just the centred block.
    ui.mark_used(rect);
    return clicked;
}

}  // namespace vorlinth_app_widgets
