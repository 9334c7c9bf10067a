// The snippet card: header with the open arrow, title and run button, the
// description and script, and the action bar of an open card.
#include "vorlinth_desktop/library/snippet_cards.hpp"

#include <algorithm>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_desktop/sessions/snippet_targets.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr float kSnippetCardArrowWidth = 18;

struct SnippetCardButton {
    vorlinth_app_widgets::AppIcon icon;
    std::string_view label;
    vorlinth_app_widgets::ButtonStyle style;
    bool enabled;
    int effect;  // 0 type, 1 copy, 2 edit, 3 duplicate
};

std::optional<SnippetCardAction> snippet_card_actions(Ui& ui, std::string_view title, std::string_view script,
                                                      bool has_target, const SnippetRowOptions& options) {
    std::vector<SnippetCardButton> buttons{
        {vorlinth_app_widgets::AppIcon::Paste, "터미널에 입력", vorlinth_app_widgets::ButtonStyle::Secondary,
         has_target, 0},
        {vorlinth_app_widgets::AppIcon::Copy, "복사", vorlinth_app_widgets::ButtonStyle::Secondary, true, 1}};
    if (options.edit_id)
        buttons.push_back(
            {vorlinth_app_widgets::AppIcon::Rename, "편집…", vorlinth_app_widgets::ButtonStyle::Ghost, true, 2});
    if (options.can_duplicate)
        buttons.push_back(
            {vorlinth_app_widgets::AppIcon::Duplicate, "복제", vorlinth_app_widgets::ButtonStyle::Ghost, true, 3});
    std::vector<std::string> labels;
    std::vector<float> widths;
    for (const auto& button : buttons) {
        labels.push_back(vorlinth_i18n::translate_current(button.label));
        widths.push_back(options.icon_only ? 28
                                           : vorlinth_app_widgets::icon_text_button_size(ui, true, labels.back()).x);
    }
    const Rect bar = Rect::from_min_size(ui.available().min, {ui.available().width(), 28});
    const float gap = 6;
    const auto places = snippet_card_bar_places(widths, bar.width(), gap);
    std::optional<SnippetCardAction> action;
    std::size_t lines = 1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        lines = std::max(lines, places[i].line + 1);
        const Rect cell = Rect::from_min_size(
            {bar.min.x + places[i].x, bar.min.y + static_cast<float>(places[i].line) * (28 + gap)}, {widths[i], 28});
        ui.child(cell, ui.make_id("snippet-card-action").with(buttons[i].label), [&](Ui& slot) {
            const auto response = options.icon_only
                                      ? vorlinth_app_widgets::app_icon_button(slot, buttons[i].icon, labels[i],
                                                                              buttons[i].enabled, 28, false)
                                      : vorlinth_app_widgets::icon_text_button(slot, buttons[i].style, buttons[i].icon,
                                                                               labels[i], buttons[i].enabled, 28);
            if (!buttons[i].enabled) slot.mark_access_disabled(response.id);
            if (!response.clicked || !buttons[i].enabled) return;
            switch (buttons[i].effect) {
                case 0:
                    action = snippet_card::TypeText{std::string(script)};
                    break;
                case 1:
                    slot.copy_text(std::string(script));
                    break;
                case 2:
                    action = snippet_card::EditSnippet{*options.edit_id};
                    break;
                default:
                    action = snippet_card::NewFromTexts{
                        {std::string(title), std::string(options.description), std::string(script)}};
            }
        });
    }
    ui.allocate({bar.width(), static_cast<float>(lines) * 28 + static_cast<float>(lines - 1) * gap});
    return action;
}

}  // namespace

std::vector<SnippetCardButtonPlace> snippet_card_bar_places(std::span<const float> widths, float width, float gap) {
    std::vector<SnippetCardButtonPlace> places;
    float right = width;
    std::size_t line = 0;
    bool first_on_line = true;
    for (const float w : widths) {
        if (!first_on_line && right - w < 0) {
            ++line;
            right = width;
        }
        places.push_back({std::max(right - w, 0.0f), line});
        right -= w + gap;
        first_on_line = false;
    }
    return places;
}

std::optional<SnippetCardAction> show_snippet_card(Ui& ui, std::string_view key, std::string_view title,
                                                   std::string_view script, bool has_target,
                                                   const SnippetRowOptions& options) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    std::optional<SnippetCardAction> action;
    const ui_toolkit::Id id = ui.id().with("snippet-card").with(key);
    dialogs::framed_box(
        ui, std::string("snippet-card-") + std::string(key),
        {.fill = palette.bg_surface, .stroke = palette.border_strong, .margin_x = 10, .margin_y = 10, .radius = 8},
        [&](Ui& body) {
            const float width = body.available().width();
            bool open = body.memory().get_or<bool>(id, false);
            ui_toolkit::TextFormat title_font = vorlinth_app_widgets::form_style(palette).font_for_size(13);
            title_font.color = palette.text;
            auto job = ui_toolkit::TextJob::simple(std::string(title), title_font);
            job.max_rows = 2;
            job.wrap_width = std::max(width - kSnippetCardArrowWidth - 28 - 6, 1.0f);
            const auto title_galley = body.layout(job);
            const float header_height = std::max(28.0f, title_galley->size.y);
            const Rect header = body.allocate({width, header_height});
            // The arrow, the title (both open and close the card) and run.
            const Rect arrow = Rect::from_min_size(header.min, {kSnippetCardArrowWidth, header_height});
            const auto arrow_response = body.interact(arrow, id.with("arrow"), ui_toolkit::Sense::focusable());
            body.describe(arrow_response.id, ui_toolkit::AccessRole::Button,
                          vorlinth_i18n::translate_current(open ? "접기" : "펼치기"), arrow);
            auto painter = body.painter();
            kestrune_ui_kit::paint_icon(body.ctx(), painter,
                                        Rect::from_min_size({arrow.min.x + 1, arrow.center().y - 7}, {14, 14}),
                                        open ? kestrune_ui_kit::Icon::ChevronDown : kestrune_ui_kit::Icon::ChevronRight,
                                        arrow_response.hovered ? palette.text : palette.text_muted);
            const Rect title_area{{arrow.max.x, header.min.y},
                                  {std::max(arrow.max.x + 1, header.max.x - 28 - 6), header.max.y}};
            const auto title_response = body.interact(title_area, id.with("title"), ui_toolkit::Sense::clickable());
            painter.text({title_area.min.x, title_area.center().y - title_galley->size.y / 2}, title_galley);
            body.describe(title_response.id, ui_toolkit::AccessRole::Label, std::string(title), title_area);
            kestrune_ui_kit::hover_tooltip(body, title_response, kestrune_ui_kit::widget_theme(palette), title);
            const bool arrow_keyed = body.has_focus(arrow_response.id) &&
                                     (body.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Enter) ||
                                      body.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Space));
            if (arrow_response.clicked || arrow_keyed || title_response.clicked) open = !open;
            body.memory().insert(id, open);
            body.child(Rect::from_min_size({header.max.x - 28, header.center().y - 14}, {28, 28}), id.with("run"),
                       [&](Ui& cell) {
                           const auto run = vorlinth_app_widgets::app_icon_button(
                               cell, vorlinth_app_widgets::AppIcon::Terminal, vorlinth_i18n::translate_current("실행"),
                               has_target, 28, false);
                           if (!has_target) cell.mark_access_disabled(run.id);
                           if (run.clicked && has_target)
                               action = snippet_card::RunText{normalize_snippet_text(script, true)};
                       });
            if (!options.description.empty()) {
                body.add_space(2);
                auto description = ui_toolkit::TextJob::simple(std::string(options.description),
                                                               {.size = 12, .color = palette.text_muted});
                description.wrap_width = std::max(width, 1.0f);
                const auto galley = body.layout(description);
                const Rect rect = body.allocate({width, galley->size.y});
                body.painter().text(rect.min, galley);
                body.describe(id.with("description"), ui_toolkit::AccessRole::Label, std::string(options.description),
                              rect);
            }
            body.add_space(6);
            script_preview(body, script, open);
            if (open) {
                body.add_space(6);
                const Rect line = body.allocate({width, 1});
                auto line_painter = body.painter();
                kestrune_ui_kit::settings::paint_hairline_h(line_painter, line.min.y, line.min.x, line.max.x,
                                                            palette.separator);
                body.add_space(4);
                if (auto chosen = snippet_card_actions(body, title, script, has_target, options))
                    action = std::move(chosen);
            }
        });
    ui.add_space(4);
    return action;
}

}  // namespace vorlinth_desktop
