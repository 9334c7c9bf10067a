// The page header. Reconnecting goes through the same opening as a first
// connection, so the old worker is always stopped before the new one starts.
#include "vorlinth_desktop/sftp/sftp_page_header.hpp"

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sftp/sftp_list_view.hpp"
#include "vorlinth_desktop/sftp/sftp_session_opening.hpp"
#include "vorlinth_desktop/sftp/sftp_widgets.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

// Draws the page header: the title and subtitle on the left and, on the right, the reconnect
// button, the choice for files of the same name and the hidden-files switch. The controls are
// placed first from the right edge, and the x where they end limits the title. Choices are written
// straight into the shared SftpState. The band's height is computed by a separate function, which
// uses the same title line height and subtitle layout as the drawing.
std::string conflict_policy_label(vorlinth_sftp::ConflictPolicy policy) {
    switch (policy) {
        case vorlinth_sftp::ConflictPolicy::FailIfExists:
            return vorlinth_i18n::translate_current("있으면 실패");
        case vorlinth_sftp::ConflictPolicy::Overwrite:
            return vorlinth_i18n::translate_current("덮어쓰기");
        case vorlinth_sftp::ConflictPolicy::KeepBoth:
            return vorlinth_i18n::translate_current("둘 다 두기");
    }
    // Reached for a value outside the three enumerators, which then has an empty label.
    return {};
}

namespace {

constexpr std::string_view kSftpHeaderSubtitle = "이 기기와 원격 호스트 사이에 파일을 주고받습니다";
constexpr float kSftpHeaderTitleLine = 22;

std::shared_ptr<const ui_toolkit::Galley> sftp_header_subtitle(ui_toolkit::Ui& ui, float width) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    // The title area can shrink to zero width when the controls take the whole band, so the wrap
    // width is kept at 1 or more.
    return ui.layout(kestrune_ui_kit::wrapped_text_job(vorlinth_i18n::translate_current(kSftpHeaderSubtitle),
                                                       {.size = 12}, palette.text_muted, 0, std::max(width, 1.0f)));
}

}  // namespace

void sftp_header_title(ui_toolkit::Ui& ui) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::TextFormat title_font = sftp_strong_font(ui.ctx(), 17);
    title_font.color = palette.text;
    auto title_job = ui_toolkit::TextJob::simple("SFTP", title_font);
    // Fixes the title's line height to the constant that sftp_page_header_height adds up. Changing
    // one without the other would put the text off the computed height.
    title_job.line_height = kSftpHeaderTitleLine;
    auto title = ui.layout(title_job);
    auto subtitle = sftp_header_subtitle(ui, ui.available().width());
    // Title, a gap of 2 and the subtitle are centred as one block. With a subtitle 16 high the
    // block is 22 + 2 + 16 = 40 and starts 20 above the middle.
    const float block = title->size.y + 2 + subtitle->size.y;
    const ui_toolkit::Rect area = ui.max_rect();
    const float top = area.center().y - block / 2;
    auto painter = ui.painter();
    painter.text({area.min.x, top}, title);
    painter.text({area.min.x, top + title->size.y + 2}, subtitle);
    ui.describe(ui.make_id("sftp-title"), ui_toolkit::AccessRole::Label, "SFTP",
                ui_toolkit::Rect::from_min_size({area.min.x, top}, title->size));
    ui.describe(ui.make_id("sftp-subtitle"), ui_toolkit::AccessRole::Label,
                vorlinth_i18n::translate_current(kSftpHeaderSubtitle),
                ui_toolkit::Rect::from_min_size({area.min.x, top + title->size.y + 2}, subtitle->size));
    // The text was painted directly without allocating, so the occupied area is reported by hand:
    // the wider of the two lines by the height of the block.
    ui.mark_used(ui_toolkit::Rect::from_min_size({area.min.x, top},
                                                 {std::max(title->size.x, subtitle->size.x), block}));
}

// Draws one item per policy and writes a click into the caller's value. The result tells the combo
// box whether something was chosen in this frame.
bool conflict_policy_menu(ui_toolkit::Ui& ui, vorlinth_sftp::ConflictPolicy& policy) {
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    kestrune_ui_kit::apply_form_style(ui);
    // Reserves the width with no height, so short labels do not make the list narrower than the
    // 140-point box it opens from.
    ui.allocate({140, 0});
    bool chosen = false;
    for (const auto entry : kConflictPolicyMenuOrder) {
        if (kestrune_ui_kit::menu::choice_item(ui, theme, conflict_policy_label(entry), nullptr, policy == entry)
                .clicked) {
            policy = entry;
            chosen = true;
        }
    }
    return chosen;
}

// Lays the controls out from right to left and returns the left edge of the last one. The order of
// the slot calls is the order on screen, read from the right.
float sftp_header_controls(ui_toolkit::Ui& ui, DesktopApp& app) {
    SftpState& state = app.sftp;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
    const ui_toolkit::Rect area = ui.max_rect();
    const float cy = area.center().y;
    float right = area.max.x;
    // Hands out a vertically centred rect and moves the edge left by its width plus 10. With the
    // edge at 800, a 140-wide slot covers 660 to 800 and the next one ends at 650.
    const auto slot = [&](float width, float height) {
        const ui_toolkit::Rect r{{right - width, cy - height / 2}, {right, cy + height / 2}};
        right -= width + 10;
        return r;
    };
    // Without a session the button takes no slot, so the other controls move up to the right edge.
    if (state.has_session()) {
        const std::string label = vorlinth_i18n::translate_current("다시 연결");
        const ToolbarButtonSpec spec{
            .leading = kestrune_ui_kit::Icon::Reconnect, .height = 34, .kind = kestrune_ui_kit::ButtonKind::Secondary};
        const float width = toolbar_button_width(spec, ui.layout(ui_toolkit::TextJob::simple(label, {.size = 13}))->size.x);
        bool clicked = false;
        ui.child(slot(width, 34), ui.make_id("sftp-reconnect"),
                 [&](ui_toolkit::Ui& inner) { clicked = toolbar_button(inner, spec, label, true).clicked; });
        if (clicked) {
            // The chip shows the connected host, so that is the one to
            // reach again, whatever was chosen on the hosts page since.
            if (state.connected_host()) app.selected_host = *state.connected_host();
            open_sftp_for_selected_host(app, session_gui_context(ui));
        }
    }
    ui.child(slot(140, 34), ui.make_id("sftp-policy-slot"), [&](ui_toolkit::Ui& inner) {
        kestrune_ui_kit::choice::ComboSpec spec;
        spec.id = ui_toolkit::Id::from("sftp-policy");
        spec.width = 140;
        spec.height = 34;
        spec.selected = inner.layout(
            ui_toolkit::TextJob::simple(conflict_policy_label(state.conflict), {.size = 13, .color = palette.text}));
        // Room for three rows of 22 plus 8, 74 in all. A fourth policy would need this number
        // raised.
        spec.list_content_height = 22 * 3 + 8;
        kestrune_ui_kit::choice::combo_box(inner, theme, spec,
                                           [&](ui_toolkit::Ui& list) { return conflict_policy_menu(list, state.conflict); });
    });
    const std::string caption = vorlinth_i18n::translate_current("같은 이름");
    auto caption_galley = ui.layout(ui_toolkit::TextJob::simple(caption, {.size = 12, .color = palette.text_muted}));
    const ui_toolkit::Rect caption_rect = slot(caption_galley->size.x, caption_galley->size.y);
    ui.painter().text(caption_rect.min, caption_galley);
    ui.describe(ui.make_id("sftp-policy-caption"), ui_toolkit::AccessRole::Label, caption, caption_rect);
    const ui_toolkit::Rect separator = slot(1, 16);
    const float ppp = ui.pixels_per_point();
    // Centres the line on a device pixel so that it is not smeared over two. At 2 pixels per
    // point, x = 10.3 becomes 20.6, is floored to 20, and 20.5 / 2 gives 10.25.
    const float x = (std::floor(separator.center().x * ppp) + 0.5f) / ppp;
    ui.painter().line({x, separator.min.y}, {x, separator.max.y}, {1.0f / ppp, palette.separator});
    const std::string hidden = vorlinth_i18n::translate_current("숨김 파일 표시");
    // Measures the label at 12.5, the size show_hidden_files_row draws it in, and adds 38 points
    // for the switch after it. A different size there would make this slot too narrow or too wide.
    const float hidden_width = ui.layout(ui_toolkit::TextJob::simple(hidden, {.size = 12.5f}))->size.x + 4 + 34;
    ui.child(slot(hidden_width, 22), ui.make_id("sftp-hidden-row"), [&](ui_toolkit::Ui& inner) {
        inner.set_horizontal(true);
        show_hidden_files_row(inner, state.show_hidden);
    });
    // The last slot also subtracted its gap of 10, which is added back so that the result is the
    // control's true left edge.
    return right + 10;
}

// A narrower width wraps the subtitle onto more lines and makes the header taller, so the width
// passed should be the one the title area gets.
float sftp_page_header_height(ui_toolkit::Ui& ui, float width) {
    // The 22-point title, 2 points, the subtitle, and 12 points above and
    // below: the title keeps clear of the tab strip.
    return std::max(34.0f, kSftpHeaderTitleLine + 2 + sftp_header_subtitle(ui, width)->size.y + 24);
}

void sftp_page_header(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect band) {
    // The controls first, right to left; the title takes what they leave.
    const ui_toolkit::Rect inner{{band.min.x + 16, band.min.y}, {band.max.x - 16, band.max.y}};
    float left = inner.max.x;
    ui.child(inner, ui.make_id("sftp-header-controls"),
             [&](ui_toolkit::Ui& controls) { left = sftp_header_controls(controls, app); });
    // Keeps 16 points between title and controls. If the controls reach too far left, the max
    // gives a rect of zero width instead of one turned inside out.
    const ui_toolkit::Rect title_rect{inner.min, {std::max(inner.min.x, left - 16), inner.max.y}};
    ui.child(title_rect, ui.make_id("sftp-header-title"), [&](ui_toolkit::Ui& title) { sftp_header_title(title); });
}

}  // namespace vorlinth_desktop
