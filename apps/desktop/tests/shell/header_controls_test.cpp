// The title bar's right-hand group as a person uses it: the connect button
// that reads the host search as user@host:port, the search field's limits
// and Escape, and the theme button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../libs/ui-toolkit/tests/fake_text.hpp"
#include "app_state_fixture.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/shell/title_bar.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessNode;
using ui_toolkit::AccessRole;

// The group in a title bar row of a window `width` points wide, the brand
// and menu ending at `left`.
struct HeaderBench {
    // Members are built from the top down and destroyed in reverse, so the preferences folder is
    // there before the app is made and outlives it.
    testing::PrefsFolder prefs;
    ui_toolkit::testing::Harness h;
    // Made from a message instead of an opened data file, so a test that needs a stored host puts
    // it into vault_view itself.
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    TitleBarRequests requests{};
    // Holds the last frame only. Pointers from node() and field() lead into its access list, so
    // they must not be used after the next frame().
    ui_toolkit::FrameOutput out{};
    float left = 300;

    explicit HeaderBench(float width = 1280, bool dark = false) {
        h.viewport.inner_size = {width, 800};
        // The style has to be set before the first frame, because that frame is already painted in
        // it. Drawing once here lets a test look up nodes right after construction.
        kestrune_ui_kit::apply_theme_style(h.ctx, 1, dark);
        frame();
    }
    void frame() {
        // Cleared for each frame, so requests from an earlier frame do not pile up.
        requests = {};
        const float w = h.viewport.inner_size.x;
        out = h.frame([&](ui_toolkit::Ui& ui) {
            // The row runs from 14 points inside the left edge to 14 inside the right and is 34
            // points high; `left` tells the controls where the brand and menu stop.
            title_bar_controls(ui, *app, requests, {{14, 8}, {w - 14, 42}}, left);
        });
    }
    const AccessNode* node(AccessRole role, std::string_view label) const {
        for (const auto& n : out.access)
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    // Found by its placeholder, as the field shows that whatever text the search holds.
    const AccessNode* field() const {
        for (const auto& n : out.access)
            if (n.role == AccessRole::TextField && n.placeholder == "호스트 검색") return &n;
        return nullptr;
    }
    const AccessNode& connect() const {
        const AccessNode* n = node(AccessRole::Button, "연결");
        EXPECT_NE(n, nullptr);
        // A missing button is reported as a test failure, and the empty static node gives the
        // caller something valid to refer to, so the test can run on without reading through null.
        static const AccessNode none{};
        return n ? *n : none;
    }
    // The pointer arrives one frame before the click, so the control is hovered when the press
    // comes. The point is passed by value, since the node it was read from is replaced by the
    // first frame().
    void click(ui_toolkit::Vec2 p) {
        h.move(p);
        frame();
        h.click(p);
        frame();
    }
    // Types `query` as the search, then clicks the connect button.
    void connect_with(std::string query) {
        // The frame after setting the text lets the button read the new query; the click then
        // meets a button already enabled or inert for it.
        app->header_search = std::move(query);
        frame();
        click(connect().rect.center());
    }
};

TEST(HeaderControls, ConnectFillsUserAddressAndPortOfANewHost) {
    HeaderBench b;
    EXPECT_FALSE(b.connect().enabled) << "inert with an empty search";
    b.connect_with("admin@10.1.2.3:2222");
    ASSERT_TRUE(b.app->host_editor_open);
    EXPECT_EQ(b.app->host_editor.form.username, "admin");
    EXPECT_EQ(b.app->host_editor.form.address, "10.1.2.3");
    EXPECT_EQ(b.app->host_editor.form.port, "2222");
    // Connecting also leads to the hosts page, where the editor is shown.
    EXPECT_TRUE(b.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(b.app->vault_section, VaultSection::Hosts);

    struct Case {
        std::string query, user, address, port;
    };
    // The first @ ends the user, so "a@b@c" gives "a" and "b@c". Blanks around the query and a
    // plus before the port are dropped. "fe80::1" has several colons and no brackets, so it is an
    // address as a whole; with brackets, "[::1]:2222" splits into "::1" and "2222".
    const Case accepted[] = {
        {"db.internal", "", "db.internal", "22"},  // the form's own port stays
        {"  ops@web-01:+2200  ", "ops", "web-01", "2200"},
        {"fe80::1", "", "fe80::1", "22"},
        {"[::1]:2222", "", "::1", "2222"},
        {"user@[::1]:22", "user", "::1", "22"},
        {"a@b@c", "a", "b@c", "22"},
    };
    for (const auto& c : accepted) {
        // A new bench for each query keeps the editor opened by one case from making the next one
        // pass.
        HeaderBench one;
        // Stands for a password from an earlier use of the form, which must not be carried over to
        // another host.
        one.app->host_editor.form.password = "left over";
        one.connect_with(c.query);
        ASSERT_TRUE(one.app->host_editor_open) << c.query;
        EXPECT_EQ(one.app->host_editor.form.username, c.user) << c.query;
        EXPECT_EQ(one.app->host_editor.form.address, c.address) << c.query;
        EXPECT_EQ(one.app->host_editor.form.port, c.port) << c.query;
        EXPECT_TRUE(one.app->host_editor.form.password.empty()) << "the form starts afresh";
    }
}

TEST(HeaderControls, ConnectTakesTheFocusAndEnterOnlyWithATarget) {
    HeaderBench b;
    b.app->header_search = "root@db";
    b.frame();
    // Focus is asked for by the button's id and needs a frame to take hold before Enter is sent.
    // The id comes from the frame drawn with the target in place, when the button is enabled.
    b.h.window.focus.request(b.connect().id);
    b.frame();
    b.h.key(ui_toolkit::Key::Enter);
    b.frame();
    EXPECT_TRUE(b.app->host_editor_open);
    EXPECT_EQ(b.app->host_editor.form.address, "db");
}

TEST(HeaderControls, ConnectStaysInertForWhatIsNoTarget) {
    // Refused are a missing user before @ or a missing host, blanks inside the text (also the
    // no-break and the ideographic space), and ports that are empty, not plain digits or outside 1
    // to 65535: 0 and 65536 lie just past either end.
    for (std::string query : {"", "   ", "@x", "x@", "a b", "a\u00a0b", "a\u3000b", "h:0", "h:65536", "h:+", "h:-",
                              "h:-22", "h:22a", "h:", ":22", "u@:22"}) {
        HeaderBench b;
        b.connect_with(query);
        EXPECT_FALSE(b.app->host_editor_open) << '"' << query << '"';
        EXPECT_FALSE(b.connect().enabled) << '"' << query << '"';
    }
}

TEST(HeaderControls, ConnectLooksClickableOnlyWithATarget) {
    HeaderBench b;
    // Finds the button's background as the first path that starts exactly at the button's top left
    // corner. It relies on the outline beginning there; with no such path it returns a default
    // colour.
    auto fill_under_label = [&] {
        const auto r = b.connect().rect;
        for (const auto& layer : b.out.layers)
            for (const auto& shape : layer.shapes)
                if (const auto* p = std::get_if<ui_toolkit::PathShape>(&shape.shape);
                    p && !p->points.empty() && p->points.front() == r.min)
                    return p->fill;
        return ui_toolkit::Color{};
    };
    const auto palette = kestrune_ui_kit::current_palette(b.h.ctx);
    EXPECT_EQ(fill_under_label(), palette.bg_inset);
    b.app->header_search = "root@host";
    b.frame();
    EXPECT_EQ(fill_under_label(), palette.accent_strong);
}

TEST(HeaderControls, EscapeEmptiesTheFocusedSearch) {
    HeaderBench b;
    const AccessNode* f = b.field();
    ASSERT_NE(f, nullptr);
    // The click gives the field the focus that Escape needs. `f` is stale once click() has drawn
    // its frames, so it is not read again.
    b.click(f->rect.center());
    b.app->header_search = "web";
    b.frame();
    b.h.key(ui_toolkit::Key::Escape);
    b.frame();
    EXPECT_EQ(b.app->header_search, "");
    EXPECT_EQ(b.app->vault_view.search, "") << "the search changed and the lists followed";
}

TEST(HeaderControls, EnterInTheFocusedSearchConnectsOnlyWithATarget) {
    HeaderBench b;
    const AccessNode* f = b.field();
    ASSERT_NE(f, nullptr);
    b.click(f->rect.center());
    // A bare name that finds a stored host is a search.
    vorlinth_domain::Host web;
    web.name = "web";
    web.address = "10.0.0.5";
    // The stored host matters: "web" alone could also be read as an address to connect to, and the
    // match is what keeps Enter a search.
    b.app->vault_view.hosts.push_back(web);
    b.app->header_search = "web";
    b.frame();
    b.h.key(ui_toolkit::Key::Enter);
    b.frame();
    EXPECT_FALSE(b.app->host_editor_open) << "a search that finds hosts stays a search";
    EXPECT_EQ(b.app->header_search, "web");

    // The same field and focus as before, now with a user, a bracketed address and a port, which
    // no longer reads as a host name to look up.
    b.app->header_search = "ops@[::1]:2200";
    b.frame();
    b.h.key(ui_toolkit::Key::Enter);
    b.frame();
    ASSERT_TRUE(b.app->host_editor_open);
    EXPECT_TRUE(b.app->host_editor.quick_connect_mode);
    EXPECT_EQ(b.app->host_editor.form.username, "ops");
    EXPECT_EQ(b.app->host_editor.form.address, "::1");
    EXPECT_EQ(b.app->host_editor.form.port, "2200");
    EXPECT_EQ(b.app->header_search, "") << "the target is not left as a search";
}

TEST(HeaderControls, SearchFieldKeepsItsWidthLimitsAndSitsInTheMiddle) {
    struct Case {
        float window;
        float field;
    };
    // Two widths on each side: 700 and 820 both give the lower limit of 160 points, 1600 and 2400
    // both the upper one of 360, so the field stops shrinking and growing there.
    for (const Case c : {Case{700, 160}, {820, 160}, {1600, 360}, {2400, 360}}) {
        HeaderBench b(c.window);
        const AccessNode* f = b.field();
        ASSERT_NE(f, nullptr) << c.window;
        const auto connect = b.connect().rect;
        // The field ends where the button starts, joined to it.
        EXPECT_NEAR(connect.min.x, f->rect.max.x, 40) << c.window;
        // Measured up to the button, not to the field's own right edge, because the field's node
        // may end a little before the button, as the check above allows.
        const float field_width = connect.min.x - f->rect.min.x;
        EXPECT_NEAR(field_width, c.field, 12) << c.window;
        if (c.window >= 1600) {
            // The room left is shared on both sides of the field and button.
            const AccessNode* sidebar = b.node(AccessRole::Button, "사이드바 (Ctrl+B)");
            ASSERT_NE(sidebar, nullptr);
            // `before` is the gap from the end of the menu to the field, `after` the gap from the
            // connect button to the sidebar button. Nearly equal gaps mean the pair is centred in
            // the free room, not in the window.
            const float before = f->rect.min.x - b.left, after = sidebar->rect.min.x - connect.max.x;
            EXPECT_GT(before, 100);
            EXPECT_NEAR(before, after, 24) << c.window;
        }
    }
}

TEST(HeaderControls, ThemeButtonShowsAndPicksTheOppositePalette) {
    for (const bool dark : {false, true}) {
        HeaderBench b(1280, dark);
        // With Auto the stored mode does not say what is on screen, so the button has to go by the
        // palette in use: a dark one leads to Light, a light one to Dark.
        b.app->theme = vorlinth_desktop_prefs::ThemeMode::Auto;
        const AccessNode* theme = b.node(AccessRole::Button, "테마 전환");
        ASSERT_NE(theme, nullptr);
        b.click(theme->rect.center());
        EXPECT_EQ(b.app->theme,
                  dark ? vorlinth_desktop_prefs::ThemeMode::Light : vorlinth_desktop_prefs::ThemeMode::Dark);
    }
}

TEST(HeaderControls, SidebarButtonWorksOnTheDockedSidebarFrom1100) {
    // The two widths lie on either side of the limit: at 1100 the click folds the docked sidebar,
    // at 1099 it opens the overlay. Each check also shows that the other flag was left alone.
    for (const float width : {1099.0f, 1100.0f}) {
        HeaderBench b(width);
        b.app->sidebar_collapsed = false;
        b.app->sidebar_overlay_open = false;
        const AccessNode* sidebar = b.node(AccessRole::Button, "사이드바 (Ctrl+B)");
        ASSERT_NE(sidebar, nullptr);
        b.click(sidebar->rect.center());
        EXPECT_EQ(b.app->sidebar_collapsed, width >= 1100) << width;
        EXPECT_EQ(b.app->sidebar_overlay_open, width < 1100) << width;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
