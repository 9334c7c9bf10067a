// What the central area shows for a tab and section, when the terminal
// split is drawn, its divider's limits and the serial font steps.
#include "vorlinth_desktop/shell/content_route.hpp"

#include <gtest/gtest.h>

#include <set>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"

namespace vorlinth_desktop {
namespace {

// The tab decides first, and the section matters only under the Vaults tab. Four sections share
// the VaultLibrary page, while the others each have their own. The store error comes before both,
// which is why each case is routed a second time with the flag set.
TEST(ContentRoute, TabAndSectionTable) {
    struct Case {
        DesktopTab tab;
        VaultSection section;
        ContentPage page;
    };
    const Case cases[] = {
        {{DesktopTab::Workspace{}}, VaultSection::Hosts, ContentPage::WorkspaceSettings},
        {{DesktopTab::HostMonitor{}}, VaultSection::Hosts, ContentPage::HostMonitor},
        {{DesktopTab::Sftp{}}, VaultSection::Hosts, ContentPage::Sftp},
        {{DesktopTab::Serial{}}, VaultSection::Hosts, ContentPage::Serial},
        {{DesktopTab::Session{3}}, VaultSection::Hosts, ContentPage::Session},
        {{DesktopTab::NewTab{}}, VaultSection::Hosts, ContentPage::NewTab},
        {{DesktopTab::Vaults{}}, VaultSection::Hosts, ContentPage::Hosts},
        {{DesktopTab::Vaults{}}, VaultSection::Keychain, ContentPage::VaultLibrary},
        {{DesktopTab::Vaults{}}, VaultSection::PortForwarding, ContentPage::VaultLibrary},
        {{DesktopTab::Vaults{}}, VaultSection::Snippets, ContentPage::VaultLibrary},
        {{DesktopTab::Vaults{}}, VaultSection::KnownHosts, ContentPage::VaultLibrary},
        {{DesktopTab::Vaults{}}, VaultSection::Logs, ContentPage::SessionLogs},
        {{DesktopTab::Vaults{}}, VaultSection::Monitoring, ContentPage::Fleet},
        {{DesktopTab::Vaults{}}, VaultSection::Triggers, ContentPage::Triggers},
        {{DesktopTab::Vaults{}}, VaultSection::Cloud, ContentPage::Cloud},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(route_page(false, c.tab, c.section), c.page) << c.tab.value.index();
        // An unusable data file hides every page, the workspace's too.
        EXPECT_EQ(route_page(true, c.tab, c.section), ContentPage::StoreError);
    }
    // The nine sections in order, each once.
    std::set<VaultSection> seen;
    // Each row stands at the index equal to its section's enum value, so a new section must take
    // the same place in the enum and in the table.
    for (std::size_t i = 0; i < kVaultSectionRows.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(kVaultSectionRows[i].section), i);
        seen.insert(kVaultSectionRows[i].section);
    }
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(kVaultSectionRows[7].label, "이벤트 트리거");
}

// The split is drawn only when it is active, its two sides are different sessions, both indices
// lie below the session count, and the current session is one of the two. With a single session
// left, right = 1 is out of range and the split is hidden.
TEST(ContentRoute, WhenTheTerminalSplitIsDrawn) {
    const TerminalSplit split{.active = true, .left = 0, .right = 1};
    struct Case {
        TerminalSplit split;
        std::size_t current;
        std::size_t sessions;
        bool shown;
    };
    const Case cases[] = {
        {split, 0, 3, true},
        {split, 1, 3, true},
        {split, 2, 3, false},                                    // another session current
        {split, 0, 1, false},                                    // the right one is gone
        {{.active = true, .left = 1, .right = 1}, 1, 3, false},  // one session twice
        {{.active = false, .left = 0, .right = 1}, 0, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shows_terminal_split(c.split, c.current, c.sessions), c.shown)
            << c.split.left << "/" << c.split.right << " current " << c.current << " of " << c.sessions;

    // A copy, because the check switches the split off in place. Session 2 is on neither side, so
    // its answer changes nothing; session 1 is the right side, so its answer ends the split.
    TerminalSplit detached = split;
    check_terminal_split(detached, 3, [](std::size_t i) { return i == 2; });
    EXPECT_TRUE(detached.active);
    check_terminal_split(detached, 3, [](std::size_t i) { return i == 1; });
    EXPECT_FALSE(detached.active);
    // An index past the list is not asked about.
    TerminalSplit stale{.active = true, .left = 0, .right = 7};
    // The callback would answer yes for 7, so the split staying active shows that this answer was
    // never acted on.
    check_terminal_split(stale, 2, [](std::size_t i) { return i == 7; });
    EXPECT_TRUE(stale.active);
}

TEST(ContentRoute, SplitDividerLimits) {
    const auto splitter = terminal_split_splitter();
    // The divider takes one point of the width, so 1601 leaves 1600 for the two panes.
    const ui_toolkit::Rect wide{{0, 0}, {1601, 400}};
    // A quarter and three quarters of 1600.
    EXPECT_EQ(splitter.position(1601, 0.1f), 400);
    // The fraction is held between 0.25 and 0.75, so 0.9 gives 0.75 * 1600 = 1200.
    EXPECT_EQ(splitter.position(1601, 0.9f), 1200);
    // 700 points: the panes keep 280 each.
    EXPECT_EQ(splitter.position(701, 0.25f), 280);
    // 0.75 * 700 would be 525, leaving 175 for the right pane, so the divider stops at 700 - 280 =
    // 420.
    EXPECT_EQ(splitter.position(701, 0.75f), 420);
    // Too narrow for both: the middle.
    EXPECT_EQ(splitter.position(401, 0.3f), 200);
    // The pointer at 5 is far left of the limit, and the value returned is already held to 0.25
    // rather than left for the caller to correct.
    EXPECT_EQ(*splitter.value_from_pointer(wide, 5), 0.25f);

    ui_toolkit::testing::Harness h;
    const auto panel = terminal_split_panel();
    h.frame([&](ui_toolkit::Ui& ui) {
        // A stored value that is not a number falls back to the middle, while one that is merely
        // out of range is moved to the nearest limit.
        EXPECT_EQ(panel.stored_width(ui, std::numeric_limits<float>::quiet_NaN()), 0.5f);
        EXPECT_EQ(panel.stored_width(ui, 0.9f), 0.75f);
    });
}

// A step is half a point, and the result is held between 9 and 22: 21.5 + 2 * 0.5 = 22.5 becomes
// 22, and 9 - 1.5 stays at 9. Within the limits, 13 - 2 * 0.5 gives 12.
TEST(ContentRoute, SerialFontSteps) {
    struct Case {
        float size;
        int steps;
        float expected;
    };
    for (const Case& c : {Case{21.5f, 2, 22}, Case{9, -3, 9}, Case{13, 1, 13.5f}, Case{13, -2, 12}})
        EXPECT_EQ(serial_font_size(c.size, c.steps), c.expected) << c.size << " by " << c.steps;
}

}  // namespace
}  // namespace vorlinth_desktop
