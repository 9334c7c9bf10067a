// The built-in catalogue's view and its filters.
#include "vorlinth_desktop/library/snippet_catalog.hpp"

#include <algorithm>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/app_fields.hpp"
#include "vorlinth_app_widgets/text_search.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/snippet_cards.hpp"
#include "vorlinth_desktop/library/snippet_rows.hpp"
#include "vorlinth_desktop/sessions/snippet_targets.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// The combo's frame and chevron around its text.
constexpr float kFilterComboChrome = 24;
constexpr float kSnippetCatalogColumnGap = 12;

ui_toolkit::Id snippet_catalog_os_key(const Ui& ui) {
    return ui.id().with("snippet-os");
}
ui_toolkit::Id snippet_catalog_kind_key(const Ui& ui) {
    return snippet_catalog_os_key(ui).with("kind");
}
ui_toolkit::Id snippet_catalog_family_key(const Ui& ui) {
    return snippet_catalog_kind_key(ui).with("family");
}

ui_toolkit::Rect snippet_catalog_label(Ui& ui, std::string_view text, ui_toolkit::Color color) {
    return kestrune_ui_kit::settings::wide_wrapped_label(ui, text, {.size = 12, .color = color});
}

// One entry's row or card; what it asked for.
std::optional<SnippetCardAction> snippet_catalog_entry(DesktopApp& app, Ui& ui, const BuiltinSnippetEntry& entry,
                                                       bool can_send, bool compact) {
    const BuiltinSnippet& snippet = *entry.snippet;
    const std::string heading =
        std::string(builtin_snippet_label(snippet)) + " \u00b7 " + vorlinth_i18n::translate_current(snippet.title);
    const std::string description = vorlinth_i18n::translate_current(builtin_snippet_description(snippet));
    const SnippetRowOptions options{.description = description, .can_duplicate = true};
    if (!compact) return show_snippet_card(ui, snippet.id, heading, snippet.command, can_send, options);
    std::string key = "builtin:" + std::string(snippet.id);
    const bool expanded = app.session_registry.terminal.snippet_expanded.contains(key);
    return snippet_row(ui, std::move(key), heading, snippet.command, can_send, expanded, options);
}

}  // namespace

std::string filter_combo_text(std::string_view label, std::span<const std::string> options, unsigned selected) {
    std::string text = vorlinth_i18n::translate_current(label) + ": ";
    if (selected < options.size()) text += options[selected];
    return text;
}

float filter_combo_width(float text_width, float row_width) {
    return std::max(std::min(text_width + 28, row_width - kFilterComboChrome), 40.0f);
}

void filter_combo(Ui& ui, std::string_view id, std::string_view label, std::span<const std::string> options,
                  unsigned& selected) {
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const std::string text = filter_combo_text(label, options, selected);
    auto job = ui_toolkit::TextJob::simple(text, theme.font(12));
    job.wrap = false;
    job.max_rows = 1;
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = ui.make_id(id);
    spec.width = filter_combo_width(ui.layout(job)->size.x, ui.available().width()) + kFilterComboChrome;
    spec.height = 28;
    job.wrap_width = std::max(spec.width - 38, 10.0f);
    spec.selected = ui.layout(job);
    spec.list_content_height = kestrune_ui_kit::menu::item_height * static_cast<float>(options.size());
    kestrune_ui_kit::choice::combo_box(ui, theme, spec, [&](Ui& list) {
        kestrune_ui_kit::apply_form_style(list);
        bool chosen = false;
        for (std::size_t i = 0; i < options.size(); ++i)
            if (vorlinth_app_widgets::menu_choice_item(list, options[i], i == selected).clicked) {
                selected = static_cast<unsigned>(i);
                chosen = true;
            }
        return chosen;
    });
}

void snippet_filter_bar(Ui& ui, SnippetFilters& filters) {
    const auto all = vorlinth_i18n::translate_current("전체");
    const std::array<std::string, 4> kinds{all, vorlinth_i18n::translate_current("시스템 점검"),
                                           vorlinth_i18n::translate_current("개발 환경"), "AI CLI"};
    const std::array<std::string, 4> systems{all, "Linux", "Windows", "macOS"};
    std::array<std::string, 6> families{all};
    std::ranges::copy(kBuiltinSnippetFamilyLabels, families.begin() + 1);
    filters.os = std::min(filters.os, 3u);
    struct Combo {
        std::string_view id;
        std::string_view label;
        std::span<const std::string> options;
        unsigned* value;
    };
    std::vector<Combo> combos{{"snippet-kind-filter", "종류", kinds, &filters.kind},
                              {"snippet-os-filter", "운영체제", systems, &filters.os}};
    if (filters.os == 1) combos.push_back({"snippet-linux-family", "배포판", families, &filters.family});
    // Each combo starts a new line when it does not fit after the one
    // before it.
    const Rect area = ui.available();
    const kestrune_ui_kit::WidgetTheme theme =
        kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const float gap = 8;
    ui_toolkit::Vec2 at = area.min;
    float bottom = area.min.y;
    for (const auto& combo : combos) {
        auto job =
            ui_toolkit::TextJob::simple(filter_combo_text(combo.label, combo.options, *combo.value), theme.font(12));
        job.wrap = false;
        const float width = filter_combo_width(ui.layout(job)->size.x, area.width()) + kFilterComboChrome;
        if (at.x > area.min.x + 0.5f && at.x + width > area.max.x) at = {area.min.x, bottom + gap};
        const Rect cell = Rect::from_min_size(at, {std::max(width, area.max.x - at.x), 28});
        ui.child(cell, ui.make_id(combo.id).with("cell"), [&](Ui& slot) {
            slot.set_horizontal(true);
            filter_combo(slot, combo.id, combo.label, combo.options, *combo.value);
        });
        at.x += width + gap;
        bottom = cell.max.y;
    }
    ui.allocate({area.width(), bottom - area.min.y});
}

SnippetFilters snippet_filters_of(Ui& ui) {
    auto& memory = ui.memory();
    return {.os = memory.get_or<unsigned>(snippet_catalog_os_key(ui), 0),
            .kind = std::min(memory.get_or<unsigned>(snippet_catalog_kind_key(ui), 0), 3u),
            .family = std::min(memory.get_or<unsigned>(snippet_catalog_family_key(ui), 0), 5u)};
}

std::size_t snippet_catalog_columns(float available_width) {
    return available_width >= 900 ? 2 : 1;
}

void builtin_snippet_catalog(DesktopApp& app, Ui& ui, std::optional<std::size_t> rail_terminal, bool can_send,
                             std::string_view search, bool compact) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    SnippetFilters filters = snippet_filters_of(ui);
    snippet_filter_bar(ui, filters);
    ui.add_space(8);
    ui.memory().insert(snippet_catalog_os_key(ui), filters.os);
    ui.memory().insert(snippet_catalog_kind_key(ui), filters.kind);
    ui.memory().insert(snippet_catalog_family_key(ui), filters.family);
    const auto shown = builtin_snippets_shown(filters, vorlinth_app_widgets::prepare_search_query(search));
    if (std::ranges::any_of(shown, [](const auto& entry) { return entry.kind != 1; }))
        snippet_catalog_label(ui, vorlinth_i18n::translate_current(kBuiltinSnippetInstallWarning), palette.text_muted);
    snippet_catalog_label(
        ui, vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "항목 {0}개", std::to_string(shown.size())),
        palette.text_muted);
    std::optional<SnippetCardAction> pending;
    // `bar_room`: what the floating scroll bar covers at the right.
    const auto list_body = [&](Ui& list, float bar_room) {
        if (shown.empty()) {
            snippet_catalog_label(list, vorlinth_i18n::translate_current("검색과 일치하는 항목이 없습니다."),
                                  palette.text);
            return;
        }
        const Rect whole = list.available();
        const Rect area{whole.min, {std::max(whole.min.x + 1, whole.max.x - bar_room), whole.max.y}};
        const std::size_t columns = snippet_catalog_columns(whole.width());
        const float column_width =
            (area.width() - kSnippetCatalogColumnGap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
        float bottom = area.min.y;
        for (std::size_t column = 0; column < columns; ++column) {
            const Rect column_rect{
                {area.min.x + static_cast<float>(column) * (column_width + kSnippetCatalogColumnGap), area.min.y},
                {area.min.x + static_cast<float>(column) * (column_width + kSnippetCatalogColumnGap) + column_width,
                 area.max.y}};
            const Rect used = list.child(column_rect, list.make_id("default-snippets-column").with(column), [&](Ui& c) {
                c.set_spacing(list.spacing());
                for (std::size_t i = column; i < shown.size(); i += columns)
                    if (auto action = snippet_catalog_entry(app, c, shown[i], can_send, compact))
                        pending = std::move(action);
            });
            bottom = std::max(bottom, used.max.y);
        }
        list.allocate({whole.width(), bottom - area.min.y});
    };
    if (compact) {
        // The rail's page scrolls as a whole, in the rail's own list area.
        list_body(ui, 0);
    } else {
        const ui_toolkit::Id scroll = ui.make_id("default-snippets");
        const Rect area = ui.available();
        const ui_toolkit::Id height_key = scroll.with("content-height");
        const float content_height = std::max(ui.memory().get_or<float>(height_key, 64.0f), 64.0f);
        const float bar_room =
            content_height > area.height() ? ui_toolkit::style(ui.ctx()).spacing.scroll_bar_width + 4 : 0;
        ui.scroll_area(scroll, area, {std::max(area.width(), 64.0f), content_height}, 16, [&](Ui& inner) {
            const float top = inner.available().min.y;
            list_body(inner, bar_room);
            ui.memory().insert(height_key, inner.available().min.y - top);
        });
        ui.mark_used(area);
    }
    const bool sent = pending && (std::holds_alternative<snippet_card::RunText>(*pending) ||
                                  std::holds_alternative<snippet_card::TypeText>(*pending));
    run_snippet_action(app, rail_terminal.has_value(), rail_terminal.value_or(0), std::move(pending));
    if (sent) reveal_snippet_target(app, ui);
}

}  // namespace vorlinth_desktop
