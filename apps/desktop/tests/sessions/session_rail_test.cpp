// The session rail: its tabs, pages and the snippet typing it shares with
// the snippet library.
#include "vorlinth_desktop/sessions/session_rail.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/font_controls.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_app_widgets/terminal_choices.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/snippet_typing.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;

// Reduces the tabs to their pages, so a test can compare a whole list, order included, in one
// assertion.
std::vector<RailPage> rail_pages_of(const std::vector<RailTab>& tabs) {
    std::vector<RailPage> pages;
    for (const auto& tab : tabs)
        pages.push_back(tab.page);
    return pages;
}

// A stored host puts Monitoring second. Without one that tab is left out and the other three keep
// their order.
TEST(SessionRailTabs, MonitoringOnlyForAStoredHost) {
    EXPECT_EQ(rail_pages_of(rail_tab_list(true)),
              (std::vector{RailPage::Snippets, RailPage::Monitoring, RailPage::SessionInfo, RailPage::Display}));
    EXPECT_EQ(rail_pages_of(rail_tab_list(false)),
              (std::vector{RailPage::Snippets, RailPage::SessionInfo, RailPage::Display}));
}

// Labels are kept as long as each fits with its padding of 30 and the strip's gaps of 16. One unit
// less and the whole strip gives up its labels together, rather than shortening some of them.
TEST(SessionRailTabs, ANarrowStripShowsEqualIconOnlyTabs) {
    const std::vector<float> labels{40, 50, 60};
    // Needed: 150 + 90 + 16 = 256.
    const auto wide = rail_tab_widths(labels, 286);
    // The spare width is shared equally: 286 - 256 = 30, so 10 for each tab. The first becomes 40
    // + 30 + 10 = 80, and the three add up to 270, which with the gaps of 16 fills the strip.
    EXPECT_FALSE(wide.icon_only);
    EXPECT_EQ(wide.widths, (std::vector<float>{80, 90, 100}));
    // The limit is inclusive: at 256 nothing is left to share and the labels still stay, while 255
    // below is the first width that drops them.
    const auto exact = rail_tab_widths(labels, 256);
    EXPECT_FALSE(exact.icon_only);
    const auto narrow = rail_tab_widths(labels, 255);
    EXPECT_TRUE(narrow.icon_only);
    ASSERT_EQ(narrow.widths.size(), 3u);
    EXPECT_FLOAT_EQ(narrow.widths[0], narrow.widths[2]);
    // The gaps come off before the width is divided, so the icons may take 239 at most.
    EXPECT_LE(std::accumulate(narrow.widths.begin(), narrow.widths.end(), 0.0f), 255 - 16);
    // Narrower than the gaps: nothing negative.
    const auto none = rail_tab_widths(labels, 10);
    // With 10 for the strip and 16 for the gaps, a plain subtraction would share out -6, so the
    // widths have to be held at zero or above.
    for (float w : none.widths)
        EXPECT_GE(w, 0);
}

// Minutes get a leading zero only once hours are shown: 307 s is "5:07", while 3907 s is one hour
// plus the same 307 s and reads "1:05:07". A start that lies after the present time counts as zero
// instead of giving a negative text.
TEST(SessionRailInfo, ElapsedTimeFormats) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {{0, "0:00"},          {59'000, "0:59"},        {307'000, "5:07"},
                 {3'599'000, "59:59"}, {3'600'000, "1:00:00"},  {3'907'000, "1:05:07"},
                 {-5'000, "0:00"},     {36'000'000, "10:00:00"}};
    // The start stays fixed and the case's offset is added to the present time, so a negative
    // offset stands for a clock that was set back.
    for (const auto& c : cases)
        EXPECT_EQ(session_elapsed_text(1'000'000'000 + c.ms, 1'000'000'000), c.text) << c.ms;
}

// A step is half a point, then held within 9 to 22: 21.8 + 0.5 would be 22.3 and becomes 22, and
// 9.2 - 0.5 would be 8.7 and becomes 9. At a limit, a further step returns the same size.
TEST(SessionRailDisplay, SizeStepsStopAtNineAndTwentyTwo) {
    EXPECT_FLOAT_EQ(vorlinth_app_widgets::font_size_step(21.8f, true), 22);
    EXPECT_FLOAT_EQ(vorlinth_app_widgets::font_size_step(22, true), 22);
    EXPECT_FLOAT_EQ(vorlinth_app_widgets::font_size_step(12.5f, true), 13);
    EXPECT_FLOAT_EQ(vorlinth_app_widgets::font_size_step(9.2f, false), 9);
    EXPECT_FLOAT_EQ(vorlinth_app_widgets::font_size_step(9, false), 9);
}

// The rail of an app whose current tab is the first session, `width` wide.
struct RailWindow {
    // Declared before the window, so it is destroyed after it: the window's draw callback reads
    // the app and must not outlive it.
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    testing::DialogWindow window;

    // The window is 28 wider than the rail, for the margin of 14 on either side that the draw
    // callback leaves. An app given in `with` takes the place of the default one and must come
    // without sessions, because the current tab is set to index 0.
    explicit RailWindow(vorlinth_sessions::TerminalSession session, float width = 332, float height = 720,
                        std::unique_ptr<DesktopApp> with = nullptr)
        : window({width + 28, height}) {
        if (with) app = std::move(with);
        // The session goes in before the tab that points at it by index, and both are in place
        // before the first frame is drawn.
        app->session_registry.sessions.push_back(std::move(session));
        app->current_tab = DesktopTab{DesktopTab::Session{0}};
        // The callback keeps `this` and looks up the app anew on each draw, so changes a test
        // makes to the app show in the next frame. A RailWindow therefore has to stay where it was
        // built.
        window.draw = [this, width, height](ui_toolkit::Ui& ui) {
            ui.child(ui_toolkit::Rect{{14, 12}, {14 + width, height - 12}}, ui.make_id("rail"),
                     [this](ui_toolkit::Ui& inner) { session_rail(inner, *app); });
        };
        // Draws before the constructor returns, so nodes can be looked up at once. After changing
        // the app directly, a test has to call this again before it looks at the window.
        window.frames();
    }
    // A label that is not on the page also gives false, so a test for a disabled button says more
    // when the same label is found enabled at another moment.
    bool enabled(std::string_view label) const {
        const auto* node = window.node(label);
        return node && node->enabled;
    }
    // Reads what the rail left in the context's memory under its region, so the answer belongs to
    // the last frame drawn, not to a page or language set since.
    bool icon_only() {
        return vorlinth_app_widgets::get_rail_tabs_icon_only(window.app->context(), session_rail_region());
    }
};

TEST(SessionRailPages, ANarrowRailShowsIconOnlyTabsThatKeepTheirNames) {
    // A session without a host has three tabs; 150 is too narrow for their labels, while the
    // default width of 332 used further down holds them.
    RailWindow narrow(testing::open_session(std::nullopt), 150);
    EXPECT_TRUE(narrow.icon_only());
    EXPECT_TRUE(narrow.window.has("세션 정보")) << "the label stays the tab's name";
    // The click finds the tab by its name although no label is painted, which is what keeps a bare
    // icon reachable by name.
    ASSERT_TRUE(narrow.window.click("표시 설정"));
    EXPECT_EQ(narrow.app->rail_page, RailPage::Display);
    narrow.window.shoot("session-rail-icon-only");
    RailWindow wide(testing::open_session(std::nullopt));
    EXPECT_FALSE(wide.icon_only());
}

// The strip has two looks only: every tab with its label, or every tab a
// bare icon of one width (the chosen one too); at the rail's default width
// a stored host's four labels fit in Korean only. A bare icon says its name
// while pointed at.
TEST(SessionRailPages, EveryTabShowsItsLabelOrEveryTabIsABareIconOfOneWidth) {
    // The id belongs to no stored host. That the session carries one is enough for the rail to
    // show the four tabs, the same list that `tabs` holds for the lookups below.
    RailWindow rail(testing::open_session(vorlinth_domain::Uuid::new_v4()));
    const auto tabs = rail_tab_list(true);
    // Gathers the mismatches over the languages and chosen tabs, so one run reports them together.
    // Only a tab missing by name stops the test at once.
    std::string wrong;
    for (const auto& facts : vorlinth_i18n::kLanguages) {
        // The language is not part of the app: it is set for the whole process and takes effect
        // with the next frame.
        vorlinth_i18n::set_ui_language(facts.language);
        // The tabs are chosen in turn because the chosen one must follow the same rule as the
        // rest, neither keeping its label among bare icons nor being wider.
        for (const RailTab& chosen : tabs) {
            rail.app->rail_page = chosen.page;
            rail.window.frames();
            const bool icon_only = rail.icon_only();
            const auto painted = ui_toolkit::testing::painted_labels(*rail.window.app->last_output(rail.window.window));
            std::vector<float> widths;
            for (const RailTab& tab : tabs) {
                const std::string name = vorlinth_i18n::translate_current(tab.label);
                const auto* node = rail.window.node(name);
                ASSERT_NE(node, nullptr) << facts.code << " " << name;
                widths.push_back(node->rect.width());
                // A label counts as shown only if it is painted in full and its centre lies inside
                // the tab. The same words elsewhere on the page, or a shortened label, do not
                // count.
                const bool shown = std::ranges::any_of(painted, [&](const auto& label) {
                    return label.text == name && !label.elided && node->rect.contains(label.rect.center());
                });
                // The two flags must differ. Both true means a label among bare icons, both false
                // means a labelled strip with this label missing or cut.
                if (shown == icon_only)
                    wrong +=
                        fmt::format("{} chosen {}: {} {}\n", facts.code, vorlinth_i18n::translate_current(chosen.label),
                                    name, icon_only ? "shows its label among bare icons" : "shows no label");
            }
            // Widths are compared only between bare icons, since labelled tabs differ with their
            // text. A difference of up to 1 is allowed for rounding.
            if (icon_only && std::ranges::minmax(widths).max - std::ranges::minmax(widths).min > 1)
                wrong += fmt::format("{} chosen {}: bare icons of unequal widths\n", facts.code,
                                     vorlinth_i18n::translate_current(chosen.label));
        }
        if (facts.language == vorlinth_i18n::UiLanguage::En) {
            // The loop above ended with the last tab, Display, chosen, so the page for the English
            // pictures is set anew.
            rail.app->rail_page = RailPage::Monitoring;
            rail.window.frames();
            EXPECT_TRUE(rail.icon_only()) << "four English labels do not fit beside each other";
            rail.window.shoot("session-rail-tabs-en");
            // The scale goes into the picture's name in tenths: 1.5 gives the ending 15 and 2.0
            // gives 20.
            for (const float scale : {1.5f, 2.0f})
                testing::keep_screenshot(*rail.window.app->screenshot(rail.window.window, scale),
                                         fmt::format("session-rail-tabs-en-{}", static_cast<int>(scale * 10)));
            const auto* first = rail.window.node(vorlinth_i18n::translate_current(tabs.front().label));
            ASSERT_NE(first, nullptr);
            rail.window.app->input(rail.window.window)->push(ui_toolkit::PointerMoved{first->rect.center()});
            // The hover text need not appear in the frame right after the pointer moved, so frames
            // are drawn until it is painted.
            EXPECT_TRUE(rail.window.frames_until([&] {
                for (const auto& label :
                     ui_toolkit::testing::painted_labels(*rail.window.app->last_output(rail.window.window)))
                    if (label.text == "Snippets") return true;
                return false;
            })) << "the bare icon's hover text";
            rail.window.shoot("session-rail-tabs-en-hover");
            // Takes the pointer away again, so that languages drawn after this one do not start
            // with a tab pointed at.
            rail.window.app->input(rail.window.window)->push(ui_toolkit::PointerLeft{});
        }
    }
    // The loop left the last language of the table set, and the next check is about the Korean
    // labels.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    rail.window.frames();
    EXPECT_FALSE(rail.icon_only()) << "the Korean labels all fit";
    EXPECT_TRUE(wrong.empty()) << wrong;
    // Both looks on the dark palette too.
    auto style = ui_toolkit::style(rail.window.app->context());
    // The palette is held twice, in the toolkit's style and in the app's theme, and both are
    // switched so that the pictures do not mix the two.
    style.visuals = ui_toolkit::Visuals::dark();
    ui_toolkit::set_style(rail.window.app->context(), style);
    rail.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        vorlinth_i18n::set_ui_language(language);
        rail.window.frames();
        for (const float scale : {1.0f, 1.5f, 2.0f})
            testing::keep_screenshot(*rail.window.app->screenshot(rail.window.window, scale),
                                     fmt::format("session-rail-tabs-dark-{}-{}", vorlinth_i18n::language_code(language),
                                                 static_cast<int>(scale * 10)));
    }
    // The setting outlives this test, and the tests below look for their controls by Korean label.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
}

TEST(SessionRailPages, ALocalSessionHasNoMonitoringTabNorShortcuts) {
    RailWindow rail(testing::open_session(std::nullopt));
    // The page may have been chosen while another session was current. Drawing the rail for a
    // session without that tab moves the app to SessionInfo and stores the change, instead of
    // showing a page no tab leads to.
    rail.app->rail_page = RailPage::Monitoring;
    rail.window.frames();
    EXPECT_EQ(rail.app->rail_page, RailPage::SessionInfo);
    EXPECT_FALSE(rail.window.has("모니터링"));
    EXPECT_TRUE(rail.window.has("세션 정보"));
    EXPECT_FALSE(rail.window.has("SFTP 열기"));
    rail.window.shoot("session-rail-local-info");

    // A stored host's session has both.
    RailWindow host(testing::open_session(vorlinth_domain::Uuid::new_v4()));
    host.app->rail_page = RailPage::SessionInfo;
    host.window.frames();
    EXPECT_TRUE(host.window.has("모니터링"));
    EXPECT_TRUE(host.window.has("SFTP 열기"));
    EXPECT_TRUE(host.window.has("연결 끊기")) << "a connecting session disconnects";
    // The button follows the session's status as of the next frame: a connecting session offers to
    // disconnect, a failed one to connect again.
    host.app->session_registry.sessions[0].status = SessionState::Failed;
    host.window.frames();
    EXPECT_TRUE(host.window.has("다시 연결"));
    host.window.shoot("session-rail-host-info");

    // "SFTP 열기" opens the SFTP screen on the session's host; without a
    // data file that is refused on the status line.
    ASSERT_TRUE(host.window.click("SFTP 열기"));
    // The host is selected even though the opening is then refused, so the selection stays while
    // the SFTP tab does not appear.
    EXPECT_EQ(host.app->selected_host, host.app->session_registry.sessions[0].host_id);
    EXPECT_EQ(host.app->status_message, "SFTP 를 열기 전에 호스트를 고르세요");
    EXPECT_TRUE(host.app->status_is_error);
    EXPECT_FALSE(host.app->sftp_tab_visible);
}

TEST(SessionRailPages, TabsSwitchPagesAndTheSizeButtonsDisableAtTheLimits) {
    RailWindow rail(testing::open_session(std::nullopt));
    ASSERT_TRUE(rail.window.click("표시 설정"));
    EXPECT_EQ(rail.app->rail_page, RailPage::Display);
    // A reference into the app, so a size written here is the one the next frame draws and the
    // buttons change.
    auto& size = rail.app->session_registry.terminal.font_size;
    // Half a point below the limit, so a single click lands exactly on 22 and the larger button
    // has nowhere left to go.
    size = 21.5f;
    rail.window.frames();
    ASSERT_TRUE(rail.window.click("글자 크게"));
    EXPECT_FLOAT_EQ(size, 22);
    rail.window.frames();
    EXPECT_FALSE(rail.enabled("글자 크게"));
    EXPECT_TRUE(rail.enabled("글자 작게"));
    size = 9;
    rail.window.frames();
    EXPECT_FALSE(rail.enabled("글자 작게"));
    EXPECT_TRUE(rail.enabled("글자 크게"));
    rail.window.shoot("session-rail-display");
}

TEST(SessionRailPages, AHostWithAFontEntryEditsOnlyThatEntryAndSavesAtOnce) {
    // Stands for the preferences folder during the test. It comes before the rail, so that saves
    // made by clicks land here and the folder outlasts the app.
    testing::PrefsFolder prefs;
    const auto host = vorlinth_domain::Uuid::new_v4();
    RailWindow rail(testing::open_session(host));
    auto& terminal = rail.app->session_registry.terminal;
    // The entry's size differs from the app's 12.5, so the checks can tell which of the two a
    // click changed: 14 goes to 13.5 and 12.5 stays.
    terminal.host_fonts[host] = {.family = std::nullopt, .size = 14};
    rail.app->rail_page = RailPage::Display;
    rail.window.frames();
    ASSERT_TRUE(rail.window.click("글자 작게"));
    EXPECT_FLOAT_EQ(terminal.host_fonts[host].size, 13.5f);
    EXPECT_FLOAT_EQ(terminal.font_size, 12.5f) << "the app's size stays";
    const auto file = prefs.path() / "ui.json";
    ASSERT_TRUE(std::filesystem::exists(file)) << "written at once";
    // The file is searched for the new size, because a file that merely exists could have been
    // written before the change.
    EXPECT_NE(test_support::read_file(file).find("13.5"), std::string::npos);

    // A host without an entry edits the app's size and gets no entry.
    const auto other = vorlinth_domain::Uuid::new_v4();
    RailWindow plain(testing::open_session(other));
    plain.app->rail_page = RailPage::Display;
    plain.window.frames();
    ASSERT_TRUE(plain.window.click("글자 크게"));
    EXPECT_FLOAT_EQ(plain.app->session_registry.terminal.font_size, 13);
    // Asks with contains, since indexing the map would add the very entry whose absence is
    // checked.
    EXPECT_FALSE(plain.app->session_registry.terminal.host_fonts.contains(other));
}

TEST(SessionRailPages, TheFamilyPickerEditsTheHostsEntryAndSavesItOrElseTheAppsFamily) {
    testing::PrefsFolder prefs;
    const auto host = vorlinth_domain::Uuid::new_v4();
    RailWindow rail(testing::open_session(host));
    auto& terminal = rail.app->session_registry.terminal;
    // The host and the app get different families, so the name on the picker shows which of the
    // two is being edited.
    terminal.host_fonts[host] = {.family = std::string("Mono Test"), .size = 14};
    terminal.font_family = std::string("App Mono");
    rail.app->rail_page = RailPage::Display;
    rail.window.frames();
    ASSERT_TRUE(rail.window.click("Mono Test")) << "the picker shows the host's family";
    // Takes the last node of that name, which is the entry in the list just opened, in case the
    // page has the same word further up.
    ASSERT_TRUE(rail.window.click_last("자동"));
    // Automatic is kept as an empty family, here in the host's entry and further down in the app's
    // own setting.
    EXPECT_FALSE(terminal.host_fonts[host].family) << "automatic for this host";
    EXPECT_EQ(terminal.font_family, std::optional<std::string>("App Mono")) << "the app's family stays";
    const auto file = prefs.path() / "ui.json";
    ASSERT_TRUE(std::filesystem::exists(file)) << "written at once";

    // Without an entry the app's family is edited.
    const auto other = vorlinth_domain::Uuid::new_v4();
    RailWindow plain(testing::open_session(other));
    auto& plain_terminal = plain.app->session_registry.terminal;
    plain_terminal.font_family = std::string("App Mono");
    plain.app->rail_page = RailPage::Display;
    plain.window.frames();
    ASSERT_TRUE(plain.window.click("App Mono"));
    ASSERT_TRUE(plain.window.click_last("자동"));
    EXPECT_FALSE(plain_terminal.font_family);
    EXPECT_FALSE(plain_terminal.host_fonts.contains(other));
}

TEST(SessionRailPages, TheCursorShapeIsTheSharedComboBox) {
    RailWindow rail(testing::open_session(std::nullopt));
    rail.app->rail_page = RailPage::Display;
    auto& cursor = rail.app->session_registry.terminal.cursor;
    rail.window.frames();
    // The order makes the second and third picks differ from the shape set just before, so a click
    // without effect cannot pass for them.
    for (const auto& [label, shape] : {std::pair{"밑줄", vorlinth_desktop_prefs::TermCursorPref::Underline},
                                       std::pair{"막대", vorlinth_desktop_prefs::TermCursorPref::Bar},
                                       std::pair{"블록", vorlinth_desktop_prefs::TermCursorPref::Block}}) {
        SCOPED_TRACE(label);
        // The box is named after its present value, so its name is worked out anew in each round:
        // once Underline is picked, the next round has to look for that label.
        const std::string shown = vorlinth_app_widgets::terminal_cursor_label(cursor);
        const auto* combo = rail.window.node(shown);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->role, ui_toolkit::AccessRole::ComboBox);
        ASSERT_TRUE(rail.window.click(shown));
        ASSERT_TRUE(rail.window.click_last(label));
        EXPECT_EQ(cursor, shape) << "written at once";
    }
}

// The first preset of the catalogue as its card names it.
std::pair<std::string, std::string> rail_first_preset() {
    // Takes the head of the list without a check, so the catalogue has to offer at least one
    // theme.
    const auto* theme = vorlinth_terminal::find_terminal_themes("").front();
    // Tests click the card by this text, so it must match the card's wording exactly: a prefix
    // chosen by the source, a middle dot, then the theme's name. A classic theme named X gives
    // "Classic · X".
    return {theme->id, std::string(theme->source == "classic" ? "Classic" : "VS Code") + " \u00b7 " + theme->name};
}

// The two kinds of choice are kept in different places. A built-in theme is a number in the
// session, where 0 means following the app, and a preset is an id in the app's terminal settings.
// Picking a preset also sets the session back to 0, as otherwise its own choice would go on hiding
// the preset.
TEST(SessionRailTheme, ALocalSessionKeepsABuiltInChoiceAndAPresetBecomesTheAppsTheme) {
    testing::PrefsFolder prefs;
    // Taller than the default 720, at which the display page has to scroll, so that the theme
    // cards can be clicked.
    RailWindow rail(testing::open_session(std::nullopt), 332, 1100);
    rail.app->rail_page = RailPage::Display;
    auto& terminal = rail.app->session_registry.terminal;
    // Points into the registry's list, so no session may be added while it is in use.
    auto& session = rail.app->session_registry.sessions[0];
    const auto [preset_id, preset_label] = rail_first_preset();
    rail.window.frames();
    ASSERT_TRUE(rail.window.has("앱 기본")) << "the first choice follows the app";
    EXPECT_EQ(rail.window.node("앱 기본")->selected, std::optional(true));

    ASSERT_TRUE(rail.window.click("미드나잇"));
    EXPECT_EQ(session.theme_choice, 1);
    EXPECT_FALSE(terminal.theme_catalog_id);
    ASSERT_TRUE(rail.window.click(preset_label));
    EXPECT_EQ(terminal.theme_catalog_id, std::optional(preset_id));
    EXPECT_EQ(session.theme_choice, 0) << "the session follows the app again";
    const auto file = prefs.path() / "ui.json";
    ASSERT_TRUE(std::filesystem::exists(file)) << "written at once";
    EXPECT_NE(test_support::read_file(file).find(preset_id), std::string::npos);

    // A built-in choice now is the session's own: the app's preset stays.
    ASSERT_TRUE(rail.window.click("고대비"));
    // The number changes and the preset's id does not, so going back to the app's default brings
    // the preset into view again.
    EXPECT_EQ(session.theme_choice, 3);
    EXPECT_EQ(terminal.theme_catalog_id, std::optional(preset_id));
    EXPECT_EQ(rail.window.node("고대비")->selected, std::optional(true));
    ASSERT_TRUE(rail.window.click("앱 기본"));
    EXPECT_EQ(session.theme_choice, 0);
    EXPECT_EQ(rail.window.node(preset_label)->selected, std::optional(true)) << "following the app's preset";
    rail.window.shoot("session-rail-display-theme");
}

// For a stored host neither kind of choice touches the app's theme. A built-in one is written to
// the host's record in the vault and removes the host's preset, while a preset is kept in the
// preferences under the host's id.
TEST(SessionRailTheme, AStoredHostTakesABuiltInChoiceIntoItsRecordAndAPresetIntoThePreferences) {
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-rail-theme"};
    // Opens the vault file anew at each call, so a later check reads what was written to disk and
    // not what the app holds in memory.
    const auto service = [&] { return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json"); };
    const auto host = service().create_host_in_default_vault("web", "web.example", 22, "ops", std::nullopt)->id;
    auto app = testing::make_desktop_app(service());
    // Brings the host just created into the app's view before the rail is first drawn.
    app->refresh_vault_view();
    // Gives the host a preset entry beforehand, so that its removal by the built-in choice can be
    // seen. Its id need not exist in the catalogue.
    app->session_registry.terminal.host_theme_catalogs[host] = "no-such-theme";
    RailWindow rail(testing::open_session(host), 332, 1100, std::move(app));
    rail.app->rail_page = RailPage::Display;
    auto& terminal = rail.app->session_registry.terminal;
    auto& session = rail.app->session_registry.sessions[0];
    const auto [preset_id, preset_label] = rail_first_preset();
    rail.window.frames();

    ASSERT_TRUE(rail.window.click("밝게"));
    EXPECT_EQ(session.theme_choice, 2);
    EXPECT_FALSE(terminal.host_theme_catalogs.contains(host)) << "the host's catalogue theme is dropped";
    const auto stored = service().find_host_by_reference(host.hyphenated());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->terminal_theme, vorlinth_domain::HostTerminalTheme::Light);
    // Besides the theme itself, the record has to stop inheriting, or the host would go on
    // following the default.
    EXPECT_FALSE(stored->inherit_terminal_theme);
    const auto file = prefs.path() / "ui.json";
    ASSERT_TRUE(std::filesystem::exists(file));

    ASSERT_TRUE(rail.window.click(preset_label));
    // Stops the test here if the entry is missing, since at() below would throw.
    ASSERT_TRUE(terminal.host_theme_catalogs.contains(host));
    EXPECT_EQ(terminal.host_theme_catalogs.at(host), preset_id);
    EXPECT_FALSE(terminal.theme_catalog_id) << "the app's theme is not touched";
    EXPECT_NE(test_support::read_file(file).find(preset_id), std::string::npos) << "written at once";
    rail.app->shutdown();
}

// Draws the page in both palettes and at two heights, four pictures in all, and checks in each
// that the heading and the selected card name the same theme.
TEST(SessionRailTheme, TheDisplayPageLightAndDarkTallAndScrolled) {
    for (const bool dark : {false, true}) {
        for (const float height : {1000.0f, 720.0f}) {
            RailWindow rail(testing::open_session(vorlinth_domain::Uuid::new_v4()), 332, height);
            auto style = ui_toolkit::style(rail.window.app->context());
            style.visuals = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
            ui_toolkit::set_style(rail.window.app->context(), style);
            rail.app->theme = dark ? vorlinth_desktop_prefs::ThemeMode::Dark : vorlinth_desktop_prefs::ThemeMode::Light;
            rail.app->rail_page = RailPage::Display;
            rail.app->session_registry.sessions[0].theme_choice = 1;
            rail.window.frames();
            EXPECT_TRUE(rail.window.has("터미널 테마: 미드나잇"));
            EXPECT_EQ(rail.window.node("미드나잇")->selected, std::optional(true));
            // The name follows the palette and the height: dark at 720 ends in "-dark-scrolled",
            // light at 1000 in "-light-tall".
            rail.window.shoot(std::string("session-rail-display-") + (dark ? "dark" : "light") +
                              (height > 900 ? "-tall" : "-scrolled"));
        }
    }
}

TEST(SessionRailSnippets, CtrlCReachesEveryTargetAndEachGoesBackToTheLiveScreen) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto first = testing::live_session();
    auto second = testing::live_session();
    // The blank lines fill the scrollback, without which there would be nothing to scroll up to by
    // 5.
    first.session.screen.feed(std::string(200, '\n'));
    first.session.screen.set_scroll_offset(5);
    // Only the session moves into the app. The test keeps the other ends, from which it reads what
    // was typed.
    app->session_registry.sessions.push_back(std::move(first.session));
    app->session_registry.sessions.push_back(std::move(second.session));
    app->snippet_targets.all_terminals = true;
    type_into_target_terminals(*app, std::string(1, '\x03'));
    EXPECT_EQ(testing::typed_into(first.ends), "\x03");
    EXPECT_EQ(testing::typed_into(second.ends), "\x03");
    EXPECT_EQ(app->session_registry.sessions[0].screen.scroll_offset(), 0u);
    EXPECT_FALSE(app->status_message.has_value());

    // While a confirmation waits nothing is typed.
    app->pending_paste = dialogs::PendingPaste{.text = "a\nb"};
    // All terminals are still the target, so only the waiting confirmation can hold this text
    // back.
    type_into_target_terminals(*app, "ls\r");
    // Reading takes the typed text out: the Ctrl+C read above does not come back, and an empty
    // result means nothing new arrived.
    EXPECT_EQ(testing::typed_into(first.ends), "");
}

TEST(SessionRailSnippets, ARefusingFirstTargetDoesNotStopTheSecond) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto refusing = testing::live_session();
    auto accepting = testing::live_session();
    app->session_registry.sessions.push_back(std::move(refusing.session));
    app->session_registry.sessions.push_back(std::move(accepting.session));
    // Dropping the ends makes typing into the first session fail while its status still says
    // connected, so it is picked as a target and refuses only when written to.
    refusing.ends.reset();
    // The refusing session comes first, so the second gets its text only if the loop goes on after
    // an error. A list that is not empty is used even without explicit_mode.
    app->snippet_targets.explicit_targets = {app->session_registry.sessions[0].session_id,
                                             app->session_registry.sessions[1].session_id};
    type_into_target_terminals(*app, "uptime\r");
    EXPECT_EQ(testing::typed_into(accepting.ends), "uptime\r");
    // The later success must not wipe out the first target's error.
    ASSERT_TRUE(app->status_message.has_value());
    EXPECT_TRUE(app->status_is_error);
}

TEST(SessionRailSnippets, TargetsAreConnectedSessionsWithAHandleOnly) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto live = testing::live_session();
    auto ended = testing::live_session();
    // This session still has its handle, so its status alone has to rule it out.
    ended.session.status = SessionState::Closed;
    app->session_registry.sessions.push_back(std::move(live.session));
    app->session_registry.sessions.push_back(std::move(ended.session));
    const auto& sessions = app->session_registry.sessions;
    SnippetTargetState targets;
    EXPECT_TRUE(snippet_target_sessions(targets, sessions).empty()) << "no current terminal";
    targets.current = sessions[1].session_id;
    EXPECT_TRUE(snippet_target_sessions(targets, sessions).empty()) << "the current one is closed";
    targets.current = sessions[0].session_id;
    EXPECT_EQ(snippet_target_sessions(targets, sessions), std::vector{sessions[0].session_id});
    // In this mode an empty list means no target at all, although the current terminal is
    // connected and would otherwise be used.
    targets.explicit_mode = true;
    EXPECT_TRUE(snippet_target_sessions(targets, sessions).empty()) << "an empty explicit list in its mode";
    // All terminals outranks the explicit mode set above, but the closed session is still left
    // out.
    targets.all_terminals = true;
    EXPECT_EQ(snippet_target_sessions(targets, sessions), std::vector{sessions[0].session_id});
}

TEST(SessionRailSnippets, ACardToggledTwiceRestoresItsStateAndWritesThePreferencesBothTimes) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    // An entry that is already there shows that a toggle changes its own id and leaves the others
    // alone.
    app->session_registry.terminal.snippet_expanded = {"kept"};
    const auto file = prefs.path() / "ui.json";
    run_snippet_action(*app, false, 0, snippet_card::ToggleExpanded{"abc"});
    EXPECT_EQ(app->session_registry.terminal.snippet_expanded, (std::set<std::string>{"abc", "kept"}));
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(test_support::read_file(file).find("abc"), std::string::npos);
    run_snippet_action(*app, false, 0, snippet_card::ToggleExpanded{"abc"});
    EXPECT_EQ(app->session_registry.terminal.snippet_expanded, (std::set<std::string>{"kept"}));
    // The first toggle left the id in the file, so its absence now shows that the second one wrote
    // the file too.
    EXPECT_EQ(test_support::read_file(file).find("abc"), std::string::npos);
}

TEST(SessionRailSnippets, FromTheRailTheRailSessionBecomesTheCurrentTarget) {
    auto app = testing::make_desktop_app(std::string("no data file"));
    auto first = testing::live_session();
    auto second = testing::live_session();
    app->session_registry.sessions.push_back(std::move(first.session));
    app->session_registry.sessions.push_back(std::move(second.session));
    // No target was set before: the flag and the index 1 make the rail's second session the
    // current one, and the text goes there alone.
    run_snippet_action(*app, true, 1, snippet_card::TypeText{"whoami\r"});
    EXPECT_EQ(testing::typed_into(first.ends), "");
    EXPECT_EQ(testing::typed_into(second.ends), "whoami\r");
    // The editor's actions ask the library's snippet editor, which the
    // frame opens after the rail.
    const auto gone = vorlinth_domain::Uuid::new_v4();
    // Nothing is looked up at this point, so an id without a stored snippet is queued like any
    // other.
    run_snippet_action(*app, true, 0, snippet_card::EditSnippet{gone});
    run_snippet_action(*app, true, 0, snippet_card::NewFromTexts{{"n", "d", "echo hi"}});
    // The whole queue is compared, which also shows that the order is kept and that typing text
    // above queued nothing.
    EXPECT_EQ(app->queued_app_commands,
              (std::vector<QueuedAppCommand>{
                  {.command = AppCommand::EditSnippet, .subject = gone},
                  {.command = AppCommand::NewSnippet, .subject = SnippetTexts{"n", "d", "echo hi"}}}));
}

}  // namespace
}  // namespace vorlinth_desktop
