// The terminal theme choice: search, source tabs and the card grid.
#include "vorlinth_app_widgets/theme_preset_picker.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "kestrune_ui_kit/system/browser.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/sidebar_items.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

constexpr float kThemePickerMargin = 8;
constexpr float kThemePickerSearchHeight = 30;
constexpr float kThemePickerTabsHeight = 34;
constexpr float kThemePickerCardHeight = 76;
constexpr float kThemePickerCardGap = 8;
constexpr float kThemePickerListHeight = 260;
constexpr float kThemePickerTitleHeight = 20;
constexpr float kThemePickerCountHeight = 18;
// Width taken off the grid before it is split into two cards, so that the bar does not cover the
// right-hand card.
constexpr float kThemePickerScrollBar = 10;
constexpr float kThemePickerLinkMenuWidth = 200;

std::string theme_picker_lower(std::string_view text) {
    return vorlinth_domain::unicode_lower(text);
}

// A catalog theme and a built-in choice are never both selected: once catalog_id is set, only the
// catalog entry with that id matches, and the built-in choices are compared with current only
// while it is empty.
bool theme_picker_is_selected(const ThemePresetEntry& entry, const std::optional<std::string>& catalog_id,
                              std::uint8_t current) {
    if (entry.theme) return catalog_id && *catalog_id == entry.theme->id;
    return !catalog_id && entry.pref == current;
}

// The four tabs; a click or an arrow, Home or End selects. Whether the
// selection changed.
bool theme_picker_tabs(Ui& ui, ui_toolkit::Id picker, std::uint64_t& index) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::array<std::string, 4> labels{vorlinth_i18n::translate_current("전체"),
                                            vorlinth_i18n::translate_current("기본"), "Classic", "VS Code"};
    const Rect bar = ui.allocate({ui.available().width(), kThemePickerTabsHeight});
    ui.painter().rect(bar, 6, palette.bg_inset, {1, palette.border});
    const float segment = bar.width() / 4;
    // The bold family is asked for only when it is loaded; otherwise the selected tab is marked by
    // colour alone.
    const bool bold = ui.ctx().text().fonts().families.contains("bold");
    const std::uint64_t before = index;
    std::optional<std::uint64_t> focus_to;
    for (std::uint64_t i = 0; i < 4; ++i) {
        // Each cell is a quarter of the bar, drawn in by 2 on every side so that neighbouring tabs
        // do not touch. The smaller cell is also the click area.
        const Rect cell = Rect::from_min_size({bar.min.x + segment * static_cast<float>(i), bar.min.y},
                                              {segment, bar.height()})
                              .expand(-2);
        // The id is built from the tab's position, and the focus request after the loop has to
        // build it in the same way to reach the tab.
        const ui_toolkit::Id id = picker.with("source").with(i);
        auto response = ui.interact(cell, id, ui_toolkit::Sense::focusable());
        if (response.clicked || kestrune_ui_kit::focus::take_activation(ui, response)) index = i;
        if (response.has_focus) {
            std::optional<std::uint64_t> to;
            // Arrows wrap round. Adding 3 instead of taking away 1 keeps the unsigned index from
            // underflowing: from tab 0, left gives (0 + 3) % 4 = 3, and from tab 3, right gives 0.
            if (ui.consume_key({}, ui_toolkit::Key::ArrowRight)) to = (i + 1) % 4;
            if (ui.consume_key({}, ui_toolkit::Key::ArrowLeft)) to = (i + 3) % 4;
            if (ui.consume_key({}, ui_toolkit::Key::Home)) to = 0;
            if (ui.consume_key({}, ui_toolkit::Key::End)) to = 3;
            if (to) {
                index = *to;
                focus_to = *to;
            }
        }
        const bool selected = index == i;
        auto painter = ui.painter();
        if (selected)
            painter.rect(cell, 5, palette.accent_soft, {1, palette.accent});
        else if (response.hovered || response.has_focus)
            painter.rect(cell, 5, palette.bg_hover);
        ui_toolkit::TextFormat font{.size = 13};
        if (selected && bold) font.family = "bold";
        const auto text = kestrune_ui_kit::settings::one_line_text(ui.ctx(), labels[i],
                                                                   selected ? palette.text : palette.text_muted, font,
                                                                   std::max(1.0f, cell.width() - 8));
        painter.text(cell.center() - text.galley->size * 0.5f, text.galley);
        ui.describe_selectable(id, ui_toolkit::AccessRole::RadioButton, labels[i], selected, cell);
    }
    // Focus follows the selection, so the next arrow press goes on from the tab just reached.
    if (focus_to) ui.request_focus(picker.with("source").with(*focus_to));
    // Choosing the tab that is already selected reports no change, and the caller then leaves the
    // list's scroll position alone.
    return index != before;
}

// A preset card's menu: one link, named like the card, to where the preset
// comes from. The link opens only when chosen, never on the menu's opening;
// a preset whose source is no web address ("built-in") has no menu.
void theme_picker_card_menu(Ui& ui, const ui_toolkit::Response& card, const ThemePresetEntry& entry) {
    // The body reads entry.theme without a check, so this may be called only for catalog entries;
    // a built-in choice has a null theme.
    kestrune_ui_kit::menu::context_menu(ui, card, [&](Ui& menu) {
        const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(menu.ctx()));
        const ui_toolkit::Id popup = card.id.with("context_menu");
        // The background has to be painted before the items, when this frame's size is not yet
        // known, so the area's last rect is used. While there is none, no background is drawn.
        if (auto last = menu.last_area_rect(popup)) menu.painter().rect(*last, 8, theme.surface, {1, theme.border});
        kestrune_ui_kit::menu::popup_body(menu, popup, [&](Ui& body) {
            body.set_spacing(0);
            kestrune_ui_kit::menu::record_fit(body.ctx(), body.layer(), body.allocate({kThemePickerLinkMenuWidth, 0}));
            const auto link = kestrune_ui_kit::menu::item(body, theme, {.label = entry.label});
            if (link.clicked || kestrune_ui_kit::focus::take_activation(body, link)) {
                (void)kestrune_ui_kit::open_url(entry.theme->source_url);
                body.close_all_popups();
            }
        });
    });
}

}  // namespace

// A tab's position is cast straight to the enumerator, so the labels in theme_picker_tabs and the
// values of ThemePresetSource must keep the same order. The cap at 3 keeps a larger index from
// giving a value outside the four tabs.
ThemePresetSource theme_preset_source_of(std::uint64_t index) {
    return static_cast<ThemePresetSource>(std::min<std::uint64_t>(index, 3));
}

// Lists what the tab and the search leave over, built-in choices first and catalog themes after
// them. The entries point at the swatches inside choices and at the catalog's themes instead of
// copying them, so choices must outlive the returned list.
std::vector<ThemePresetEntry> theme_preset_entries(std::string_view search, ThemePresetSource source,
                                                   std::span<const ThemePrefChoice> choices) {
    std::vector<ThemePresetEntry> entries;
    const std::string query = theme_picker_lower(vorlinth_domain::trim_ws(search));
    if (source == ThemePresetSource::All || source == ThemePresetSource::Default) {
        const std::string basic = vorlinth_i18n::translate_current("기본");
        for (const auto& choice : choices) {
            // The key joins the translated word for the group, the choice's own label and two
            // English words, so the group is found in either language. A search for "default"
            // therefore matches every built-in choice.
            const std::string key = theme_picker_lower(basic + " " + choice.label + " basic default");
            if (query.empty() || key.find(query) != std::string::npos)
                entries.push_back({.label = choice.label, .swatch = &choice.swatch, .theme = nullptr, .pref = choice.pref});
        }
    }
    // The catalog has nothing to add to this tab, so its search is skipped.
    if (source == ThemePresetSource::Default) return entries;
    // The catalog search gets the text as typed, not the trimmed lower-case query, and the source
    // filter is applied to what it returns.
    for (const vorlinth_terminal::TerminalTheme* theme : vorlinth_terminal::find_terminal_themes(search)) {
        if (source == ThemePresetSource::Classic && theme->source != "classic") continue;
        if (source == ThemePresetSource::VsCode && theme->source != "vscode") continue;
        const std::string_view badge = theme->source == "classic" ? "Classic" : "VS Code";
        // A catalog entry carries kNoThemePref because it is identified by its theme's id; the
        // non-null theme pointer is what tells it from a built-in choice.
        entries.push_back({.label = std::string(badge) + " \u00b7 " + theme->name,
                           .swatch = &theme->colors,
                           .theme = theme,
                           .pref = kNoThemePref});
    }
    return entries;
}

// An id that the catalog does not know falls through to the built-in choice with the current pref,
// and the name is empty if that is not found either.
std::string theme_preset_current_name(const std::optional<std::string>& catalog_id, std::uint8_t current,
                                      std::span<const ThemePrefChoice> choices) {
    if (catalog_id)
        if (const auto* theme = vorlinth_terminal::find_terminal_theme(*catalog_id)) return theme->name;
    for (const auto& choice : choices)
        if (choice.pref == current) return choice.label;
    return {};
}

// Draws the whole picker and returns the pref of a built-in choice clicked in this frame.
// kNoThemePref comes back both when nothing was clicked and when a catalog theme was, so the
// caller has to look at catalog_id to notice the latter. A built-in pick clears catalog_id, but
// current is passed by value, so the caller must store the returned pref itself.
std::uint8_t choose_terminal_theme_pref(Ui& ui, std::optional<std::string>& catalog_id, std::uint8_t current,
                                        std::span<const ThemePrefChoice> choices, std::string_view id, bool fill) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    // The id keys everything the picker remembers, so two pickers in one place need different ids,
    // or they would share search text, tab and scroll position.
    const ui_toolkit::Id picker = ui.make_id(id);
    const ui_toolkit::Id source_id = picker.with("source");
    // Search text and tab live in the context's memory between frames. The body below edits these
    // local copies, and they are written back at the end.
    std::string search = ui.ctx().memory().get_or<std::string>(picker, std::string());
    std::uint64_t source = std::min<std::uint64_t>(ui.ctx().memory().get_or<std::uint64_t>(source_id, 0), 3);

    // Four fixed rows, and the four gaps that part them and the list: 30 + 34 + 20 + 18 + 4 * 8 =
    // 134.
    const float head = kThemePickerSearchHeight + kThemePickerTabsHeight + kThemePickerTitleHeight +
                       kThemePickerCountHeight + 4 * kThemePickerMargin;
    // The other four margins are the frame's and the list's, above and below. With fill and 600
    // available, the list gets 600 - 134 - 32 = 434 and the frame is 600 high again. In a low pane
    // one card's height remains, and the frame then grows past what is available.
    const float list_height =
        fill ? std::max(kThemePickerCardHeight, ui.available().height() - head - 4 * kThemePickerMargin)
             : kThemePickerListHeight;
    const Rect frame =
        ui.allocate({ui.available().width(), head + list_height + 4 * kThemePickerMargin});
    // Drawing in by half a unit keeps the border, which is 1 wide, inside the allocated rect.
    ui.painter().rect(frame.expand(-0.5f), 8, palette.bg_surface, {1, palette.border});
    std::uint8_t picked = kNoThemePref;
    ui.child(frame.expand(-kThemePickerMargin), picker.with("body"), [&](Ui& body) {
        body.set_spacing(kThemePickerMargin);
        const bool typed = kestrune_ui_kit::field::text_edit(body,
                                                             {.text = search,
                                                              .kind = kestrune_ui_kit::field_kind::Text{},
                                                              .id = picker.with("field"),
                                                              .hint = vorlinth_i18n::translate_current("검색"),
                                                              .height = kThemePickerSearchHeight},
                                                             theme)
                               .changed;
        // Field and tabs run before the entries are collected, so typing or switching changes the
        // list in the same frame.
        const bool switched = theme_picker_tabs(body, picker, source);
        const auto entries = theme_preset_entries(search, theme_preset_source_of(source), choices);
        const std::string name = theme_preset_current_name(catalog_id, current, choices);
        const std::string title = vorlinth_i18n::translate_current("터미널 테마");
        const Rect title_row = body.allocate({body.available().width(), kThemePickerTitleHeight});
        auto heading = body.layout(ui_toolkit::TextJob::simple(title + ": " + name, {.size = 14, .color = palette.text}));
        body.painter().text(title_row.min, heading);
        body.describe(picker.with("current"), ui_toolkit::AccessRole::Label, title + ": " + name, title_row);
        const Rect count_row = body.allocate({body.available().width(), kThemePickerCountHeight});
        const std::string count = title + " \u00b7 " + std::to_string(entries.size());
        body.painter().text(count_row.min,
                            body.layout(ui_toolkit::TextJob::simple(count, {.size = 12, .color = palette.text_muted})));
        body.describe(picker.with("count"), ui_toolkit::AccessRole::Label, count, count_row);

        const Rect list_frame = body.allocate({body.available().width(), list_height + 2 * kThemePickerMargin});
        body.painter().rect(list_frame.expand(-0.5f), 6, palette.bg_inset, {1, palette.border});
        const Rect list = list_frame.expand(-kThemePickerMargin);
        const ui_toolkit::Id scroll = picker.with("scroll");
        // A new search or tab can give a much shorter list, where the old offset would lie past
        // the end, so the list goes back to the top.
        if (typed || switched) body.set_scroll_offset(scroll, {0, 0});
        if (entries.empty()) {
            const std::string none = vorlinth_i18n::translate_current("검색과 일치하는 항목이 없습니다.");
            body.painter().text(list.min, body.layout(ui_toolkit::TextJob::simple(
                                              none, {.size = 13, .color = palette.text_muted})));
            body.describe(picker.with("empty"), ui_toolkit::AccessRole::Label, none, list);
            // This leaves only the body's lambda; the search and tab are still stored below, which
            // keeps the unmatched text in the field.
            return;
        }
        // Two cards to a row, rounded up: 5 entries need (5 + 1) / 2 = 3 rows.
        const std::size_t rows = (entries.size() + 1) / 2;
        // The row height includes the gap below a card and must equal the height that each row
        // allocates inside, or scrolling and drawing would drift apart. Only the rows from first
        // up to last are built.
        body.scroll_rows(scroll, list, kThemePickerCardHeight + kThemePickerCardGap, rows,
                         [&](Ui& grid, std::size_t first, std::size_t last) {
                             // The scroll bar runs along the right edge: the cards stay clear of it.
                             const float width = std::max(
                                 1.0f, (grid.available().width() - kThemePickerScrollBar - kThemePickerCardGap) / 2);
                             for (std::size_t row = first; row < last; ++row) {
                                 const Rect line = grid.allocate(
                                     {grid.available().width(), kThemePickerCardHeight + kThemePickerCardGap});
                                 grid.child(line, picker.with("row").with(row), [&](Ui& cells) {
                                     cells.set_horizontal(true);
                                     cells.set_spacing(kThemePickerCardGap);
                                     // The upper bound covers a half-filled last row: with 5
                                     // entries, row 2 starts at k = 4 and stops at min(5, 6) = 5,
                                     // so it holds one card.
                                     for (std::size_t k = row * 2; k < std::min(entries.size(), row * 2 + 2); ++k) {
                                         const auto& entry = entries[k];
                                         auto card = theme_catalog_card(
                                             cells, *entry.swatch, entry.label,
                                             theme_picker_is_selected(entry, catalog_id, current), width);
                                         kestrune_ui_kit::hover_tooltip(cells, card, theme, entry.label);
                                         // The null check has to come first, since built-in
                                         // choices have no theme and the menu reads the theme's
                                         // source_url.
                                         if (entry.theme && kestrune_ui_kit::browser::check_url(entry.theme->source_url))
                                             theme_picker_card_menu(cells, card, entry);
                                         if (card.clicked) {
                                             if (entry.theme)
                                                 catalog_id = entry.theme->id;
                                             else
                                                 catalog_id.reset();
                                             // For a catalog entry this is kNoThemePref, so such a
                                             // pick shows only in catalog_id.
                                             picked = entry.pref;
                                         }
                                     }
                                 });
                             }
                         });
    });
    // The search text is moved out here, so it must not be read after this point.
    ui.ctx().memory().insert<std::string>(picker, std::move(search));
    ui.ctx().memory().insert<std::uint64_t>(source_id, source);
    return picked;
}

}  // namespace vorlinth_app_widgets
