// The command palette's entries by state, and picks run in a headless
// window.
#include "vorlinth_desktop/menus/command_palette_entries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frame_window.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::CheckMark;

// Looks for an exact title and returns the first match, or null when none is listed. The pointer
// goes into the caller's vector, so it is no longer valid once that vector is reassigned; the
// tests that rebuild their list look the entry up again.
const AppPaletteItem* palette_entry(const std::vector<AppPaletteItem>& items, std::string_view title) {
    const auto at = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.title == title; });
    return at == items.end() ? nullptr : &*at;
}

TEST(CommandPaletteEntries, TheFullListInItsOrderWithCommandsAndArguments) {
    testing::FrameWindow w;
    const auto items = command_palette_entries(*w.app);
    // Each pair is an entry's command number and its argument, in the order listed. The argument
    // tells apart entries that share a command: 5 comes with 0 to 8, and 6 with 1 to 4.
    // Renumbering AppCommand breaks this table even if the palette looks the same.
    const std::vector<std::pair<int, int>> expected{
        {0, 0},  {1, 0},  {2, 0},  {3, 0},  {4, 0},  {5, 0},  {5, 1},  {5, 2},  {5, 3},  {5, 4},  {5, 5},  {5, 6},
        {5, 7},  {5, 8},  {8, 0},  {7, 0},  {6, 1},  {6, 2},  {6, 3},  {6, 4},  {9, 0},  {10, 0}, {11, 0}, {12, 0},
        {13, 0}, {14, 0}, {16, 0}, {18, 0}, {19, 0}, {20, 0}, {15, 0}, {17, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}};
    std::vector<std::pair<int, int>> got;
    for (const auto& item : items)
        got.emplace_back(static_cast<int>(item.command.command), item.command.value);
    EXPECT_EQ(got, expected);

    // Ends the test on a wrong count, because items[35] is read below and the comparison above
    // lets the test go on. The indexes follow the table: items[14] is {8, 0} and items[25] is {14,
    // 0}.
    ASSERT_EQ(items.size(), 36u);
    EXPECT_EQ(items[0].title, "새 호스트");
    EXPECT_EQ(items[0].shortcut, "Ctrl+N");
    EXPECT_EQ(items[0].icon, std::to_underlying(vorlinth_app_widgets::AppIcon::Plus));
    EXPECT_EQ(items[0].check, CheckMark::Absent);
    EXPECT_EQ(items[13].title, "클라우드");
    EXPECT_EQ(items[13].keywords, "vault section");
    EXPECT_EQ(items[14].title, "SFTP");
    EXPECT_EQ(items[25].icon, std::to_underlying(vorlinth_app_widgets::AppIcon::None));
    EXPECT_EQ(items[35].title, "끝내기");
    EXPECT_EQ(items[35].shortcut, "Ctrl+Q");
    for (const auto& item : items)
        EXPECT_TRUE(item.subtitle.empty()) << item.title;
}

TEST(CommandPaletteEntries, CloseTabIsEnabledOnlyOnTabsItCloses) {
    testing::FrameWindow w;
    struct Case {
        DesktopTab tab;
        bool enabled;
    };
    for (const auto& [tab, enabled] : {Case{{DesktopTab::Vaults{}}, false}, Case{{DesktopTab::Workspace{}}, false},
                                       Case{{DesktopTab::HostMonitor{vorlinth_domain::Uuid::new_v4()}}, false},
                                       Case{{DesktopTab::Sftp{}}, true}, Case{{DesktopTab::Serial{}}, true},
                                       Case{{DesktopTab::Session{0}}, true}, Case{{DesktopTab::NewTab{}}, true}}) {
        w.app->current_tab = tab;
        // An entry's enabled state is fixed when the list is built, so the list is built again for
        // each tab. On a tab that cannot be closed the entry must still be listed, only disabled.
        const auto items = command_palette_entries(*w.app);
        const auto* close = palette_entry(items, "탭 닫기");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->enabled, enabled) << tab.value.index();
    }
}

TEST(CommandPaletteEntries, ANewRuleNeedsAHostAndNoticesNeedAnnouncements) {
    testing::FrameWindow w;
    auto items = command_palette_entries(*w.app);
    ASSERT_NE(palette_entry(items, "새 규칙"), nullptr) << "listed without hosts";
    EXPECT_FALSE(palette_entry(items, "새 규칙")->enabled);
    ASSERT_NE(palette_entry(items, "공지사항 보기"), nullptr);

    w.app->vault_view.hosts.emplace_back();
    w.app->update_settings.announcements = false;
    items = command_palette_entries(*w.app);
    EXPECT_TRUE(palette_entry(items, "새 규칙")->enabled);
    EXPECT_EQ(palette_entry(items, "공지사항 보기"), nullptr);
    // Turning announcements off removes an entry, 36 - 1 = 35, while adding a host only enables
    // one that was listed before.
    EXPECT_EQ(items.size(), 35u);
    EXPECT_TRUE(std::none_of(items.begin(), items.end(),
                             [](const auto& item) { return item.command.command == AppCommand::Notices; }));
}

TEST(CommandPaletteEntries, TogglesShowTheirStateAndTheLockChordIsShownAsTyped) {
    testing::FrameWindow w;
    w.app->drawer_open = false;
    w.app->sidebar_collapsed = true;
    w.app->sidebar_overlay_open = false;
    w.app->update_settings.auto_check = true;
    // The uneven spaces and the capital L are deliberate input: the entry must show this text
    // unchanged, not a tidied form of it.
    w.app->session_registry.terminal.lock_shortcut = "ctrl + alt+L";
    auto items = command_palette_entries(*w.app);
    EXPECT_EQ(palette_entry(items, "상세 드로어")->check, CheckMark::Clear);
    EXPECT_EQ(palette_entry(items, "사이드바")->check, CheckMark::Clear);
    EXPECT_EQ(palette_entry(items, "자동 업데이트 확인 켜기/끄기 (하루 한 번)")->check, CheckMark::Marked);
    EXPECT_EQ(palette_entry(items, "지금 잠금")->shortcut, "ctrl + alt+L");

    w.app->drawer_open = true;
    // sidebar_collapsed is still true, so the mark can come only from the overlay. Collapsed with
    // the overlay closed gave Clear above.
    w.app->sidebar_overlay_open = true;
    w.app->update_settings.auto_check = false;
    items = command_palette_entries(*w.app);
    EXPECT_EQ(palette_entry(items, "상세 드로어")->check, CheckMark::Marked);
    EXPECT_EQ(palette_entry(items, "사이드바")->check, CheckMark::Marked) << "its overlay shows it";
    EXPECT_EQ(palette_entry(items, "자동 업데이트 확인 켜기/끄기 (하루 한 번)")->check, CheckMark::Clear);
}

// Opens the palette, types the query and presses Enter.
void pick_in_palette(testing::FrameWindow& w, std::string query) {
    w.app->palette_open = true;
    w.frame();
    ASSERT_TRUE(w.app->palette_state.open);
    // The query goes straight into the palette's state once the first frame has opened it, without
    // key events. The next frame draws the palette with that query before Enter picks from it.
    w.app->palette_state.query = std::move(query);
    w.frame();
    w.press(ui_toolkit::Key::Enter);
}

TEST(CommandPaletteEntries, PickingSwitchThemeCyclesLightAndDarkAndClosesThePalette) {
    testing::FrameWindow w;
    // Set explicitly, so the first pick has to change Dark to Light and the second has to change
    // it back, whatever theme a new app starts with.
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frame();
    pick_in_palette(w, "테마 전환");
    EXPECT_EQ(w.app->theme, vorlinth_desktop_prefs::ThemeMode::Light);
    EXPECT_FALSE(w.app->palette_open) << "a pick closes the palette";
    w.frame();
    pick_in_palette(w, "theme dark");
    EXPECT_EQ(w.app->theme, vorlinth_desktop_prefs::ThemeMode::Dark);
}

TEST(CommandPaletteEntries, APaletteThatIsOpenDrawsAndEscapeClosesIt) {
    testing::FrameWindow w;
    w.app->palette_open = true;
    for (int i = 0; i < 20; ++i)
        w.frame();
    testing::keep_screenshot(w.presented(), "command-palette");
    w.press(ui_toolkit::Key::Escape);
    EXPECT_FALSE(w.app->palette_open);
    // palette_open belongs to the app and palette_state.open to the palette itself, which follows
    // it after a frame. Escape has to clear both.
    EXPECT_FALSE(w.app->palette_state.open);
}

TEST(CommandPaletteEntries, ADisabledEntryIsNotRun) {
    testing::FrameWindow w;
    const auto section = w.app->vault_section;
    // A new window has no hosts, so this entry is listed but disabled. Enter on it must leave both
    // the section and the forward editor as they were.
    pick_in_palette(w, "새 규칙");
    EXPECT_EQ(w.app->vault_section, section);
    EXPECT_FALSE(w.app->editors.forward.open);
}

}  // namespace
}  // namespace vorlinth_desktop
