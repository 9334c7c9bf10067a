#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/empty_state.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;

// A line one physical pixel wide from `from` to `to` at `y`.
void heading_hairline(ui_toolkit::Painter& painter, float from, float to, float y, ui_toolkit::Color color) {
    vorlinth_app_widgets::paint_hairline(painter, true, {{from, y - 0.5f}, {to, y + 0.5f}}, color);
}

bool quick_action(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, vorlinth_app_widgets::AppIcon icon,
                  std::string_view label, std::string_view hover) {
    const auto language = vorlinth_i18n::current_language();
    const ui_toolkit::Response r =
        vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Primary, icon,
                                               vorlinth_i18n::translate(language, label), true, 28);
    kestrune_ui_kit::hover_tooltip(ui, r, theme, vorlinth_i18n::translate(language, hover));
    return r.clicked;
}

}  // namespace

ui_toolkit::TextFormat hosts_strong_font(ui_toolkit::Ui& ui, float size) {
    ui_toolkit::TextFormat format{.size = size};
    if (ui.ctx().text().fonts().families.contains("bold"))
        format.family = "bold";
    else
        format.weight = ui_toolkit::FontWeight::Bold;
    return format;
}

void start_new_host_in_open_group(DesktopApp& app) {
    open_new_host_in_group(app, app.selected_group);
}

void hosts_quick_actions(ui_toolkit::Ui& ui, DesktopApp& app) {
    const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    ui.add_space(10);
    if (quick_action(ui, theme, vorlinth_app_widgets::AppIcon::Plus, "새 호스트", "SSH 연결을 저장합니다"))
        start_new_host_in_open_group(app);
    if (quick_action(ui, theme, vorlinth_app_widgets::AppIcon::Terminal, "터미널", "로컬 터미널을 엽니다"))
        open_local_session(app, ui);
    if (quick_action(ui, theme, vorlinth_app_widgets::AppIcon::Convert, "시리얼", "시리얼 세션을 엽니다")) {
        app.serial_open = true;
        app.current_tab = DesktopTab{DesktopTab::Serial{}};
    }
}

bool empty_state_panel(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, vorlinth_app_widgets::AppIcon icon,
                       std::string_view title, std::string_view message, std::string_view action) {
    kestrune_ui_kit::EmptyState panel{
        .title = title,
        .icon = [&ctx = ui.ctx(), icon](ui_toolkit::Painter& painter, Rect rect, ui_toolkit::Color color) {
            vorlinth_app_widgets::paint_app_icon(ctx, painter, rect, icon, color);
        }};
    if (!message.empty()) panel.message = message;
    panel.action(action, true);
    return kestrune_ui_kit::empty_state(panel, ui, ui.max_rect(), palette).has_value();
}

void hosts_empty_state(ui_toolkit::Ui& ui, DesktopApp& app) {
    const auto language = vorlinth_i18n::current_language();
    if (empty_state_panel(ui, kestrune_ui_kit::current_palette(ui.ctx()), vorlinth_app_widgets::AppIcon::Terminal,
                          vorlinth_i18n::translate(language, "호스트가 없습니다"),
                          vorlinth_i18n::translate(language, "호스트를 만들거나 검색어를 바꿔 보세요."),
                          vorlinth_i18n::translate(language, "새 호스트")))
        start_new_host_in_open_group(app);
}

std::optional<std::pair<float, float>> section_heading_rule(float text_right, float row_right) {
    if (text_right + 8 >= row_right) return std::nullopt;
    return std::pair{text_right + 8, row_right};
}

void section_heading(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view text) {
    const Rect row = ui.allocate({ui.available().width(), 18});
    const ui_toolkit::Id id = ui.next_auto_id();
    ui.interact(row, id, ui_toolkit::Sense::hover_only());
    ui_toolkit::TextFormat font = hosts_strong_font(ui, 11);
    font.color = palette.text_faint;
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), font));
    auto painter = ui.painter();
    painter.text({row.min.x, row.center().y - galley->size.y / 2}, galley);
    if (const auto rule = section_heading_rule(row.min.x + galley->size.x, row.max.x))
        heading_hairline(painter, rule->first, rule->second, row.center().y, palette.separator);
    ui.describe(id, ui_toolkit::AccessRole::Label, std::string(text), row);
}

std::optional<Rect> paint_elided_line(ui_toolkit::Ui& ui, float y, ui_toolkit::Painter& painter, float x, float width,
                                      std::string_view text, ui_toolkit::TextFormat font, ui_toolkit::Color color) {
    if (width < 1 || text.empty()) return std::nullopt;
    auto galley = vorlinth_app_widgets::elided_line_galley(ui.ctx(), text, std::move(font), color, width);
    const ui_toolkit::Vec2 at{x, y - galley->size.y / 2};
    painter.text(at, galley);
    if (!galley->elided) return std::nullopt;
    return Rect::from_min_size(at, galley->size);
}

void paint_elided_text(ui_toolkit::Ui& ui, float y, ui_toolkit::Painter& painter, float x, float width,
                       std::string_view text, ui_toolkit::TextFormat font, ui_toolkit::Color color) {
    const auto cut = paint_elided_line(ui, y, painter, x, width, text, std::move(font), color);
    if (!cut) return;
    // Cut short, the text shows itself whole while pointed at.
    const ui_toolkit::Id id = ui_toolkit::Id::from("elided-text")
                                  .with(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(cut->min.x)))
                                  .with(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(cut->min.y)));
    vorlinth_app_widgets::whole_text_on_hover(ui, id, *cut, true, text);
}

Rect centred_square(ui_toolkit::Vec2 centre, float side) {
    return Rect::from_min_size({centre.x - side / 2, centre.y - side / 2}, {side, side});
}

void toolbar_divider(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette) {
    const Rect cell = ui.allocate({1, 20});
    ui.interact(cell, ui.next_auto_id(), ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    vorlinth_app_widgets::paint_hairline(painter, false, cell, palette.separator);
}

}  // namespace vorlinth_desktop
