// The snippet list's pieces: source tabs, compact rows, the script view.
#include "vorlinth_desktop/library/snippet_rows.hpp"

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/text_edit.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/text_copy_menu.hpp"
#include "vorlinth_desktop/sessions/snippet_targets.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// One line cut with "…" at `width`, anywhere in the text.
// A hairline one physical pixel thick on the pixel grid across `rect`.
void snippet_row_divider(Ui& ui, Rect rect, ui_toolkit::Color color) {
    auto painter = ui.painter();
    kestrune_ui_kit::settings::paint_hairline_h(painter, rect.min.y, rect.min.x, rect.max.x, color);
}

}  // namespace

bool snippet_source_switch(Ui& ui, std::string_view id_text) {
    const ui_toolkit::Id id = ui_toolkit::Id::from(id_text);
    std::size_t selected = std::min<std::size_t>(ui.memory().get_or<std::size_t>(id, 0), 1);
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    std::array<ui_toolkit::Id, 2> tab_ids{};
    std::array<Rect, 2> tab_rects{};
    std::optional<std::size_t> picked;
    std::optional<std::size_t> focus_to;
    const Rect row = Rect::from_min_size(ui.available().min, {ui.available().width(), 28});
    ui.child(row, ui.make_id("snippet-source-tabs"), [&](Ui& tabs) {
        tabs.set_horizontal(true);
        tabs.set_spacing(4);
        const std::array<std::string_view, 2> labels{"기본 제공", "내 스니펫"};
        for (std::size_t i = 0; i < 2; ++i) {
            const auto response = vorlinth_app_widgets::icon_text_button(
                tabs, vorlinth_app_widgets::ButtonStyle::Ghost, vorlinth_app_widgets::AppIcon::None,
                vorlinth_i18n::translate_current(labels[i]), true, 28);
            tab_ids[i] = response.id;
            tab_rects[i] = response.rect;
            if (response.clicked) picked = i;
            if (tabs.has_focus(response.id) &&
                (tabs.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::ArrowLeft) ||
                 tabs.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::ArrowRight))) {
                picked = 1 - i;
                focus_to = 1 - i;
            }
        }
    });
    ui.allocate({row.width(), 28});
    if (picked) selected = *picked;
    if (focus_to) ui.request_focus(tab_ids[*focus_to]);
    const Rect under = tab_rects[selected];
    ui.painter().rect(Rect{{under.min.x, under.max.y - 2}, {under.max.x, under.max.y}}, 0, palette.accent);
    const Rect line = ui.allocate({ui.available().width(), 1});
    snippet_row_divider(ui, line, palette.separator);
    ui.add_space(4);
    ui.memory().insert(id, selected);
    return selected == 0;
}

std::string snippet_row_script_line(std::string_view script) {
    std::string out;
    bool blank = false;
    for (const char c : script) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::optional<SnippetCardAction> snippet_row(Ui& ui, std::string key, std::string_view title, std::string_view script,
                                             bool has_target, bool expanded, const SnippetRowOptions& options) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float spacing = ui.spacing();
    ui.set_spacing(0);
    std::optional<SnippetCardAction> action;
    const Rect row = ui.allocate({ui.available().width(), kSnippetRowHeight});
    const ui_toolkit::Id id = ui.id().with("snippet-row").with(key);
    const Rect click{row.min, {std::max(row.min.x, row.max.x - kSnippetRowButtonsWidth), row.max.y}};
    const auto response = ui.interact(click, id, ui_toolkit::Sense::focusable());
    const bool focused = ui.has_focus(id);
    ui.describe_selectable(id, ui_toolkit::AccessRole::ListItem, std::string(title), expanded, click);
    auto painter = ui.painter();
    if (response.hovered || focused) {
        const float ppp = ui.pixels_per_point();
        const auto snap = [ppp](float v) { return std::round(v * ppp) / ppp; };
        painter.rect(Rect{{snap(row.min.x), snap(row.min.y)}, {snap(row.max.x), snap(row.max.y)}}, 6, palette.bg_hover);
    }
    const float text_width = click.width() - 4;
    using vorlinth_app_widgets::elided_line_galley;
    const auto title_galley = elided_line_galley(
        ui.ctx(), title, vorlinth_app_widgets::form_style(palette).font_for_size(13), palette.text, text_width);
    std::shared_ptr<const ui_toolkit::Galley> second;
    if (!options.description.empty())
        second = elided_line_galley(ui.ctx(), options.description, {.size = 12}, palette.text_muted, text_width);
    else if (!expanded)
        second = elided_line_galley(ui.ctx(), snippet_row_script_line(script),
                                    {.family = ui_toolkit::monospace_family, .size = 12}, palette.text_muted, text_width);
    const float block = title_galley->size.y + (second ? 2 + second->size.y : 0);
    const float top = row.center().y - block / 2;
    painter.text({row.min.x + 4, top}, title_galley);
    if (second) painter.text({row.min.x + 4, top + title_galley->size.y + 2}, second);
    if (!options.description.empty())
        kestrune_ui_kit::hover_tooltip(ui, response, kestrune_ui_kit::widget_theme(palette), options.description);
    if (response.clicked || (focused && (ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Enter) ||
                                         ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Space))))
        action = snippet_card::ToggleExpanded{key};
    // The buttons from the right: run, then type.
    const Rect buttons{{row.max.x - kSnippetRowButtonsWidth + 8, row.center().y - 14},
                       {row.max.x, row.center().y + 14}};
    ui.child(buttons, id.with("buttons"), [&](Ui& strip) {
        strip.set_horizontal(true);
        strip.set_spacing(2);
        const auto type = vorlinth_app_widgets::app_icon_button(strip, vorlinth_app_widgets::AppIcon::Terminal,
                                                                vorlinth_i18n::translate_current("터미널에 입력"),
                                                                has_target, 28, false);
        const auto run =
            vorlinth_app_widgets::app_icon_button(strip, vorlinth_app_widgets::AppIcon::Play,
                                                  vorlinth_i18n::translate_current("실행"), has_target, 28, false);
        if (!has_target) {
            strip.mark_access_disabled(type.id);
            strip.mark_access_disabled(run.id);
        }
        if (run.clicked && has_target) action = snippet_card::RunText{normalize_snippet_text(script, true)};
        if (type.clicked && has_target) action = snippet_card::TypeText{std::string(script)};
    });
    if (expanded) {
        script_preview(ui, script, true);
        ui.add_space(4);
        const Rect actions_row = Rect::from_min_size(ui.available().min, {ui.available().width(), 28});
        ui.child(actions_row, id.with("actions"), [&](Ui& strip) {
            if (auto chosen = snippet_row_actions(strip, title, script, options)) action = std::move(chosen);
        });
        ui.allocate({actions_row.width(), 28});
        ui.add_space(6);
    }
    const Rect divider = ui.allocate({ui.available().width(), 1});
    snippet_row_divider(ui, divider, palette.border);
    ui.set_spacing(spacing);
    return action;
}

std::optional<SnippetCardAction> snippet_row_actions(Ui& ui, std::string_view title, std::string_view script,
                                                     const SnippetRowOptions& options) {
    std::optional<SnippetCardAction> action;
    ui.set_horizontal(true);
    ui.set_spacing(2);
    const auto button = [&](std::string_view label) {
        return vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Ghost,
                                                      vorlinth_app_widgets::AppIcon::None,
                                                      vorlinth_i18n::translate_current(label), true, 28)
            .clicked;
    };
    if (button("복사")) ui.copy_text(std::string(script));
    if (options.can_duplicate && button("복제"))
        action =
            snippet_card::NewFromTexts{{std::string(title), std::string(options.description), std::string(script)}};
    if (options.edit_id && button("편집…")) action = snippet_card::EditSnippet{*options.edit_id};
    return action;
}

ui_toolkit::Response script_preview(Ui& ui, std::string_view script, bool expanded) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui_toolkit::Response response;
    const ui_toolkit::Id edit_id = ui.make_id("script-preview").with(script);
    dialogs::framed_box(ui, "script-preview-frame",
                        {.fill = palette.bg_inset, .stroke = palette.border, .margin_x = 8, .margin_y = 8, .radius = 6},
                        [&](Ui& inner) {
                            // Edits go to a copy that is dropped: the text can be
                            // selected, never changed.
                            std::string shown(script);
                            const auto out = ui_toolkit::text_edit(
                                inner, edit_id, shown,
                                {.multiline = true,
                                 .rows = expanded ? 4u : 1u,
                                 .font = {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text},
                                 .margins = ui_toolkit::Margin::same(0),
                                 .desired_width = inner.available().width(),
                                 .frame = false,
                                 .label = std::string(script)});
                            response = out.response;
                            std::optional<std::string_view> selected;
                            if (out.cursor.has_selection() && out.cursor.hi() <= script.size())
                                selected = script.substr(out.cursor.lo(), out.cursor.hi() - out.cursor.lo());
                            const ui_toolkit::Id popup = response.id.with("context_menu");
                            kestrune_ui_kit::menu::context_menu(inner, response, [&](Ui& menu) {
                                vorlinth_app_widgets::text_copy_menu(menu, popup, script, selected);
                            });
                        });
    return response;
}

}  // namespace vorlinth_desktop
