// The hosts screen's toolbar: the "새 호스트" split button and its menu, the
// card and list switch, the sort button and its menu.
#include "vorlinth_desktop/hosts/hosts_toolbar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "../../../../libs/vorlinth-app-widgets/tests/file_dialog_fakes.hpp"
#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_app_widgets/typed_path_dialog.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_exchange.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Vec2;
using vorlinth_desktop_prefs::HostSort;
using vorlinth_domain::Uuid;
using vorlinth_vault_service::VaultService;

// A data file with "alpha" at the top level and "db" in the group "edge";
// the app on its hosts page, its file dialogs answered by a scripted zenity.
struct ToolbarScene {
    // Members are destroyed in reverse order, so the window, whose draw callback captures this
    // scene and uses the app, goes first, then the app, and the fake zenity and the folders last.
    // Keep the folders above the app and the window at the end.
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-hosts-toolbar"};
    vorlinth_app_widgets::file_dialog_fakes::FakeZenity zenity;
    Uuid edge;
    std::unique_ptr<DesktopApp> app;
    // Copied from the drawing context on each frame, so pixel tests compare with the colours of
    // the theme that was really drawn instead of fixed values.
    kestrune_ui_kit::Palette palette{};
    testing::DialogWindow window;

    // `size` is the window's at zoom 1; `zoom` is the stored zoom.
    explicit ToolbarScene(vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light,
                          Vec2 size = {1280, 760}, float zoom = 1)
        : window(size) {
        // The group comes first because "db" is stored with its id. The records are written before
        // the app is made from the same data file.
        edge = service().create_group("edge", std::nullopt, std::nullopt, std::nullopt, {})->id;
        (void)service().create_host_in_default_vault("alpha", "alpha.lan", 22, "root", std::nullopt);
        (void)service().create_host_in_default_vault("db", "db.lan", 22, "ops", edge);
        // The stored order is set to Oldest here, and the sort tests rely on it: they expect the
        // first tick at "오래된순" and the button text "정렬: 오래된순".
        vorlinth_desktop_prefs::UiPrefs record;
        record.hosts_sort = HostSort::Oldest;
        record.theme = theme;
        record.zoom = zoom;
        app = testing::make_desktop_app(service(), record);
        app->current_tab = DesktopTab{DesktopTab::Vaults{}};
        app->vault_section = VaultSection::Hosts;
        // The bus address points at a socket path named "no-bus" in the fake's folder, so no
        // portal answers there and the request goes on to the scripted zenity program.
        app->host_exchange.file.options = vorlinth_app_widgets::FileDialogOptions{
            {}, "unix:path=" + (zenity.folder() / "no-bus").string(), zenity.program().string()};
        // The palette is read after update(), so it holds what the app left in the context by the
        // end of the frame.
        window.draw = [this](ui_toolkit::Ui& ui) {
            (void)app->update(ui);
            palette = kestrune_ui_kit::current_palette(ui.ctx());
        };
        // Frames run before the constructor returns, so access() has an output to read as soon as
        // a test starts.
        window.frames();
    }
    // The destructor's body runs before the members go, so the app shuts down while its window,
    // its folders and the fake zenity still exist.
    ~ToolbarScene() { app->shutdown(); }
    // Opens the data file anew on each call. Scene, app and tests therefore share hosts through
    // vault.json, and a later call reads what the app has stored by then.
    VaultService service() const { return VaultService::open(dir / "vault.json"); }
    // The nodes belong to the window's last output. A pointer taken from here should not be kept
    // over further frames; tests copy the rect or look the node up again.
    const std::vector<ui_toolkit::AccessNode>& access() const { return window.app->last_output(window.window)->access; }
    // Matches the whole label and returns the first hit in tree order, or nullptr. "가져오기"
    // therefore does not find "호스트 가져오기…".
    const ui_toolkit::AccessNode* node(AccessRole role, std::string_view label) const {
        for (const auto& n : access())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    // The rows keep the order of the access tree, which the tests compare with the expected row
    // order. The list is empty when no menu is drawn.
    std::vector<const ui_toolkit::AccessNode*> menu_items() const {
        std::vector<const ui_toolkit::AccessNode*> items;
        for (const auto& n : access())
            if (n.role == AccessRole::MenuItem) items.push_back(&n);
        return items;
    }
    bool click(AccessRole role, std::string_view label) { return window.click_node(node(role, label)); }
    // The split button's main part: the "새 호스트" beside the arrow (the
    // quick actions have one too).
    const ui_toolkit::AccessNode* split_main() const {
        // The arrow's label is unique enough to start from; the main part is then the "새 호스트"
        // button whose right edge is exactly the arrow's left edge. With an arrow starting at x
        // 1200, a "새 호스트" ending at 1180 is passed over. A gap between the two parts would make
        // this return nullptr.
        const auto* arrow = node(AccessRole::Button, "새 그룹 · 가져오기");
        if (!arrow) return nullptr;
        for (const auto& n : access())
            if (n.role == AccessRole::Button && n.label == "새 호스트" && n.rect.max.x == arrow->rect.min.x) return &n;
        return nullptr;
    }
    // Frames are run after the move, so a following pixel() reads a picture drawn with the pointer
    // at its new place.
    void move_to(Vec2 at) {
        window.app->input(window.window)->push(ui_toolkit::PointerMoved{at});
        window.frames(2);
    }
    // The point is used directly as a pixel position, with fractions cut off: x 100.6 reads column
    // 100. That fits scenes at zoom 1; the narrow window test works out its own scale.
    ui_toolkit::Color pixel(Vec2 at) {
        const auto shot = window.app->screenshot(window.window, 1);
        return shot->pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }
};

constexpr std::string_view kArrowLabel = "새 그룹 · 가져오기";

TEST(HostsToolbarSize, TheSplitButtonIsTheLabelAndSeventyPointsAndAtLeast34High) {
    // The width is the label's plus 70, and the height is the label's plus 8 but not under 34. A
    // label 26 high gives exactly 34, one 30 high gives 38, and one 17 high would give 25 and is
    // raised to 34. An empty label still leaves a 70 by 34 button.
    const struct {
        Vec2 label;
        Vec2 button;
    } cases[] = {{{200, 17}, {270, 34}}, {{40, 26}, {110, 34}}, {{40, 30}, {110, 38}}, {{0, 0}, {70, 34}}};
    for (const auto& c : cases) {
        EXPECT_EQ(new_host_split_size(c.label).x, c.button.x) << c.label.x;
        EXPECT_EQ(new_host_split_size(c.label).y, c.button.y) << c.label.y;
    }
}

TEST(HostsToolbarSize, TheSortMenuNamesTheNameOrdersAscendingAndDescending) {
    // The menu has its own words for these two orders; the sort button's text uses
    // host_sort_label(), which reads "이름 A-z" for Az.
    EXPECT_EQ(host_sort_menu_label(HostSort::Az), "이름 오름차순");
    EXPECT_EQ(host_sort_menu_label(HostSort::Za), "이름 내림차순");
    for (const HostSort other : {HostSort::Newest, HostSort::Oldest, HostSort::AddressAz, HostSort::AddressZa,
                                 HostSort::Manual})
        EXPECT_EQ(host_sort_menu_label(other), vorlinth_desktop_prefs::host_sort_label(other));
}

TEST(HostsToolbar, NewHostPresetsTheOpenGroupAndKeepsTheFormsOtherFields) {
    ToolbarScene s;
    // Both fields are filled beforehand, so the checks can tell a group cleared by the click from
    // one that was empty anyway, and a kept address from a reset form.
    s.app->host_editor.form.group_id = s.edge;
    s.app->host_editor.form.address = "kept.lan";
    ASSERT_TRUE(s.window.click_node(s.split_main()));
    EXPECT_TRUE(s.app->host_editor_open);
    EXPECT_EQ(s.app->host_editor.form.address, "kept.lan") << "the form is not reset";
    EXPECT_EQ(s.app->host_editor.form.group_id, std::nullopt) << "the top level presets no group";

    // A second scene, because the first one has its editor open by now. Here the open group must
    // end up in the form.
    ToolbarScene inside;
    inside.app->selected_group = inside.edge;
    // The page is drawn with the group open before the button is looked up, so the node belongs to
    // the current layout.
    inside.window.frames(2);
    const auto* button = inside.split_main();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect.height(), 34);
    ASSERT_TRUE(inside.window.click_node(button));
    EXPECT_TRUE(inside.app->host_editor_open);
    EXPECT_EQ(inside.app->host_editor.form.group_id, inside.edge);
}

// "새 호스트" shows the pointer over it and a press on it in the light
// theme as in the dark one.
TEST(HostsToolbar, TheNewHostButtonShowsItsHoverAndItsPressInBothThemes) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        SCOPED_TRACE(theme == vorlinth_desktop_prefs::ThemeMode::Light ? "light" : "dark");
        ToolbarScene s(theme);
        const auto* button = s.split_main();
        ASSERT_NE(button, nullptr);
        const ui_toolkit::Rect rect = button->rect;
        // Near the left edge, so the sample is the button's fill and not its label. The same point
        // is read at rest, under the pointer and held down, which leaves the state as the one
        // difference.
        const Vec2 probe{rect.min.x + 4, rect.center().y};
        const ui_toolkit::Color rest = s.pixel(probe);
        s.move_to(rect.center());
        const ui_toolkit::Color hover = s.pixel(probe);
        // Press without release: the button has to be drawn while it is still held.
        s.window.app->input(s.window.window)
            ->pointer_button(rect.center(), ui_toolkit::PointerButton::Primary, true, 0);
        s.window.frames(2);
        const ui_toolkit::Color held = s.pixel(probe);
        EXPECT_NE(hover, rest) << "the pointer over it";
        // Compared with the hover colour and not the resting one, since a press that merely kept
        // the hover colour would also differ from rest.
        EXPECT_NE(held, hover) << "held down";
        // The release happens far from the button, so the press ends without a click on it.
        s.window.app->input(s.window.window)->pointer_button({20, 300}, ui_toolkit::PointerButton::Primary, false, 0.1);
        s.window.frames(2);
    }
}

TEST(HostsToolbar, TheArrowOpensTheNewItemMenuAndKeepsItsHoverColourWhileOpen) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        ToolbarScene s(theme);
        const auto* arrow = s.node(AccessRole::Button, std::string(kArrowLabel));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->rect.width(), 22);
        const ui_toolkit::Rect arrow_rect = arrow->rect;
        // Both probes are 4 points below the top, above the divider, which starts 6 points down.
        // One is inside the arrow, the other 6 points to the left in the main part, so they can
        // show the two halves lit separately.
        const Vec2 probe{arrow_rect.min.x + 5, arrow_rect.min.y + 4};
        const Vec2 main_probe{arrow_rect.min.x - 6, arrow_rect.min.y + 4};
        const ui_toolkit::Color idle = s.pixel(probe);
        EXPECT_EQ(idle, s.palette.accent_strong) << "the accent fill";
        EXPECT_EQ(idle, s.pixel(main_probe));
        // The expected colour comes from the theme's own function, so the test follows a change of
        // the palette.
        const ui_toolkit::Color lit =
            kestrune_ui_kit::button_colors(kestrune_ui_kit::widget_theme(s.palette),
                                           kestrune_ui_kit::ButtonKind::Primary, true, true, false)
                .fill;
        // Needed for the later check to mean something: if both colours were equal, an arrow that
        // lost its highlight would still match.
        EXPECT_NE(lit, idle) << "the hover colour shows in either theme";
        ASSERT_TRUE(s.window.click_node(arrow));
        std::vector<std::string> labels;
        for (const auto* n : s.menu_items()) {
            labels.push_back(n->label);
            EXPECT_FLOAT_EQ(n->rect.height(), 26) << n->label;
            // Rows may be up to 12 points narrower than 240, so 228 passes and 227 fails.
            EXPECT_GE(n->rect.width(), 240 - 12) << n->label;
            EXPECT_GE(n->rect.min.y, arrow_rect.max.y) << "the menu hangs below the button";
        }
        const std::vector<std::string> rows = {"새 그룹…", "known_hosts 가져오기…", "호스트 가져오기…",
                                               "호스트 내보내기…"};
        EXPECT_EQ(labels, rows);
        // The pointer leaves the arrow: the open menu keeps it lit.
        s.move_to({20, 300});
        const ui_toolkit::Color open = s.pixel(probe);
        EXPECT_EQ(open, lit) << "the open menu keeps the arrow in the hover colour";
        // The menu lights the arrow alone; the main part is back in its resting fill once the
        // pointer has left.
        EXPECT_EQ(s.pixel(main_probe), s.palette.accent_strong);
        // The divider between the parts: one pixel column, lighter than
        // the fill on both sides.
        const float x = arrow_rect.min.x;
        const float y = arrow_rect.center().y;
        const ui_toolkit::Color line = s.pixel({x, y});
        const ui_toolkit::Color left = s.pixel({x - 2, y});
        // Brightness is taken as the sum of the three channels, so the test asks for a lighter
        // line without fixing its colour.
        EXPECT_GT(int(line.r) + line.g + line.b, int(left.r) + left.g + left.b);
        // At 4 points below the top the divider's column has the same colour as the fill 2 points
        // to its right.
        EXPECT_EQ(s.pixel({x, arrow_rect.min.y + 4}), s.pixel({x + 2, arrow_rect.min.y + 4}))
            << "the line stops 6 points below the top";
        s.window.shoot(std::string("hosts-toolbar-split-menu-") +
                       (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light"));
    }
}

TEST(HostsToolbar, NewGroupAndKnownHostsRowsOpenTheirFormsEmpty) {
    ToolbarScene s;
    // Leftovers of an earlier edit, including the id of the group being edited. Empty values after
    // the click can then come from the menu row alone.
    s.app->editors.group.form.group_name = "left over";
    s.app->editors.group.form.group_user = "u";
    s.app->editors.group.form.group_port = "2200";
    s.app->editors.group.editing_group = s.edge;
    ASSERT_TRUE(s.click(AccessRole::Button, std::string(kArrowLabel)));
    ASSERT_TRUE(s.click(AccessRole::MenuItem, "새 그룹…"));
    EXPECT_TRUE(s.app->editors.group.open);
    EXPECT_EQ(s.app->editors.group.editing_group, std::nullopt);
    EXPECT_EQ(s.app->editors.group.form.group_name, "");
    EXPECT_EQ(s.app->editors.group.form.group_user, "");
    EXPECT_EQ(s.app->editors.group.form.group_port, "");
    EXPECT_EQ(s.node(AccessRole::MenuItem, "known_hosts 가져오기…"), nullptr) << "the menu closed";
    // The form is closed and frames are run before the toolbar is used again, so the arrow is
    // looked up in a window without it.
    s.app->editors.group.open = false;
    s.window.frames(2);

    ASSERT_TRUE(s.click(AccessRole::Button, std::string(kArrowLabel)));
    ASSERT_TRUE(s.click(AccessRole::MenuItem, "known_hosts 가져오기…"));
    ASSERT_TRUE(s.app->known_hosts_import);
    EXPECT_EQ(s.app->known_hosts_import->path, "") << "an empty path, unlike the vault page's opener";
}

TEST(HostsToolbar, TheExportRowClosesTheMenuAndExportsEveryHost) {
    ToolbarScene s;
    const auto file = s.dir / "all.csv";
    // Zenity prints the chosen path with a line end and exits with 0 when the user accepts; the
    // script plays that answer.
    s.zenity.script(file.string() + "\n", 0);
    ASSERT_TRUE(s.click(AccessRole::Button, std::string(kArrowLabel)));
    ASSERT_TRUE(s.click(AccessRole::MenuItem, "호스트 내보내기…"));
    EXPECT_EQ(s.node(AccessRole::MenuItem, "새 그룹…"), nullptr) << "the menu closed";
    // The export goes on over several frames, so each poll draws one. Both conditions count: the
    // file may exist before its writing is over, and an idle exchange alone does not show that a
    // file was made.
    ASSERT_TRUE(testing::wait_until([&] {
        s.window.frames(1);
        return !host_exchange_busy(s.app->host_exchange) && std::filesystem::exists(file);
    }));
    // Counts line ends, so the last row must have one too: header, "alpha" and "db" make 3.
    // Leaving out the grouped "db" would give 2.
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::ranges::count(text, '\n'), 3) << "the header and both hosts, grouped or not";
}

// With neither the desktop portal nor zenity, "호스트 가져오기…" asks for the
// file's path in the window instead of leaving a toast that says to type it
// nowhere: the field takes the keys at once, and the typed path is read
// into the import preview, whose "가져오기" adds its hosts.
TEST(HostsToolbar, WithNoFileDialogTheImportRowAsksForThePathInTheWindow) {
    ToolbarScene s;
    // Replaces the scene's options: neither the bus socket nor the zenity program exists at these
    // paths, and the fourth value, which the scene leaves out, lets the request be asked in this
    // window.
    s.app->host_exchange.file.options =
        vorlinth_app_widgets::FileDialogOptions{{},
                                                "unix:path=" + (s.dir / "no-bus").string(),
                                                (s.dir / "no-zenity").string(),
                                                vorlinth_app_widgets::typed_path_requests(s.window.app->context())};
    // The space in the name checks that the typed path is taken whole.
    const auto file = s.dir / "new hosts.csv";
    test_support::write_file(file, "name,address,port,username\nweb,web.lan,22,u\ncache,cache.lan,2200,u\n");
    ASSERT_TRUE(s.click(AccessRole::Button, std::string(kArrowLabel)));
    ASSERT_TRUE(s.click(AccessRole::MenuItem, "호스트 가져오기…"));
    s.window.frames(2);
    ASSERT_NE(s.node(AccessRole::TextField, "파일 경로"), nullptr)
        << "a field for the path, not a toast asking for one";
    EXPECT_NE(s.node(AccessRole::Button, "열기"), nullptr);
    s.window.shoot("hosts-import-typed-path");
    // The field starts at the home folder: its text is replaced.
    const auto push = [&](ui_toolkit::Event event) { s.window.app->input(s.window.window)->push(std::move(event)); };
    const auto ctrl = ui_toolkit::Modifiers::with_ctrl();
    push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::A, .modifiers = ctrl, .pressed = true});
    push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::A, .modifiers = ctrl, .pressed = false});
    // The frame lets Ctrl+A take effect before the text arrives. The typed path then replaces the
    // selected home folder instead of being added to it.
    s.window.frames(1);
    push(ui_toolkit::TextEvent{file.string()});
    s.window.frames(2);
    s.window.key(ui_toolkit::Key::Enter);
    // Reading the file also spans frames. Waiting for the preview as well as for idle keeps the
    // loop from ending before the reading has begun.
    ASSERT_TRUE(testing::wait_until([&] {
        s.window.frames(1);
        return !host_exchange_busy(s.app->host_exchange) && s.app->host_exchange.preview.has_value();
    })) << "the typed file is read into the preview";
    EXPECT_EQ(s.app->host_exchange.preview->hosts.size(), 2u);
    EXPECT_EQ(s.node(AccessRole::TextField, "파일 경로"), nullptr) << "the question is gone";
    // The dialog grows to its preview and is placed anew: its button is
    // looked up once it has settled.
    s.window.frames(4);
    s.window.shoot("hosts-import-typed-preview");
    // Looked up by its whole label, so neither the arrow's "새 그룹 · 가져오기" nor a menu row can be
    // clicked in its place.
    ASSERT_TRUE(s.click(AccessRole::Button, "가져오기"));
    ASSERT_TRUE(testing::wait_until([&] {
        s.window.frames(1);
        return !s.app->host_exchange.open;
    })) << "\"가져오기\" stores the previewed hosts";
    // Read through a newly opened service, which shows that the import reached the data file and
    // not just the app's state.
    const auto hosts = s.service().search_hosts(std::nullopt);
    ASSERT_TRUE(hosts);
    std::vector<std::string> names;
    for (const auto& host : *hosts)
        names.push_back(host.name);
    // Sorted so that the check does not depend on the order in which the search returns hosts: two
    // from the scene, two from the CSV file.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "cache", "db", "web"}));
}

TEST(HostsToolbar, TheViewSwitchChangesOnlyFromTheOtherSegmentAndIsSaved) {
    ToolbarScene s;
    ASSERT_NE(s.node(AccessRole::RadioButton, "카드 보기"), nullptr);
    EXPECT_EQ(s.node(AccessRole::RadioButton, "카드 보기")->selected, true);
    // A click on the segment that is already chosen must change nothing; a plain toggle would
    // switch to the list here.
    ASSERT_TRUE(s.click(AccessRole::RadioButton, "카드 보기"));
    EXPECT_FALSE(s.app->vault_view.hosts_page.list_view);
    ASSERT_TRUE(s.click(AccessRole::RadioButton, "목록 보기"));
    EXPECT_TRUE(s.app->vault_view.hosts_page.list_view);
    EXPECT_EQ(s.node(AccessRole::RadioButton, "목록 보기")->selected, true) << "switched at once";
    // Loaded again from the preference folder, so a change kept just in the app's memory would
    // fail.
    EXPECT_TRUE(vorlinth_desktop_prefs::load_ui_prefs().hosts_list_view) << "written to the preference file";
    ASSERT_TRUE(s.click(AccessRole::RadioButton, "카드 보기"));
    EXPECT_FALSE(s.app->vault_view.hosts_page.list_view);
    EXPECT_FALSE(vorlinth_desktop_prefs::load_ui_prefs().hosts_list_view);
}

TEST(HostsToolbar, TheSortMenuTicksTheCurrentOrderAndMovesTheTickAtOnce) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        ToolbarScene s(theme);
        // The button's label carries the current order, as in "정렬: 오래된순", so the exact match can
        // miss. The search then falls back to the start of the label and keeps the last button
        // that fits.
        const auto* sort = s.node(AccessRole::Button, "정렬");
        if (!sort)
            for (const auto& n : s.access())
                if (n.role == AccessRole::Button && n.label.starts_with("정렬")) sort = &n;
        ASSERT_NE(sort, nullptr);
        ASSERT_TRUE(s.window.click_node(sort));
        // A row without a selected state counts as not ticked. Comparing the whole list with one
        // label also proves that no second row is ticked.
        const auto ticked = [&] {
            std::vector<std::string> on;
            for (const auto* n : s.menu_items())
                if (n->selected.value_or(false)) on.push_back(n->label);
            return on;
        };
        std::vector<std::string> labels;
        for (const auto* n : s.menu_items()) labels.push_back(n->label);
        const std::vector<std::string> rows = {"최신순",         "오래된순",       "이름 오름차순",   "이름 내림차순",
                                               "주소 오름차순", "주소 내림차순", "사용자 지정 순서"};
        EXPECT_EQ(labels, rows);
        EXPECT_EQ(ticked(), std::vector<std::string>{"오래된순"});
        ASSERT_TRUE(s.click(AccessRole::MenuItem, "이름 내림차순"));
        EXPECT_EQ(s.app->vault_view.hosts_page.sort, HostSort::Za);
        // The test accepts a menu that closes on the click as well as one that stays. If it is
        // still shown, the tick must already have moved.
        if (!s.menu_items().empty()) {
            EXPECT_EQ(ticked(), std::vector<std::string>{"이름 내림차순"});
        }
        s.window.shoot(std::string("hosts-toolbar-sort-menu-") +
                       (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light"));
    }
}

TEST(HostsToolbarMenus, TheSortRowsAfterAClickShowTheNewTickInTheSameFrame) {
    testing::DialogWindow window;
    HostSort sort = HostSort::Newest;
    // The tick each row drew with, in the frame of the click.
    std::vector<std::optional<bool>> drawn;
    // The rows are drawn straight from a local sort value with no app around them, so a changed
    // tick can come from host_sort_menu() alone.
    window.draw = [&](ui_toolkit::Ui& ui) {
        ui.set_spacing(0);
        host_sort_menu(ui, sort);
    };
    window.frames(2);
    ASSERT_TRUE(window.click("주소 오름차순"));
    EXPECT_EQ(sort, HostSort::AddressAz);
    for (const auto& n : window.app->last_output(window.window)->access)
        if (n.role == AccessRole::MenuItem) drawn.push_back(n.selected);
    // Stops the test before the list is indexed if a row is missing.
    ASSERT_EQ(drawn.size(), 7u);
    // Row 4 is "주소 오름차순", the clicked one, and row 0 is "최신순", the order before. An unset state
    // would fail both checks, since an empty optional equals neither true nor false.
    EXPECT_EQ(drawn[4], true);
    EXPECT_EQ(drawn[0], false);
}

TEST(HostsToolbarMenus, ConnectAllOfAnEmptyGroupCannotBeClicked) {
    for (const bool has_hosts : {false, true}) {
        testing::DialogWindow window;
        int clicks = 0;
        window.draw = [&](ui_toolkit::Ui& ui) {
            // Clicks are added up over the frames drawn, so the enabled entry must report its
            // click exactly once.
            if (connect_all_entry(ui, has_hosts).clicked) ++clicks;
        };
        window.frames(2);
        // The entry is found and pressed in both cases; the disabled one is still drawn and
        // differs in reporting no click.
        ASSERT_TRUE(window.click("전체 연결"));
        EXPECT_EQ(clicks, has_hosts ? 1 : 0);
    }
}

TEST(HostsToolbar, TheSortButtonsHoverTextFollowsTheOrderInTheUiLanguage) {
    ToolbarScene s;
    // Skips labels that still hold the "{0}" placeholder and accepts either language's prefix. The
    // result is a copy, so it stays usable after later frames; it is empty when no button fits.
    const auto hover = [&] {
        for (const auto& n : s.access())
            if (n.role == AccessRole::Button && n.label.find("{0}") == std::string::npos &&
                (n.label.starts_with("정렬: ") || n.label.starts_with("Sort: ")))
                return n.label;
        return std::string();
    };
    EXPECT_EQ(hover(), "정렬: 오래된순");
    // Set directly, without the menu: the text must follow the page's state when it is next drawn.
    s.app->vault_view.hosts_page.sort = HostSort::Az;
    s.window.frames(2);
    EXPECT_EQ(hover(), "정렬: 이름 A-z");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    s.window.frames(2);
    const std::string english = hover();
    // The language is set for the whole process and would outlast this scene, so Korean is put
    // back before the checks on the copied text.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    EXPECT_TRUE(english.starts_with("Sort: ")) << english;
    // Built from the translation of the order's label, so an English prefix followed by a Korean
    // order name would fail.
    EXPECT_EQ(english, "Sort: " + std::string(vorlinth_i18n::translate(vorlinth_i18n::UiLanguage::En,
                                                                        vorlinth_desktop_prefs::host_sort_label(HostSort::Az))));
}

// The title block's two lines and the toolbar's widgets (those beside the
// title, on the header's middle line) of the last frame.
struct HostsHeaderGeometry {
    ui_toolkit::Rect title, subtitle;
    // Points into the scene's last output, so the geometry has to be used before more frames are
    // drawn.
    std::vector<const ui_toolkit::AccessNode*> toolbar;
};

HostsHeaderGeometry hosts_header_geometry(const ToolbarScene& s) {
    HostsHeaderGeometry g;
    const auto* title = s.node(AccessRole::Label, "호스트");
    const auto* subtitle = s.node(AccessRole::Label, "저장한 호스트에 연결하거나 새 세션을 시작하세요");
    if (!title || !subtitle) {
        // A non-fatal failure, because the fatal ASSERT macros cannot be used in a function that
        // returns a value. The caller goes on with an empty toolbar and fails its lower limit too.
        ADD_FAILURE() << "no title block";
        return g;
    }
    g.title = title->rect;
    g.subtitle = subtitle->rect;
    // The header row is 40 points high from the title's top; its items are
    // centred on its middle line.
    const float middle = g.title.min.y + 20;
    for (const auto& n : s.access())
        if ((n.role == AccessRole::Button || n.role == AccessRole::RadioButton) && n.rect.min.x >= g.title.min.x &&
            std::abs(n.rect.center().y - middle) < 3)
            g.toolbar.push_back(&n);
    return g;
}

// Strict comparisons, so rects that just touch do not overlap: one ending at x 100 and one
// starting at 100 pass.
bool hosts_header_overlaps(const ui_toolkit::Rect& a, const ui_toolkit::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(HostsToolbar, InANarrowWindowTheButtonsGiveWayBeforeTheTitle) {
    // Widths in points of the zoomed page; the window is `zoom` times that.
    const struct {
        float width;
        float zoom;
        std::size_t at_least;  // toolbar widgets kept
        std::size_t at_most;
    } cases[] = {{360, 2, 3, 3}, {360, 1, 3, 3}, {520, 2, 6, 6}, {520, 1, 6, 6},
                 {440, 1, 3, 6}, {700, 2, 6, 6}, {1280, 1, 6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " points at zoom " << c.zoom);
        // 360 points at zoom 2 make a window 720 wide. The paired cases share a page width and
        // must keep the same number of widgets at either zoom.
        ToolbarScene s(vorlinth_desktop_prefs::ThemeMode::Light, {c.width * c.zoom, 600}, c.zoom);
        s.window.frames(3);
        const HostsHeaderGeometry g = hosts_header_geometry(s);
        EXPECT_GE(g.toolbar.size(), c.at_least);
        EXPECT_LE(g.toolbar.size(), c.at_most);
        // Starts at infinity so that the first widget sets it. With no widgets the comparison
        // below would pass, but the lower limit of 3 has failed by then.
        float toolbar_left = std::numeric_limits<float>::infinity();
        for (const auto* n : g.toolbar) {
            EXPECT_FALSE(hosts_header_overlaps(n->rect, g.title)) << n->label << " over the title";
            EXPECT_FALSE(hosts_header_overlaps(n->rect, g.subtitle)) << n->label << " over the second line";
            toolbar_left = std::min(toolbar_left, n->rect.min.x);
        }
        EXPECT_LE(g.subtitle.max.x, toolbar_left) << "the second line ends before the toolbar";
        // The buttons kept are the ones nearest the edge: the split button
        // goes last.
        if (!g.toolbar.empty()) {
            EXPECT_NE(s.split_main(), nullptr);
        }
        // In the picture: none of the split button's accent fill inside the
        // title block.
        const auto shot = s.window.app->screenshot(s.window.window, 1);
        ASSERT_TRUE(shot);
        // The rects are in page points and the picture is in pixels. A picture 720 wide for a page
        // of 360 points gives 2, so a title starting at x 50 is scanned from column 100.
        const float scale = static_cast<float>(shot->width) / c.width;
        // Counts exact matches of the accent fill, which catches a button painted over the title
        // even if the reported rects do not overlap.
        int accent = 0;
        for (const auto& rect : {g.title, g.subtitle})
            for (int y = static_cast<int>(rect.min.y * scale); y < static_cast<int>(rect.max.y * scale); ++y)
                for (int x = static_cast<int>(rect.min.x * scale); x < static_cast<int>(rect.max.x * scale); ++x)
                    if (shot->pixel(x, y) == s.palette.accent_strong) ++accent;
        EXPECT_EQ(accent, 0);
        // Width and zoom are both in the name, so the cases do not overwrite each other's
        // pictures.
        s.window.shoot("hosts-toolbar-narrow-" + std::to_string(static_cast<int>(c.width)) + "-zoom-" +
                       std::to_string(static_cast<int>(c.zoom)));
    }
}

}  // namespace
}  // namespace vorlinth_desktop
