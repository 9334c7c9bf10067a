// Which side panels the main window shows at which width, and how wide.
#include "vorlinth_desktop/shell/shell_layout.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"

namespace vorlinth_desktop {
namespace {

// The starting input for vaults-page cases: a store is available and the remaining fields keep
// their defaults, so a test sets only the field it is about.
ShellLayoutInput shell_vaults(float width) {
    return {.content_width = width, .on_vaults = true, .store_available = true};
}

// The rows sit on both sides of the two limits: 1100 is still Wide and 1099 is Medium, 860 is
// still Medium and 859 is Narrow. A collapsed sidebar turns into the rail even at 1400, and
// without a store or off the vaults page the panel width is 0.
TEST(ShellLayout, WidthClassesAndTheSidebarForm) {
    struct Case {
        float width;
        bool on_vaults;
        bool store;
        bool collapsed;
        WidthClass expected_class;
        SidebarForm form;
        float panel;
    };
    const Case cases[] = {
        {1100, true, true, false, WidthClass::Wide, SidebarForm::Full, 201},
        {1099, true, true, false, WidthClass::Medium, SidebarForm::Rail, 53},
        {860, true, true, false, WidthClass::Medium, SidebarForm::Rail, 53},
        {859, true, true, false, WidthClass::Narrow, SidebarForm::Rail, 53},
        {1400, true, true, true, WidthClass::Wide, SidebarForm::Rail, 53},
        {1400, true, false, false, WidthClass::Wide, SidebarForm::None, 0},  // no store: no side panels
        {1400, false, true, false, WidthClass::Wide, SidebarForm::None, 0},
    };
    for (const Case& c : cases) {
        // sidebar_w is left at its default, which gives the full panel of 201: 200 for the sidebar
        // and 1 for the divider's line.
        ShellLayoutInput in{.content_width = c.width,
                            .on_vaults = c.on_vaults,
                            .store_available = c.store,
                            .sidebar_collapsed = c.collapsed};
        const ShellLayout l = plan_shell(in);
        EXPECT_EQ(l.width, c.expected_class) << c.width;
        EXPECT_EQ(l.sidebar, c.form) << c.width << " vaults " << c.on_vaults << " store " << c.store;
        EXPECT_EQ(l.sidebar_panel, c.panel) << c.width;
    }
}

TEST(ShellLayout, SidebarDividerClampsAndFallsBack) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The stored width is held to 150..320 and the line adds 1: 100 gives 151, 900 gives 321, and
    // 250 passes through as 251. NaN has to be caught separately, since its comparisons are all
    // false and a plain clamp would let it through; it falls back to 200.
    for (auto [stored, panel] : {std::pair{100.0f, 151.0f}, {900.0f, 321.0f}, {nan, 201.0f}, {250.0f, 251.0f}}) {
        ShellLayoutInput in = shell_vaults(1280);
        in.sidebar_w = stored;
        EXPECT_EQ(plan_shell(in).sidebar_panel, panel) << stored;
    }
    // The overlay has a different limit from the docked panel: it may pass 320 and is bounded by
    // the window instead, so 900 becomes 700 - 48 = 652. No divider line is added, hence 200 and
    // not 201 for NaN.
    ShellLayoutInput narrow = shell_vaults(700);
    narrow.sidebar_w = nan;
    EXPECT_EQ(plan_shell(narrow).sidebar_overlay_width, 200);
    narrow.sidebar_w = 900;
    EXPECT_EQ(plan_shell(narrow).sidebar_overlay_width, 652);  // W - 48
}

TEST(ShellLayout, AuxiliaryPanelDocksOnlyWithRoom) {
    // Off the vaults page there is no sidebar to subtract, so at 900 the panel takes its full 561
    // and leaves 339 for the content.
    ShellLayoutInput session{
        .content_width = 900, .store_available = true, .aux = AuxKind::SessionRail, .drawer_open = true};
    session.aux_w = 560;
    ShellLayout l = plan_shell(session);
    EXPECT_TRUE(l.aux_docked);
    EXPECT_EQ(l.aux_panel, 561);  // the maximum and the divider's line
    // A stored width above 560 is cut to 560 even when the window has plenty of room.
    session.aux_w = 999;
    session.content_width = 1600;
    EXPECT_EQ(plan_shell(session).aux_panel, 561);
    session.content_width = 859;  // narrow: only the overlay
    l = plan_shell(session);
    EXPECT_FALSE(l.aux_docked);
    EXPECT_TRUE(l.aux_overlay_form);
    // A closed drawer is not docked at any room; 1600 rules out the width as the reason.
    session.drawer_open = false;
    session.content_width = 1600;
    EXPECT_FALSE(plan_shell(session).aux_docked);

    // On the vaults page a medium window counts as narrow.
    ShellLayoutInput drawer = shell_vaults(1000);
    // 1000 is Medium, yet the host drawer takes the overlay form here, while the session rail
    // above docked at 900. The page decides, not the width class alone.
    drawer.aux = AuxKind::HostDrawer;
    drawer.drawer_open = true;
    l = plan_shell(drawer);
    EXPECT_FALSE(l.aux_docked);
    EXPECT_TRUE(l.aux_overlay_form);
    drawer.content_width = 1100;
    // The widest sidebar, 321 with its line, leaves the least room beside it. The default drawer
    // width comes out as 360 and the line, and 1100 - 321 - 361 still leaves 418 for the content.
    drawer.sidebar_w = 320;
    l = plan_shell(drawer);
    EXPECT_TRUE(l.aux_docked);
    EXPECT_EQ(l.aux_panel, 361);
    // The content keeps its room: 1100 - 321 - 281 leaves 498 of the 560.
    drawer.aux_w = 560;
    // The sum above gives the drawer 498, and its line makes 499. The content is left with 1100 -
    // 321 - 499 = 280.
    EXPECT_EQ(plan_shell(drawer).aux_panel, 499);
    // No store, no drawer.
    drawer.store_available = false;
    EXPECT_FALSE(plan_shell(drawer).aux_docked);
}

// An open overlay is closed once the layout no longer uses that form. At 1000 the two pages
// differ: on the vaults page both flags survive, while elsewhere the auxiliary one closes because
// that panel can dock at this width.
TEST(ShellLayout, OverlaysCloseWhenTheWindowGrows) {
    struct Case {
        float width;
        bool on_vaults;
        bool sidebar_open;
        bool aux_open;
    };
    const Case cases[] = {
        {1100, true, false, false},
        {1000, true, true, true},
        {1000, false, true, false},
        {800, false, true, true},
    };
    for (const Case& c : cases) {
        // settle_overlays writes to these flags, so both start open again for each row; a flag
        // left closed by one row would hide what the next one does.
        bool sidebar = true;
        bool aux = true;
        ShellLayoutInput in{.content_width = c.width, .on_vaults = c.on_vaults, .store_available = true};
        settle_overlays(plan_shell(in), c.on_vaults, sidebar, aux);
        EXPECT_EQ(sidebar, c.sidebar_open) << c.width << " vaults " << c.on_vaults;
        EXPECT_EQ(aux, c.aux_open) << c.width << " vaults " << c.on_vaults;
    }
}

// An index past the end moves to the last session, so 4 of 2 becomes 1. With no sessions left
// there is nothing to point at and the tab becomes Vaults. An index that is still valid stays as
// it is.
TEST(ShellLayout, SessionTabPastTheLastSession) {
    DesktopTab tab{DesktopTab::Session{4}};
    settle_session_tab(tab, 2);
    // This has to stop the test on failure, because std::get throws when the variant holds another
    // alternative.
    ASSERT_TRUE(tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(tab.value).index, 1u);
    settle_session_tab(tab, 0);
    EXPECT_TRUE(tab.is<DesktopTab::Vaults>());
    DesktopTab kept{DesktopTab::Session{1}};
    settle_session_tab(kept, 2);
    EXPECT_EQ(std::get<DesktopTab::Session>(kept.value).index, 1u);
}

// The section counts only on the vaults page. The other rows pair a tab with a section that would
// give the opposite margin there: Workspace with Keychain still gets 0, and NewTab with Hosts
// still gets 14. Only a session tab asks for the terminal fill.
TEST(ShellLayout, CentralMarginByPage) {
    struct Case {
        DesktopTab tab;
        VaultSection section;
        bool store;
        float margin;
        bool terminal_fill;
    };
    const Case cases[] = {
        {{DesktopTab::Session{0}}, VaultSection::Hosts, true, 0, true},
        {{DesktopTab::Vaults{}}, VaultSection::Keychain, true, 14, false},
        {{DesktopTab::Vaults{}}, VaultSection::Hosts, true, 0, false},
        {{DesktopTab::Vaults{}}, VaultSection::Monitoring, false, 14, false},
        {{DesktopTab::Workspace{}}, VaultSection::Keychain, true, 0, false},
        {{DesktopTab::Sftp{}}, VaultSection::Hosts, false, 14, false},
        {{DesktopTab::NewTab{}}, VaultSection::Hosts, true, 14, false},
    };
    for (const Case& c : cases) {
        const CentralLook look = central_look(c.tab, c.section, c.store);
        EXPECT_EQ(look.margin, c.margin) << c.tab.value.index() << " section " << static_cast<int>(c.section);
        EXPECT_EQ(look.terminal_fill, c.terminal_fill) << c.tab.value.index();
    }
}

}  // namespace
}  // namespace vorlinth_desktop

namespace vorlinth_desktop {
namespace {

TEST(ShellOverlays, EscapeClosesBothAndStopsThere) {
    struct Case {
        bool sidebar;
        bool aux;
        ui_toolkit::Modifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {true, false, {}, true},
        {false, true, {}, true},
        {true, true, {}, true},
        {false, false, {}, false},  // nothing open: the page gets the key
        {true, true, ui_toolkit::Modifiers::with_shift(), false},
    };
    // A new harness for each row keeps a key that no one took from reaching the next row.
    for (const Case& c : cases) {
        ui_toolkit::testing::Harness h;
        bool sidebar = c.sidebar;
        bool aux = c.aux;
        bool page_saw_escape = false;
        h.key(ui_toolkit::Key::Escape, c.modifiers);
        h.frame([&](ui_toolkit::Ui& ui) {
            // The order matters: the overlays get the key first and the page asks for it
            // afterwards in the same frame. The second consume_key succeeds only if the first call
            // left the key alone.
            close_overlays_on_escape(ui, sidebar, aux);
            page_saw_escape = ui.consume_key(c.modifiers, ui_toolkit::Key::Escape);
        });
        const bool was_open = c.sidebar || c.aux;
        // was_open is needed for the row with nothing open: both flags are false there from the
        // start, which would otherwise look like closing.
        EXPECT_EQ(!sidebar && !aux && was_open, c.closes) << c.sidebar << c.aux;
        EXPECT_EQ(page_saw_escape, !c.closes) << c.sidebar << c.aux;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
