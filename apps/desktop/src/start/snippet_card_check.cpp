#include "vorlinth_desktop/start/snippet_card_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "kestrune_ui_kit/widgets/choice.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/start/self_checks.hpp"
#include "vorlinth_desktop/sessions/session_rail.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr std::array<SnippetCardView, 2> kSyntheticCards{SnippetCardView{.key = "synthetic-user-card",
                                                                         .title = "검수용 사용자 스니펫",
                                                                         .script = "SYNTHETIC_DISPLAY_ONLY",
                                                                         .description = "SYNTHETIC_DESCRIPTION_ONLY",
                                                                         .built_in = false},
                                                         SnippetCardView{.key = "synthetic-builtin-card",
                                                                         .title = "검수용 기본 제공 스니펫",
                                                                         .script = "SYNTHETIC_DISPLAY_ONLY",
                                                                         .description = "SYNTHETIC_DESCRIPTION_ONLY",
                                                                         .built_in = true}};

}  // namespace

ui_toolkit::Id SnippetCardCheck::rail_region() {
    return ui_toolkit::Id::from("synthetic-snippet-rail");
}

void SnippetCardCheck::update(Ui& ui) {
    if (!fonts_) {
        fonts_ = std::make_unique<vorlinth_terminal_view::TerminalFonts>();
        fonts_->install_terminal_font(ui, std::nullopt);
        kestrune_ui_kit::apply_theme_style(ui, true);
        // Both cards start open, so their texts show without a click.
        for (const auto& card : kSyntheticCards)
            open_cards_.insert(std::string(card.key));
    }
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect screen = ui.screen_rect();
    ui.painter().rect(screen, 0, palette.bg_app);
    ui.child(Rect{screen.min + ui_toolkit::Vec2{24, 20}, screen.max - ui_toolkit::Vec2{24, 20}},
             ui_toolkit::Id::from("snippet-card-check"), [&](Ui& page) {
                 page.set_spacing(10);
                 check_label(page, "SYNTHETIC SNIPPET CARDS — no server, shell, saved data or execution",
                             {.size = 16, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text});
                 const kestrune_ui_kit::WidgetTheme theme = kestrune_ui_kit::widget_theme(palette);
                 page.child(Rect::from_min_size(page.available().min, {page.available().width(), 28}),
                            page.make_id("toggles"), [&](Ui& row) {
                                row.set_horizontal(true);
                                row.set_spacing(20);
                                if (kestrune_ui_kit::choice::checkbox(row, theme, dark_,
                                                                      vorlinth_i18n::translate_current("어둡게"))
                                        .changed)
                                    kestrune_ui_kit::apply_theme_style(row, dark_);
                                kestrune_ui_kit::choice::checkbox(row, theme, narrow_,
                                                                  vorlinth_i18n::translate_current("좁은 패널"));
                            });
                 page.allocate({page.available().width(), 28});
                 page.add_space(6);
                 const float width = narrow_ ? kSnippetCheckNarrowWidth : kSnippetCheckWideWidth;
                 const Rect content = Rect::from_min_size(page.available().min + ui_toolkit::Vec2{14, 12},
                                                          {width, page.available().height() - 24});
                 // The rail's own surface, reaching into its margins as beside a terminal.
                 page.painter().rect({content.min - ui_toolkit::Vec2{14, 12}, content.max + ui_toolkit::Vec2{14, 12}},
                                     8, palette.bg_surface);
                 const Rect drawn = page.child(content, ui_toolkit::Id::from("synthetic-content"), [&](Ui& rail) {
                     rail.set_spacing(0);
                     if (const auto chosen = rail_tab_strip(rail, palette, rail_tab_list(true), page_, rail_region()))
                         page_ = *chosen;
                     rail.set_spacing(8);
                     const bool icon_only = vorlinth_app_widgets::get_rail_tabs_icon_only(rail.ctx(), rail_region());
                     check_label(
                         rail,
                         fmt::format("Width: {} | icon-only: {} | no transport", rail.available().width(), icon_only),
                         {.size = 12, .color = palette.text_muted});
                     for (const SnippetCardView& card : kSyntheticCards) {
                         const std::string key(card.key);
                         const auto action = snippet_card_view(rail, palette, card, open_cards_.contains(key), false);
                         // Nothing is ever typed or run here: only opening and closing acts.
                         if (action && std::holds_alternative<snippet_card::ToggleExpanded>(*action) &&
                             !open_cards_.erase(key))
                             open_cards_.insert(key);
                     }
                 });
                 page.allocate({width + 28, drawn.height() + 24});
             });
}

}  // namespace vorlinth_desktop
