// The new-tab page's rows: alone in a window, and on the page as a person
// sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dialog_harness.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/new_tab/new_tab_page.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace new_tab_rows_test {

using ui_toolkit::Rect;
using vorlinth_desktop_prefs::ThemeMode;

vorlinth_domain::Host row_host(std::string name, std::optional<Uuid> group = std::nullopt) {
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.name = std::move(name);
    host.address = "10.0.0.5";
    host.username = "deploy";
    host.port = 22;
    host.group_id = group;
    return host;
}

// A host joins a group by carrying its id, which is new on each call; tests keep the group in a
// variable, since a second row_group("prod") would be a different group.
vorlinth_domain::Group row_group(std::string name) {
    vorlinth_domain::Group group;
    group.id = Uuid::new_v4();
    group.name = std::move(name);
    return group;
}

TEST(NewTabRows, TheLabelNamesTheVaultAndAListedGroup) {
    const auto prod = row_group("prod");
    const std::vector groups{prod};
    EXPECT_EQ(new_tab_host_label(row_host("a"), groups, "Team"), "Team");
    EXPECT_EQ(new_tab_host_label(row_host("b", Uuid::new_v4()), groups, "Team"), "Team") << "a group not listed";
    EXPECT_EQ(new_tab_host_label(row_host("c", prod.id), groups, "Team"), "Team / prod");
    EXPECT_EQ(new_tab_host_label(row_host("d", prod.id), groups, "개인"), "개인 / prod");

    // Without a vault the page passes "개인".
    testing::FrameWindow w;
    // The fallback name is used only while the vault list is empty, so the list is emptied first.
    // No frame is drawn here: new_tab_matches works from the app's state. The Korean text needs
    // Korean as the UI language, which the next test changes and has to put back.
    w.app->vault_view.vaults.clear();
    EXPECT_EQ(new_tab_matches(*w.app).vault_name, "개인");
}

// A host row names the first vault by its stored name, as the data file
// and the console program show it, in every UI language: the vault the data
// file made itself ("Personal") too. Only without a vault does the page say
// "개인" in the UI language.
TEST(NewTabRows, TheVaultIsNamedByItsStoredName) {
    // The first two cases differ in language alone and expect the same label; the last two also
    // differ in language alone and expect different ones. So the fallback is translated and a
    // stored name is not.
    struct Case {
        std::optional<std::string> vault;  // none: no vault at all
        vorlinth_domain::VaultKind kind;
        vorlinth_i18n::UiLanguage language;
        const char* label;
    };
    using vorlinth_domain::VaultKind;
    using vorlinth_i18n::UiLanguage;
    const Case cases[] = {
        {"Personal", VaultKind::Personal, UiLanguage::Ko, "Personal / prod"},
        {"Personal", VaultKind::Personal, UiLanguage::En, "Personal / prod"},
        {"Home", VaultKind::Personal, UiLanguage::Ko, "Home / prod"},
        {"팀", VaultKind::Team, UiLanguage::En, "팀 / prod"},
        {std::nullopt, VaultKind::Personal, UiLanguage::Ko, "개인 / prod"},
        {std::nullopt, VaultKind::Personal, UiLanguage::En, "Personal / prod"},
    };
    for (const Case& c : cases) {
        testing::FrameWindow w;
        vorlinth_i18n::set_ui_language(c.language);
        w.app->store_error.reset();
        w.app->new_tab_open = true;
        w.app->current_tab = {DesktopTab::NewTab{}};
        // Emptied before the optional push, so the list holds the case's vault or nothing, and the
        // first vault is the one under test.
        w.app->vault_view.vaults.clear();
        if (c.vault) {
            vorlinth_domain::Vault vault;
            vault.id = Uuid::new_v4();
            vault.name = *c.vault;
            vault.kind = c.kind;
            w.app->vault_view.vaults.push_back(vault);
        }
        const auto prod = row_group("prod");
        w.app->vault_view.groups = {prod};
        w.app->vault_view.hosts = {row_host("web-1", prod.id)};
        w.app->new_tab_query = "web";
        w.frame();
        w.frame();
        const auto labels = ui_toolkit::testing::painted_labels(w.last_output());
        EXPECT_TRUE(std::ranges::any_of(labels, [&](const auto& l) { return l.text == c.label; }))
            << c.vault.value_or("no vault") << " in " << vorlinth_i18n::language_code(c.language) << ": " << c.label;
    }
    // The language is set without naming a window, so it outlasts w and would reach later tests.
    // The loop checks with EXPECT, which does not leave the test, so this line also runs after a
    // failed case.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
}

// With an inner width of 400 the row spans x from 10 to 410. A label 100 wide ends at 402 and
// starts at 302, so the text runs from 58 to 290, which is 232. A label of 332 leaves exactly 0.
// One of 350 would leave -18, and a row only 40 wide -28; both are held at 0.
TEST(NewTabRows, TheTextColumnEndsTwelvePointsBeforeTheLabelAndNeverBelowZero) {
    struct Case {
        float inner_width;
        float label_width;
        float text_width;
    };
    // From 48 into the row to 12 before a label ending 8 before the right.
    for (const Case& c : {Case{400, 100, 232}, Case{400, 0, 332}, Case{400, 332, 0}, Case{400, 350, 0},
                          Case{40, 0, 0}})
        EXPECT_FLOAT_EQ(new_tab_host_text_width(Rect{{10, 0}, {10 + c.inner_width, 48}}, c.label_width), c.text_width)
            << c.inner_width << " " << c.label_width;
}

// Two host rows in a narrow window: clicks, keys and the hover fill.
struct HostRowsWindow : testing::DialogWindow {
    // The first name is far too wide for the window and gets cut; the second is short, so its row
    // can be found as "db". The order counts: the keyboard test expects hosts[0] to take the
    // focus.
    std::vector<vorlinth_domain::Host> hosts{row_host(std::string(80, 'w')), row_host("db")};
    std::vector<vorlinth_domain::Group> groups{};
    std::optional<Uuid> chosen{};
    kestrune_ui_kit::Palette palette{};
    HostRowsWindow() : DialogWindow({360, 200}) {
        // The lambda holds this, so the window must stay where it was built: a copied or moved one
        // would still draw from the old object's members.
        draw = [this](ui_toolkit::Ui& ui) {
            palette = kestrune_ui_kit::current_palette(ui.ctx());
            new_tab_host_rows(ui, hosts, groups, "Team", palette, chosen);
        };
        frames();
    }
    void right_click(ui_toolkit::Vec2 at) {
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        for (const bool pressed : {true, false})
            app->input(window)->push(
                ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = pressed});
        frames(2);
    }
};

TEST(NewTabRows, APrimaryClickOrTheKeyboardChoosesARowASecondaryClickDoesNot) {
    HostRowsWindow w;
    ASSERT_TRUE(w.node("db"));
    const Rect db = w.node("db")->rect;
    EXPECT_FLOAT_EQ(db.height(), kNewTabHostRowHeight);
    w.right_click(db.center());
    EXPECT_FALSE(w.chosen);
    ASSERT_TRUE(w.click("db"));
    EXPECT_EQ(w.chosen, w.hosts[1].id);

    // Cleared so that the id left by the click cannot pass for the keyboard's choice.
    w.chosen.reset();
    w.key(ui_toolkit::Key::Tab);
    w.key(ui_toolkit::Key::Enter);
    EXPECT_EQ(w.chosen, w.hosts[0].id) << "the first row takes the focus and Enter chooses it";
}

TEST(NewTabRows, ALongNameIsCutBeforeTheLabelAndAHoveredRowIsFilled) {
    HostRowsWindow w;
    const auto labels = ui_toolkit::testing::painted_labels(*w.app->last_output(w.window));
    const auto find = [&](auto pred) {
        return std::ranges::find_if(labels, pred);
    };
    const auto vault = find([](const auto& l) { return l.text == "Team"; });
    // Matched by its two ends, since how many letters fit depends on the font's widths.
    const auto name = find([](const auto& l) { return l.text.starts_with("www") && l.text.ends_with("\u2026"); });
    ASSERT_NE(vault, labels.end());
    ASSERT_NE(name, labels.end()) << "the name is cut with an ellipsis";
    EXPECT_LE(name->rect.max.x, vault->rect.min.x - 12 + 0.5f);
    const auto summary = find([](const auto& l) { return l.text.starts_with("ssh, deploy@"); });
    ASSERT_NE(summary, labels.end());
    EXPECT_GT(summary->rect.min.y, name->rect.max.y) << "the summary line under the name";

    // Hovered: filled 4 points in from the row's edges; left: clear again.
    ASSERT_TRUE(w.node("db"));
    const Rect db = w.node("db")->rect;
    // Each call takes a new screenshot, so it shows the state after the latest frames. At scale 1
    // a point is a pixel, and the node's rect serves as pixel coordinates unchanged.
    const auto probe = [&] {
        const auto image = *w.app->screenshot(w.window, 1);
        return image.pixel(static_cast<int>(db.min.x + 3), static_cast<int>(db.center().y));
    };
    const auto before = probe();
    w.app->input(w.window)->push(ui_toolkit::PointerMoved{db.center()});
    w.frames(2);
    EXPECT_EQ(probe(), w.palette.bg_hover);
    // The lower left corner of the 360 by 200 window: off the db row but still inside the window,
    // so the hover ends by a plain move.
    w.app->input(w.window)->push(ui_toolkit::PointerMoved{{1, 199}});
    w.frames(2);
    EXPECT_EQ(probe(), before);
}

TEST(NewTabRows, TabRowsChooseTheirSessionIndex) {
    testing::DialogWindow w({400, 120});
    // Index 3 on the sole entry, at position 0, tells the two apart: a row that reported its
    // position would give 0.
    const std::vector<NewTabTabEntry> entries{
        {.title = "alpha", .subtitle = "deploy@10.0.0.1:22", .index = 3, .state_colour = ui_toolkit::Color::rgb(22, 163, 74)}};
    std::optional<std::size_t> chosen;
    w.draw = [&](ui_toolkit::Ui& ui) {
        new_tab_tab_rows(ui, entries, kestrune_ui_kit::current_palette(ui.ctx()), chosen);
    };
    w.frames();
    ASSERT_TRUE(w.node("alpha"));
    const Rect alpha = w.node("alpha")->rect;
    EXPECT_FLOAT_EQ(alpha.height(), kNewTabTabRowHeight);
    ASSERT_TRUE(w.click("alpha"));
    EXPECT_EQ(chosen, 3u);
    const auto image = *w.app->screenshot(w.window, 1);
    // The exact state colour is expected, so this point must lie inside the dot and has to follow
    // if the dot moves.
    EXPECT_EQ(image.pixel(static_cast<int>(alpha.min.x + 14), static_cast<int>(alpha.center().y)),
              entries[0].state_colour)
        << "the state dot";
}

TEST(NewTabRows, ThePageWithTabAndHostRows) {
    for (const ThemeMode theme : {ThemeMode::Light, ThemeMode::Dark}) {
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.theme = theme;
        testing::FrameWindow w(1100, prefs);
        w.app->store_error.reset();
        w.app->new_tab_open = true;
        w.app->current_tab = {DesktopTab::NewTab{}};
        auto session = testing::open_session(Uuid::new_v4());
        session.title = "web-1";
        session.subtitle = "deploy@10.0.0.5:22";
        session.status = vorlinth_sessions::SessionState::Connected;
        w.app->session_registry.sessions.push_back(std::move(session));
        const auto prod = row_group("prod");
        auto web = row_host("web-1", prod.id);
        web.tags = {"prod", "eu"};
        web.appearance.color = vorlinth_domain::HostColor::Violet;
        // This host has no group, so its label is the bare vault name, while web-1's ends in " /
        // prod"; the expectations below cover both forms.
        auto db = row_host("db-1");
        db.appearance.icon = vorlinth_domain::HostIcon::Database;
        w.app->vault_view.groups = {prod};
        w.app->vault_view.hosts = {web, db};
        // "1" occurs in the session's title and in both host names, so both sections keep their
        // rows.
        w.app->new_tab_query = "1";
        w.frame();
        w.frame();
        const auto labels = ui_toolkit::testing::painted_labels(w.last_output());
        const auto painted = [&](std::string_view text) {
            return std::ranges::any_of(labels, [&](const auto& l) { return l.text == text; });
        };
        EXPECT_TRUE(painted("열린 탭"));
        EXPECT_TRUE(painted("호스트"));
        EXPECT_TRUE(painted("ssh, deploy@10.0.0.5:22 \u00b7 prod \u00b7 eu"));
        EXPECT_TRUE(painted("개인 / prod"));
        // The whole text is compared, so web-1's "개인 / prod" cannot satisfy this check.
        EXPECT_TRUE(painted("개인"));
        w.shoot(std::string("new-tab-rows-") + (theme == ThemeMode::Dark ? "dark" : "light"));
    }
}

}  // namespace new_tab_rows_test
}  // namespace vorlinth_desktop
