// The full sidebar, the section rail and the notices button: what clicks
// ask for and change, the counts of an empty data file, row heights and the
// headless screenshots.
#include "vorlinth_desktop/shell/sidebar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "../../../../libs/vorlinth-app-widgets/tests/widget_screenshots.hpp"
#include "app_state_fixture.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "vorlinth_desktop/shell/notices_button.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Sets the interface language for a scope. The destructor always sets Ko rather than the language
// from before, which suits the tests here that look up Korean labels; guards are therefore not
// meant to be nested.
struct SidebarLanguageGuard {
    explicit SidebarLanguageGuard(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~SidebarLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

// A drawn text and the area it covers, in the window's points.
struct SidebarText {
    std::string text;
    Rect rect;
};

// Walks the layers and their shapes in drawing order. sidebar_find and the checks that count zeros
// depend on that order, so it must not be sorted.
std::vector<SidebarText> sidebar_texts(const ui_toolkit::FrameOutput& out) {
    std::vector<SidebarText> texts;
    for (const auto& layer : out.layers)
        for (const auto& shape : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape))
                texts.push_back({text->galley->shown_text(), Rect::from_min_size(text->pos, text->galley->size)});
    return texts;
}

// The last text drawn with these words: "호스트" is in the foot card,
// drawn first, and among the sections.
std::optional<SidebarText> sidebar_find(const std::vector<SidebarText>& texts, std::string_view text) {
    // Overwritten at each match, so the last one stays; no match gives nullopt.
    std::optional<SidebarText> found;
    for (const auto& t : texts)
        if (t.text == text) found = t;
    return found;
}

TEST(Sidebar, ActionsChangeTheirFlags) {
    // The starting values differ from what the actions should produce, so that a change can be
    // seen: a session tab and an open overlay. targets() hands out access to these members, which
    // is why f shows the results after each call.
    struct Flags {
        VaultSection section = VaultSection::Hosts;
        DesktopTab tab{DesktopTab::Session{2}};
        bool settings = false;
        bool collapsed = false;
        bool overlay = true;
        SidebarTargets targets() { return {section, tab, settings, collapsed, overlay}; }
    };
    {
        Flags f;
        apply_sidebar_actions({.section = VaultSection::Logs}, WidthClass::Wide, f.targets());
        EXPECT_EQ(f.section, VaultSection::Logs);
        EXPECT_TRUE(f.tab.is<DesktopTab::Session>()) << "other sections keep the tab";
        // Monitoring also brings the vaults page to the front, unlike Logs before it.
        apply_sidebar_actions({.section = VaultSection::Monitoring}, WidthClass::Wide, f.targets());
        EXPECT_EQ(f.section, VaultSection::Monitoring);
        EXPECT_TRUE(f.tab.is<DesktopTab::Vaults>());
        // Asking for the section already shown changes nothing; it is not a toggle.
        apply_sidebar_actions({.section = VaultSection::Monitoring}, WidthClass::Wide, f.targets());
        EXPECT_EQ(f.section, VaultSection::Monitoring);
        EXPECT_TRUE(f.tab.is<DesktopTab::Vaults>());
        apply_sidebar_actions({.open_settings = true}, WidthClass::Wide, f.targets());
        EXPECT_TRUE(f.settings);
    }
    {
        // Wide: the collapsed flag toggles and any overlay closes.
        Flags f;
        f.collapsed = true;
        apply_sidebar_actions({.expand = true}, WidthClass::Wide, f.targets());
        EXPECT_FALSE(f.collapsed);
        EXPECT_FALSE(f.overlay);
    }
    for (WidthClass width : {WidthClass::Medium, WidthClass::Narrow}) {
        // Narrower: only the overlay opens and closes; the collapsed flag
        // waits for a wide window.
        Flags f;
        f.collapsed = true;
        // Starts closed, so the first request opens the overlay and the second closes it.
        f.overlay = false;
        apply_sidebar_actions({.expand = true}, width, f.targets());
        EXPECT_TRUE(f.overlay);
        EXPECT_TRUE(f.collapsed);
        apply_sidebar_actions({.expand = true}, width, f.targets());
        EXPECT_FALSE(f.overlay);
        EXPECT_TRUE(f.collapsed);
    }
}

// The fake text engine: bytes 8 points wide, rows 16 high.
struct SidebarBench {
    // One harness serves all frames of a bench, so sizes learned in one frame are there for the
    // next.
    ui_toolkit::testing::Harness h;
    SidebarView view{};
    SidebarActions last{};
    ui_toolkit::FrameOutput out{};
    bool rail = false;
    // Draws one frame and stores what it asked for in last. Input given to h beforehand is handled
    // in this frame, so a test clicks, calls frame() and then reads last, which the following
    // frame overwrites.
    void frame() {
        out = h.frame([&](Ui& ui) {
            if (rail) {
                // The rail gets a column 34 points wide, from 9 to 43, so x = 26 hits the middle
                // of its buttons.
                ui.scope(ui.make_id("rail"), {{9, 8}, {43, 592}}, ui.clip_rect(),
                         [&](Ui& r) { last = section_rail(r, view); });
            } else {
                last = sidebar_body(ui, {{4, 14}, {196, 588}}, view);
            }
        });
    }
};

TEST(Sidebar, RowsByDensityAndWhatAClickAsks) {
    SidebarBench b;
    b.frame();
    b.frame();  // the sections' height is known from the second frame on
    auto texts = sidebar_texts(b.out);
    auto hosts = sidebar_find(texts, "호스트");
    auto keychain = sidebar_find(texts, "키체인");
    ASSERT_TRUE(hosts && keychain);
    EXPECT_EQ(keychain->rect.center().y - hosts->rect.center().y, 26 + 1) << "default rows 26, spacing 1";
    // The area starts at 4, and the label stands 34 points further in.
    EXPECT_EQ(hosts->rect.min.x, 4 + 34);

    // The y comes from the frame already drawn; the click is handled in the next one, where the
    // row is still in the same place.
    b.h.click({100, keychain->rect.center().y});
    b.frame();
    EXPECT_EQ(b.last.section, VaultSection::Keychain);
    const auto settings = sidebar_find(sidebar_texts(b.out), "설정");
    ASSERT_TRUE(settings);
    b.h.click({100, settings->rect.center().y});
    b.frame();
    // Comparing the whole struct shows that nothing else was asked for, in particular no section.
    EXPECT_EQ(b.last, (SidebarActions{.open_settings = true}));

    vorlinth_app_widgets::set_density(b.h.ctx, vorlinth_desktop_prefs::Density::Compact);
    // The new density changes the height of the sections, so two frames are needed again before
    // measuring.
    b.frame();
    b.frame();
    texts = sidebar_texts(b.out);
    hosts = sidebar_find(texts, "호스트");
    keychain = sidebar_find(texts, "키체인");
    ASSERT_TRUE(hosts && keychain);
    EXPECT_EQ(keychain->rect.center().y - hosts->rect.center().y, 22 + 1);
}

TEST(Sidebar, RailButtonsAndTheExpandButton) {
    SidebarBench b;
    b.rail = true;
    // Snippets is already the current section; the click below shows that a selected button still
    // reports its section.
    b.view.section = VaultSection::Snippets;
    b.frame();
    // Expand button at the top, the 7-point line, then the sections.
    b.h.click({26, 8 + 17});
    b.frame();
    EXPECT_EQ(b.last, (SidebarActions{.expand = true}));
    const float first_section = 8 + 34 + 2 + 7 + 2;
    // Buttons are 34 high with 2 between them, a step of 36. Index 3 has its middle at 53 + 108 +
    // 17 = 178. Index 9, further down, is the settings button.
    b.h.click({26, first_section + 3 * 36 + 17});
    b.frame();
    EXPECT_EQ(b.last.section, VaultSection::Snippets);
    b.h.click({26, first_section + 9 * 36 + 17});
    b.frame();
    EXPECT_EQ(b.last, (SidebarActions{.open_settings = true}));
    // The hover text of a section button is its label.
    b.h.move({26, first_section + 6 * 36 + 17});
    b.frame();
    b.frame();
    EXPECT_TRUE(sidebar_find(sidebar_texts(b.out), "모니터링").has_value());
}

// An empty data file: both counts are 0, in the foot card at the bottom.
TEST(Sidebar, AnEmptyDataFileCountsNothing) {
    test_support::TempDir dir{"vorlinth-desktop-sidebar"};
    const auto app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(dir / "vault.json"));
    const SidebarView view = sidebar_view(*app);
    EXPECT_EQ(view.hosts, 0u);
    EXPECT_EQ(view.identities, 0u);
    EXPECT_EQ(view.section, VaultSection::Hosts);

    SidebarBench b;
    b.view = view;
    b.frame();
    const auto texts = sidebar_texts(b.out);
    // Pointers into texts, which must stay unchanged while they are used. They are in drawing
    // order: the first zero is the hosts count, the second the credentials count.
    std::vector<const SidebarText*> zeros;
    for (const auto& t : texts)
        if (t.text == "0") zeros.push_back(&t);
    ASSERT_EQ(zeros.size(), 2u);
    const auto credentials = sidebar_find(texts, "자격 증명");
    ASSERT_TRUE(credentials);
    // The same middle height as its label shows that the second zero belongs to that row.
    EXPECT_EQ(zeros[1]->rect.center().y, credentials->rect.center().y);
    // The area given to sidebar_body ends at x = 196 and y = 588, and the card keeps 10 points
    // inside it on both sides.
    EXPECT_EQ(zeros[1]->rect.max.x, 196 - 10) << "right-aligned inside the card's margin";
    EXPECT_EQ(zeros[1]->rect.max.y + 10, 588) << "the card sits at the bottom";
}

TEST(Sidebar, OverlayKeepsItsMargins) {
    ui_toolkit::testing::Harness h;
    SidebarView view{};
    ui_toolkit::FrameOutput out{};
    // Two frames, because the first does not know the sections' height yet.
    for (int i = 0; i < 2; ++i)
        out = h.frame([&](Ui& ui) { sidebar_overlay_body(ui, {{10, 20}, {230, 520}}, view); });
    const auto texts = sidebar_texts(out);
    ASSERT_FALSE(texts.empty());
    for (const auto& t : texts) {
        // The overlay leaves 8 points free on the right and 26 at the bottom: with this area no
        // text may pass x = 222 or y = 494.
        EXPECT_LE(t.rect.max.x, 230 - 8) << t.text;
        EXPECT_LE(t.rect.max.y, 520 - 26) << t.text;
    }
    // The counts card ends at the bottom of the shortened area.
    EXPECT_EQ(sidebar_find(texts, "0")->rect.max.y + 10, 520 - 26);
}

TEST(NoticesButton, HoverTextAndBadgeFollowTheUnreadCount) {
    EXPECT_EQ(notices_hover_text(3), "공지사항 (안 읽음 3건)");
    EXPECT_EQ(notices_hover_text(0), "공지사항");
    {
        SidebarLanguageGuard english(vorlinth_i18n::UiLanguage::En);
        EXPECT_EQ(notices_hover_text(2), "Notices (2 unread)");
    }
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    ui_toolkit::testing::Harness h;
    std::size_t unread = 2;
    bool highlight = true;
    ui_toolkit::Response r{};
    // Draws a frame with the current unread and highlight and returns the centres of the badge
    // rings. It also updates r, which gives the later checks the button's place.
    auto circles = [&] {
        const auto out = h.frame([&](Ui& ui) { r = notices_button(ui, unread, highlight, palette.bg_panel); });
        // The badge's ring: a disc in the outline colour in the top right
        // corner (the bell's own strokes are not filled).
        std::vector<Vec2> rings;
        for (const auto& layer : out.layers)
            for (const auto& shape : layer.shapes)
                if (const auto* c = std::get_if<ui_toolkit::CircleShape>(&shape.shape);
                    c && c->fill == palette.bg_panel)
                    rings.push_back(c->center);
        return rings;
    };
    const auto first = circles();
    EXPECT_EQ(r.rect.size(), (Vec2{34, 34}));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GT(first[0].x, r.rect.center().x);
    EXPECT_LT(first[0].y, r.rect.center().y);
    // highlight stays true here, so the missing badge is due to the count alone.
    unread = 0;
    EXPECT_TRUE(circles().empty());
    h.move(r.rect.center());
    // Called only to draw a frame with the pointer over the button; its result is not needed.
    circles();
    const auto out = h.frame([&](Ui& ui) { notices_button(ui, 0, false, palette.bg_panel); });
    EXPECT_TRUE(sidebar_find(sidebar_texts(out), "공지사항").has_value());
}

// The sidebar, the rail and a notices button as a window shows them: light
// and dark at the 200-point default width, and English in the narrowest
// sidebar, where long labels are cut (saved where UI_TOOLKIT_SCREENSHOTS
// points).
TEST(Sidebar, Screenshots) {
    struct Shot {
        bool dark;
        vorlinth_i18n::UiLanguage language;
        float width;
        const char* name;
    };
    const Shot shots[] = {{false, vorlinth_i18n::UiLanguage::Ko, 200, "sidebar-light"},
                          {true, vorlinth_i18n::UiLanguage::Ko, 200, "sidebar-dark"},
                          {false, vorlinth_i18n::UiLanguage::En, 150, "sidebar-narrow-en"}};
    for (const Shot& s : shots) {
        // Set before anything is drawn and held to the end of the row, so both frames use the same
        // language.
        SidebarLanguageGuard language(s.language);
        auto app = vorlinth_app_widgets::test_shots::styled_headless_app(s.dark);
        const auto palette = kestrune_ui_kit::current_palette(app->context());
        const SidebarView view{.section = VaultSection::Monitoring, .hosts = 12, .identities = 3};
        // The rail's panel starts 10 points right of the sidebar. At width 200 it covers 210 to
        // 263 and the bell 290 to 324, which fits the window's 360.
        const float rail = s.width + 10;
        auto w = app->open_window({.title = "sidebar", .size = {360, 520}}, [&](Ui& ui) {
            auto painter = ui.painter();
            painter.rect(ui.screen_rect(), 0, palette.bg_app);
            // The backgrounds are painted before the widgets so that they lie beneath them.
            painter.rect({{0, 0}, {s.width, 520}}, 0, palette.bg_panel);
            painter.rect({{rail, 0}, {rail + 53, 520}}, 0, palette.bg_panel);
            sidebar_body(ui, {{4, 14}, {s.width - 5, 508}}, view);
            ui.scope(ui.make_id("rail"), {{rail + 9, 8}, {rail + 43, 512}}, ui.clip_rect(),
                     [&](Ui& r) { section_rail(r, view); });
            ui.scope(ui.make_id("bell"), {{rail + 80, 8}, {rail + 114, 42}}, ui.clip_rect(),
                     [&](Ui& r) { notices_button(r, 4, true, palette.bg_app); });
        });
        // Stepped twice because the sidebar knows its sections' height only from the second frame
        // on.
        app->step(true);
        app->step(true);
        auto shot = app->screenshot(w, 1);
        ASSERT_TRUE(shot.has_value());
        vorlinth_app_widgets::test_shots::save_widget_shot(*shot, s.name);
        const auto texts = sidebar_texts(*app->last_output(w));
        const auto count = sidebar_find(texts, "12");
        ASSERT_TRUE(count.has_value()) << s.name;
        // The sidebar's area ends 5 points before its panel and the card's margin takes 10 more,
        // so at width 200 the count may reach 185. The half point allows for text widths that are
        // not whole.
        EXPECT_LE(count->rect.max.x, s.width - 5 - 10 + 0.5f) << s.name;
        // This goes through the texts of the whole window. The rail and the bell lie further
        // right, so the check also requires that neither of them draws a text shape. In the narrow
        // English shot the limit is 145, which only holds if long labels are cut.
        for (const auto& t : texts)
            EXPECT_LE(t.rect.max.x, s.width - 5 + 0.5f) << t.text << " in " << s.name;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
