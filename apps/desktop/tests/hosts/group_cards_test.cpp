// The group cards of the hosts page: their texts, tiles and highlights,
// their menu with its colour row, and what the requests do to a real data
// file.
#include "vorlinth_desktop/hosts/group_cards.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Vec2;
using vorlinth_domain::Group;
using vorlinth_domain::HostColor;
using vorlinth_domain::Uuid;
using vorlinth_vault_service::VaultService;

// Builds a group in memory, without a data file. The result of create is dereferenced unchecked,
// so the name has to be one it accepts.
Group group_cards_group(const Uuid& vault, std::string name, std::optional<Uuid> parent = std::nullopt) {
    auto group = *Group::create(vault, std::move(name));
    group.parent_id = parent;
    return group;
}

TEST(GroupCardText, TheCountThenTheDefaultUserAndPortWhenThereAreAny) {
    auto group = group_cards_group(Uuid::new_v4(), "web");
    // The count is shown even when it is 0. An empty user name is left out just like an unset one,
    // so the third case has no blank part between its separators.
    const struct {
        std::optional<std::string> user;
        std::optional<std::uint16_t> port;
        std::size_t hosts;
        std::string text;
    } cases[] = {{"admin", 2222, 2, "호스트 2개 · admin · :2222"},
                 {std::nullopt, std::nullopt, 0, "호스트 0개"},
                 {"", 22, 1, "호스트 1개 · :22"},
                 {"root", std::nullopt, 3, "호스트 3개 · root"}};
    // One group serves every case, so both fields are written each time, also when the case has
    // them unset.
    for (const auto& c : cases) {
        group.username = c.user;
        group.port = c.port;
        EXPECT_EQ(group_card_subtitle_text(c.hosts, group), c.text);
    }
}

TEST(GroupCardText, ACopyTakesTheFirstFreeNumberAmongItsVaultAndParentsGroups) {
    const Uuid vault = Uuid::new_v4();
    const Uuid other_vault = Uuid::new_v4();
    const auto web = group_cards_group(vault, "Web");
    // The lower-case "web 사본 2" still takes the number 2, and the plain "Web 사본" is taken as well,
    // so 3 is the first free one.
    std::vector<Group> groups = {web, group_cards_group(vault, "Web 사본"), group_cards_group(vault, "web 사본 2")};
    EXPECT_EQ(group_copy_name(web, groups), "Web 사본 3");
    // The same names in another vault or under a parent do not count.
    const auto parent = Uuid::new_v4();
    const std::vector<Group> elsewhere = {web, group_cards_group(other_vault, "Web 사본"),
                                          group_cards_group(vault, "Web 사본", parent)};
    EXPECT_EQ(group_copy_name(web, elsewhere), "Web 사본");
    // ASCII letters fold: "WEB 사본" takes the first name.
    const std::vector<Group> upper = {web, group_cards_group(vault, "WEB 사본")};
    EXPECT_EQ(group_copy_name(web, upper), "Web 사본 2");
}

TEST(GroupCardText, OnlyAnotherShownGroupOfTheSameVaultAndParentIsReordered) {
    const Uuid vault = Uuid::new_v4();
    const Uuid parent = Uuid::new_v4();
    const auto a = group_cards_group(vault, "a");
    const auto b = group_cards_group(vault, "b");
    const auto other_vault = group_cards_group(Uuid::new_v4(), "c");
    const auto nested = group_cards_group(vault, "d", parent);
    // Every target tried below is in this list, so a refusal comes from the vault, the parent or
    // the group itself, not from a target that is not shown.
    const std::vector<Group> shown = {a, b, other_vault, nested};
    EXPECT_TRUE(group_reorder_target(a.id, shown, b));
    EXPECT_FALSE(group_reorder_target(a.id, shown, a)) << "not onto itself";
    EXPECT_FALSE(group_reorder_target(a.id, shown, other_vault));
    EXPECT_FALSE(group_reorder_target(a.id, shown, nested));
    EXPECT_FALSE(group_reorder_target(std::nullopt, shown, b));
    EXPECT_FALSE(group_reorder_target(Uuid::new_v4(), shown, b)) << "a group the page does not show";
}

// A data file with the groups "web" (two hosts, user "admin", port 2222,
// no colour) and "empty" (blue, no hosts); the app on its hosts page.
struct GroupCardScene {
    // Members are destroyed in reverse order: the window first, then the app, and the folders
    // last, so the data file's folder is still there while the app goes.
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-group-cards"};
    Uuid web, empty;
    std::unique_ptr<DesktopApp> app;
    // Rewritten by the draw callback in each frame, so it holds the theme's colours only after a
    // frame has run.
    kestrune_ui_kit::Palette palette{};
    testing::DialogWindow window{{1280, 760}};

    // Fills the data file before the app is made from it, then runs frames, so that the card
    // rectangles and the access nodes are there when a test starts.
    explicit GroupCardScene(vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light) {
        web = service().create_group("web", std::nullopt, std::string("admin"), std::uint16_t{2222}, {})->id;
        empty = service().create_group("empty", std::nullopt, std::nullopt, std::nullopt, {})->id;
        (void)service().set_group_color(empty.hyphenated(), HostColor::Blue);
        (void)service().create_host_in_default_vault("w1", "w1.lan", 22, "ops", web);
        (void)service().create_host_in_default_vault("w2", "w2.lan", 22, "ops", web);
        (void)service().create_host_in_default_vault("solo", "solo.lan", 22, "root", std::nullopt);
        vorlinth_desktop_prefs::UiPrefs record;
        record.theme = theme;
        app = testing::make_desktop_app(service(), record);
        app->current_tab = DesktopTab{DesktopTab::Vaults{}};
        app->vault_section = VaultSection::Hosts;
        // The callback keeps this. The unique_ptr and the declared destructor leave the struct
        // neither copyable nor movable, so that address stays good for the scene's life.
        window.draw = [this](ui_toolkit::Ui& ui) {
            (void)app->update(ui);
            palette = kestrune_ui_kit::current_palette(ui.ctx());
        };
        window.frames();
    }
    // The body of a destructor runs before the members go, so the app shuts down while its window
    // and folders still exist.
    ~GroupCardScene() { app->shutdown(); }
    // Opens another service on the same path at each call, apart from the one given to the app. A
    // test that adds groups or hosts through it has to call refresh_vault_view before the page can
    // be expected to show them.
    VaultService service() const { return VaultService::open(dir / "vault.json"); }
    // Refers into the window's last output, so this list and the node pointers found in it should
    // be fetched again once more frames have run.
    const std::vector<ui_toolkit::AccessNode>& access() const { return window.app->last_output(window.window)->access; }
    // Compares the role and the whole label, and takes the first match. Null is a normal answer:
    // tests use it to check that a control is not there.
    const ui_toolkit::AccessNode* node(AccessRole role, std::string_view label) const {
        for (const auto& n : access())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    // The first rectangle with the id wins, so a test that draws the cards itself clears the list
    // beforehand. A missing card is recorded as a failure without stopping the test, since a fatal
    // assertion cannot be used in a function that returns a value.
    ui_toolkit::Rect card_of(const Uuid& group) const {
        for (const auto& [id, rect] : app->hosts_frame.group_card_rects)
            if (id == group) return rect;
        ADD_FAILURE() << "no card of " << group.hyphenated();
        return {};
    }
    // The move gets a frame of its own, so the pointer is already over the card when the secondary
    // press arrives. Press and release then go in together, and the frames after them draw the
    // menu that menu_labels and node read.
    void open_menu(const Uuid& group) {
        const Vec2 at = card_of(group).center();
        window.app->input(window.window)->push(ui_toolkit::PointerMoved{at});
        window.frames(1);
        window.app->input(window.window)
            ->push(ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary});
        window.app->input(window.window)
            ->push(ui_toolkit::PointerButtonEvent{
                .pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = false});
        window.frames(3);
    }
    // An empty list is how the tests tell that the menu is closed.
    std::vector<std::string> menu_labels() const {
        std::vector<std::string> labels;
        for (const auto& n : access())
            if (n.role == AccessRole::MenuItem) labels.push_back(n.label);
        return labels;
    }
    // Takes a new screenshot at each call and uses the point as a pixel index without scaling; the
    // cast drops the fraction, so 24.75 reads column 24.
    ui_toolkit::Color pixel(Vec2 at) const {
        const auto shot = window.app->screenshot(window.window, 1);
        return shot->pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // An empty result can mean a group without colour or a group that is not found; only the
    // second also records a failure.
    std::optional<HostColor> stored_color(const Uuid& group) const {
        // The list is kept in a local first, because a loop straight over value() of a temporary
        // result could walk a list that is already gone.
        const auto groups = service().list_groups().value();
        for (const auto& g : groups)
            if (g.id == group) return g.color;
        ADD_FAILURE() << "no group";
        return std::nullopt;
    }
};

TEST(GroupCards, ACardShowsItsCountAndDefaultsAndAColourlessGroupTheFolderTile) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        GroupCardScene s(theme);
        const ui_toolkit::Rect card = s.card_of(s.web);
        EXPECT_FLOAT_EQ(card.height(), 56);
        ASSERT_NE(s.node(AccessRole::Button, "web"), nullptr);
        const auto& palette = s.palette;
        // The card is 56 high, so 14 above its middle is also 14 below its top: the point lies 14
        // in from both edges, on the tile.
        const Vec2 tile{card.min.x + 14, card.center().y - 14};
        EXPECT_EQ(s.pixel(tile), palette.caution) << "the folder colour";
        const ui_toolkit::Rect blue = s.card_of(s.empty);
        EXPECT_EQ(s.pixel({blue.min.x + 14, blue.center().y - 14}), vorlinth_app_widgets::host_colour(vorlinth_domain::HostColor::Blue));
        s.window.shoot(std::string("group-cards-") +
                       (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light"));
    }
}

TEST(GroupCards, TheMenuRowsAndTheRingAroundTheCurrentColour) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        GroupCardScene s(theme);
        s.open_menu(s.web);
        // The whole list is compared, so the order of the rows counts and an extra row fails too.
        const std::vector<std::string> rows = {"열기", "전체 연결", "편집…", "복제", "삭제…"};
        EXPECT_EQ(s.menu_labels(), rows);
        const auto* base = s.node(AccessRole::Button, "기본");
        const auto* green = s.node(AccessRole::Button, "초록");
        ASSERT_NE(base, nullptr);
        ASSERT_NE(green, nullptr);
        EXPECT_EQ(base->selected, true) << "a group without colour has the default ringed";
        EXPECT_EQ(green->selected, false);
        EXPECT_FLOAT_EQ(green->rect.min.x - base->rect.min.x, 24);
        // The ring of radius 10.75 lies outside the swatch's square; an
        // unringed swatch leaves that place the menu's colour.
        const Vec2 ring_at{base->rect.center().x + 10.75f, base->rect.center().y};
        // Taken at the same offset from its own swatch's centre, so the two readings differ by the
        // ring and not by the place on the swatch.
        const Vec2 plain_at{green->rect.center().x + 10.75f, green->rect.center().y};
        EXPECT_NE(s.pixel(ring_at), s.pixel(plain_at));
        s.window.shoot(std::string("group-card-menu-") +
                       (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light"));
    }
}

TEST(GroupCards, ConnectAllOfAnEmptyGroupCannotBeClicked) {
    GroupCardScene s;
    s.open_menu(s.empty);
    // The number from before the click is kept, so the check below needs no fixed count of
    // sessions.
    const auto sessions = s.app->session_registry.sessions.size();
    // The click counts as made although the row is disabled: the result tells that the node was
    // clicked, not that anything acted on it. That is why the menu and the sessions are checked
    // afterwards.
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::MenuItem, "전체 연결")));
    EXPECT_FALSE(s.menu_labels().empty()) << "a disabled row keeps the menu open";
    EXPECT_EQ(s.app->session_registry.sessions.size(), sessions);
}

TEST(GroupCards, TheSwatchOfTheCurrentColourStillWritesAndSavesQuietly) {
    GroupCardScene s;
    s.open_menu(s.empty);
    const auto toasts = s.app->toasts().items().size();
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "파랑")));
    // The group was blue before the click, so this shows that picking the current colour does not
    // switch it off.
    EXPECT_EQ(s.stored_color(s.empty), HostColor::Blue);
    EXPECT_TRUE(s.menu_labels().empty()) << "the pick closed the menu";
    // Each pick closes the menu, so it is opened again for the next one.
    s.open_menu(s.empty);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "기본")));
    // The default swatch clears the stored colour instead of storing one of its own.
    EXPECT_EQ(s.stored_color(s.empty), std::nullopt);
    s.open_menu(s.empty);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "빨강")));
    // The swatch labelled 빨강 is stored as Rose, so the label and the enum name differ here.
    EXPECT_EQ(s.stored_color(s.empty), HostColor::Rose);
    EXPECT_EQ(s.app->toasts().items().size(), toasts) << "no message";
}

TEST(GroupCards, DeleteOpensTheGroupArmedAndAClickOpensIt) {
    GroupCardScene s;
    s.open_menu(s.web);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::MenuItem, "삭제…")));
    EXPECT_EQ(s.app->selected_group, s.web);
    EXPECT_EQ(s.app->hosts_frame.armed_group, s.web);
    // Leaves the group's page by hand, since the cards have to be drawn again before one can be
    // clicked. The armed group is reset as well, or the last check could not tell a plain click
    // from the menu's delete.
    s.app->selected_group.reset();
    s.app->hosts_frame.armed_group.reset();
    s.window.frames(2);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "web")));
    EXPECT_EQ(s.app->selected_group, s.web);
    EXPECT_EQ(s.app->hosts_frame.armed_group, std::nullopt);
}

TEST(GroupCards, DuplicatingCopiesTheGroupWithItsHostsUnderTheNextFreeName) {
    GroupCardScene s;
    (void)s.service().create_group("web 사본", std::nullopt, std::nullopt, std::nullopt, {});
    // "web 사본" was added through a separate service, so the app's view has to be refreshed. With
    // that name taken, the copy has to become "web 사본 2".
    s.app->refresh_vault_view();
    s.window.frames(2);
    s.open_menu(s.web);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::MenuItem, "복제")));
    const auto groups = s.service().list_groups().value();
    const auto copy = std::ranges::find(groups, std::string("web 사본 2"), &Group::name);
    // Has to be a fatal check, because the iterator is dereferenced right after it.
    ASSERT_NE(copy, groups.end());
    EXPECT_EQ(copy->username, std::optional<std::string>("admin"));
    std::vector<std::string> names;
    const auto hosts = s.service().search_hosts(std::nullopt).value();
    for (const auto& host : hosts)
        if (host.group_id == copy->id) names.push_back(host.name);
    // Sorted so that the check does not depend on the order in which the search returns the hosts.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"w1", "w2"})) << "the hosts keep their names";
    // Told once the copy is in the file, which the writer thread does.
    EXPECT_TRUE(s.window.frames_until([&] {
        return testing::last_toast(*s.app) == std::pair<std::string, bool>{"그룹을 복제했습니다.", false};
    }));
    EXPECT_EQ(s.app->selected_group, std::nullopt) << "the copy is not opened";
}

TEST(GroupCards, AHostDraggedOverAGroupCardLightsItWithoutTheBar) {
    GroupCardScene s;
    const ui_toolkit::Rect card = s.card_of(s.web);
    const Vec2 inside{card.min.x + card.width() * 0.75f, card.center().y};
    // Read at the same point as after the drag starts, so the two colours can be compared
    // directly.
    const ui_toolkit::Color idle = s.pixel({card.min.x + 4, card.center().y});
    // A random id that belongs to no host: the card lights because some host is being dragged,
    // whichever it is.
    s.app->hosts_frame.dragging_host = Uuid::new_v4();
    // The drag lasts while the primary button is held.
    s.window.app->input(s.window.window)->push(ui_toolkit::PointerMoved{{5, 700}});
    // Pressed away from the card and then moved onto it with the button held, so the press itself
    // is not a click on the card.
    s.window.app->input(s.window.window)->push(ui_toolkit::PointerButtonEvent{.pos = {5, 700}, .pressed = true});
    s.window.app->input(s.window.window)->push(ui_toolkit::PointerMoved{inside});
    s.window.frames(1);
    // Set again so that the second frame has a dragged host whatever the first one did with the
    // field.
    s.app->hosts_frame.dragging_host = Uuid::new_v4();
    s.window.frames(1);
    const auto& palette = s.palette;
    EXPECT_EQ(s.pixel({card.min.x + 4, card.center().y}), palette.accent_soft) << "accent tint";
    EXPECT_NE(s.pixel({card.min.x + 4, card.center().y}), idle);
    s.window.shoot("group-cards-host-drag-light");
    s.window.app->input(s.window.window)->push(ui_toolkit::PointerButtonEvent{.pos = inside, .pressed = false});
    s.window.frames(2);
}

// The lower of a card's two lines: the rightmost column, right of the text
// inset, where a pixel differs from the card's fill.
int group_card_subtitle_ink_right(const ui_toolkit::Image& shot, const ui_toolkit::Rect& card,
                                  ui_toolkit::Color fill) {
    // Stays -1 when the whole band has the fill colour, so a line that is not drawn gives a value
    // below every real column.
    int right = -1;
    // The band starts 3 below the card's middle and is 12 rows high, which keeps the upper line
    // out. The columns stop 2 short of the right side, so the card's edge is not taken for text.
    const int top = static_cast<int>(card.center().y) + 3;
    for (int y = top; y < top + 12; ++y)
        for (int x = static_cast<int>(card.min.x) + 54; x < static_cast<int>(card.max.x) - 2; ++x)
            if (shot.pixel(x, y) != fill) right = std::max(right, x);
    return right;
}

TEST(GroupCards, ANarrowCardCutsItsSecondLineAtTheRightLimit) {
    GroupCardScene s;
    float width = 0;
    GroupCardRequests requests;
    // These are copies because the span handed to the cells points at an element of groups, which
    // must stay in place while frames run.
    const auto groups = s.app->vault_view.groups;
    const auto hosts = s.app->vault_view.hosts;
    const auto web = std::ranges::find(groups, s.web, &Group::id);
    ASSERT_NE(web, groups.end());
    // The counts run parallel to the groups, so a single group needs an array of one.
    const std::size_t web_hosts[] = {static_cast<std::size_t>(
        std::ranges::count_if(hosts, [&](const auto& host) { return host.group_id == s.web; }))};
    // Replaces the page's drawing with the one card. The width is captured by reference, so the
    // loop below changes the card by assigning to it between frames.
    s.window.draw = [&](ui_toolkit::Ui& ui) {
        s.palette = kestrune_ui_kit::current_palette(ui.ctx());
        group_card_cells(ui, *s.app,
                         {.groups = std::span(&*web, 1), .host_counts = web_hosts, .card_width = width, .columns = 1,
                          .palette = s.palette, .requests = &requests});
    };
    std::map<float, int> ink;
    for (const float w : {400.0f, 170.0f}) {
        width = w;
        // card_of takes the first match, so without this it would return the rectangle of the
        // previous width.
        s.app->hosts_frame.group_card_rects.clear();
        s.window.frames(2);
        const ui_toolkit::Rect card = s.card_of(s.web);
        ASSERT_FLOAT_EQ(card.width(), w);
        const auto shot = s.window.app->screenshot(s.window.window, 1);
        ASSERT_TRUE(shot);
        ink[w] = group_card_subtitle_ink_right(*shot, card, s.palette.bg_surface);
        // 12 is the margin at the card's right, and the 1 more allows for a glyph edge that falls
        // on a partly covered pixel.
        EXPECT_LE(ink[w], card.max.x - 12 + 1) << w << ": the line stays inside the right limit";
        s.window.shoot("group-card-width-" + std::to_string(static_cast<int>(w)));
    }
    // The whole "호스트 2개 · admin · :2222" fits the wide card with room
    // to spare; the narrow one is filled to its limit with the cut line.
    ASSERT_GT(ink[400], 0);
    // Counted from a left edge at 0, the wide card's limit is at 388 and its text has to end
    // before 348. The narrow card's limit is at 158, and its text has to reach at least 142, which
    // a line dropped altogether would not.
    EXPECT_LT(ink[400], 400 - 12 - 40);
    EXPECT_GE(ink[170], 170 - 12 - 16) << "cut, not dropped";
    EXPECT_LT(ink[170], ink[400]);
}

TEST(GroupCards, AGroupDraggedLightsOnlyAnotherGroupOfItsVaultAndParentWithTheBar) {
    GroupCardScene s;
    // Takes the id of a vault the app really has, while the groups below exist only in this test's
    // memory.
    const Uuid vault = s.app->vault_view.groups.front().vault_id;
    const auto dragged = group_cards_group(vault, "dragged");
    const std::vector<Group> groups = {dragged, group_cards_group(vault, "sibling"),
                                       group_cards_group(Uuid::new_v4(), "other vault"),
                                       group_cards_group(vault, "nested", Uuid::new_v4())};
    // One count for each group, in the same order.
    const std::vector<std::size_t> no_hosts(groups.size(), 0);
    GroupCardRequests requests;
    s.window.draw = [&](ui_toolkit::Ui& ui) {
        s.palette = kestrune_ui_kit::current_palette(ui.ctx());
        // No button is held in this test, so the drag is put in place by hand: the dragged id is
        // set anew in each frame, and the rectangles are cleared so that card_of finds those of
        // the last frame.
        s.app->hosts_frame.group_card_rects.clear();
        s.app->hosts_frame.dragging_group = dragged.id;
        group_card_cells(ui, *s.app,
                         {.groups = groups, .host_counts = no_hosts, .card_width = 230, .columns = 4,
                          .palette = s.palette, .requests = &requests});
    };
    s.window.frames(2);
    // The cards are indices into groups: the sibling lights, while the other vault's group, the
    // nested one and, last, the dragged group itself do not.
    const struct {
        std::size_t card;
        bool lit;
    } cases[] = {{1, true}, {2, false}, {3, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(groups[c.card].name);
        const ui_toolkit::Rect card = s.card_of(groups[c.card].id);
        // Over the card's left half: the bar, when drawn, is on its left edge.
        const Vec2 at{card.min.x + card.width() * 0.25f, card.center().y};
        s.window.app->input(s.window.window)->push(ui_toolkit::PointerMoved{at});
        s.window.frames(2);
        const ui_toolkit::Color inside = s.pixel({card.min.x + 6, card.center().y + 14});
        // One point left of the card's own edge, where the tint does not reach, so an accent
        // colour here can come only from the bar.
        const ui_toolkit::Color corner = s.pixel({card.min.x - 1, card.min.y + 1});
        if (c.lit) {
            EXPECT_EQ(inside, s.palette.accent_soft) << "accent tint";
            EXPECT_EQ(corner, s.palette.accent) << "the bar on the left edge";
            s.window.shoot("group-cards-group-drag-light");
        } else {
            EXPECT_NE(inside, s.palette.accent_soft);
            EXPECT_NE(corner, s.palette.accent) << "no bar";
        }
    }
}

TEST(GroupCards, ConnectAllOpensOneSessionPerHostAgainstSshdAndKeepsTheSelection) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    test_support::SshdServer sshd;
    // Declared after the server, so the scene goes first and the app shuts down while the server
    // is still there.
    GroupCardScene s;
    // Set before any session is opened, so that the connections of this test use secrets kept in
    // memory.
    s.app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    const auto service = s.service();
    const auto auth = testing::sshd_user_key_authentication(sshd, service);
    const Uuid live = service.create_group("live", std::nullopt, std::nullopt, std::nullopt, {})->id;
    std::vector<Uuid> members;
    for (const char* name : {"live-1", "live-2"}) {
        const auto host = service.create_host_in_default_vault(name, "127.0.0.1", sshd.port(), sshd.user(), live);
        ASSERT_TRUE(host);
        ASSERT_TRUE(service.set_host_authentication(host->id.hyphenated(), auth));
        members.push_back(host->id);
    }
    s.app->refresh_vault_view();
    const auto solo = std::ranges::find(s.app->vault_view.hosts, std::string("solo"), &vorlinth_domain::Host::name);
    ASSERT_NE(solo, s.app->vault_view.hosts.end());
    // Selects a host outside the group, so that a connect-all which moved the selection to one of
    // its own hosts would show.
    s.app->selected_host = solo->id;
    s.window.frames(2);
    s.open_menu(live);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::MenuItem, "전체 연결")));
    // A reference, not a copy: the wait below has to see each session's status change.
    auto& sessions = s.app->session_registry.sessions;
    ASSERT_EQ(sessions.size(), 2u);
    // The sessions come in the order in which the hosts were created.
    EXPECT_EQ(sessions[0].host_id, members[0]);
    EXPECT_EQ(sessions[1].host_id, members[1]);
    EXPECT_EQ(s.app->selected_host, solo->id) << "the selection is as before";
    // Each session asks about the server's new key in turn; both then log in.
    const auto all_connected = [&] {
        return std::ranges::all_of(
            sessions, [](const auto& session) { return session.status == vorlinth_sessions::SessionState::Connected; });
    };
    // Each round draws one frame and looks at the sessions again. When one asks about a host key,
    // two more frames let the question appear before the click; the click's result is ignored,
    // because a click that finds no button is simply tried again in a later round.
    EXPECT_TRUE(testing::wait_until([&] {
        s.window.frames(1);
        if (all_connected()) return true;
        if (std::ranges::any_of(sessions, [](const auto& session) { return session.pending_host_key.has_value(); })) {
            s.window.frames(2);
            (void)s.window.click("신뢰하고 연결");
        }
        return false;
    })) << sshd.log();
    // Counted in the server's own log, so two sessions that shared one connection would not pass.
    EXPECT_GE(testing::sshd_connections_logged(sshd), 2u);
}

TEST(GroupCards, AGroupCopyWhoseSecondHostFailsKeepsTheOthersAndShowsThatFailure) {
    GroupCardScene s;
    const auto service = s.service();
    // A third host, so that there is one left to copy after w2 has failed.
    ASSERT_TRUE(service.create_host_in_default_vault("w3", "w3.lan", 22, "ops", s.web));
    s.app->refresh_vault_view();
    // The page's list holds w2 with a port no host may have: its copy is
    // refused, as the data file would refuse any host like it.
    s.window.draw = [&](ui_toolkit::Ui& ui) {
        // Done ahead of every update, so a view reloaded by an earlier frame cannot bring the real
        // port back before the page uses it.
        for (auto& host : s.app->vault_view.hosts)
            if (host.name == "w2") host.port = 0;
        (void)s.app->update(ui);
        s.palette = kestrune_ui_kit::current_palette(ui.ctx());
    };
    s.window.frames(2);
    const auto vault = s.app->vault_view.groups.front().vault_id;
    // Makes the same refusal directly to learn the error text that the message has to show. Being
    // refused, it adds no host that could disturb the lists below.
    const auto refused = service.create_host(vault, "w2", "w2.lan", 0, "ops", std::nullopt, true);
    ASSERT_FALSE(refused);
    const std::string failure = vorlinth_i18n::user_error_text(refused.error());

    s.open_menu(s.web);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::MenuItem, "복제")));
    EXPECT_EQ(testing::last_toast(*s.app), (std::pair<std::string, bool>{failure, true}));
    const auto groups = service.list_groups().value();
    const auto copy = std::ranges::find(groups, std::string("web 사본"), &Group::name);
    ASSERT_NE(copy, groups.end()) << "the group copy stays";
    std::vector<std::string> copied, source;
    const auto hosts = service.search_hosts(std::nullopt).value();
    for (const auto& host : hosts) {
        // One pass sorts the hosts into the copy's and the source's; w2 belongs only in the second
        // list.
        if (host.group_id == copy->id) copied.push_back(host.name);
        if (host.group_id == s.web) source.push_back(host.name);
    }
    std::ranges::sort(copied);
    std::ranges::sort(source);
    EXPECT_EQ(copied, (std::vector<std::string>{"w1", "w3"})) << "the copies after the failed one go on";
    EXPECT_EQ(source, (std::vector<std::string>{"w1", "w2", "w3"})) << "the source group is untouched";
}

}  // namespace
}  // namespace vorlinth_desktop

namespace vorlinth_desktop {
namespace {

// The group page's header over the scene's data file, with the focus of
// each frame kept.
struct GroupHeaderScene : GroupCardScene {
    // One entry for each frame, read after the update, so back() is the focus the last frame left
    // and an empty entry means nothing had it.
    std::vector<std::optional<ui_toolkit::Id>> focus;
    explicit GroupHeaderScene(vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light)
        : GroupCardScene(theme) {
        // Replaces the callback set by the base constructor, which has already run its frames. The
        // list therefore starts with the single frame run here.
        window.draw = [this](ui_toolkit::Ui& ui) {
            (void)app->update(ui);
            palette = kestrune_ui_kit::current_palette(ui.ctx());
            focus.push_back(ui.focused());
        };
        window.frames(1);
    }
    // Sets the selection directly instead of clicking the card, so the header tests do not depend
    // on the cards.
    void open(const Uuid& group) {
        app->selected_group = group;
        window.frames(3);
    }
};

TEST(GroupHeader, ArmingFocusesCancelOnceAndCancelDisarms) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        GroupHeaderScene s(theme);
        s.open(s.web);
        ASSERT_NE(s.node(AccessRole::Label, "호스트 2개"), nullptr);
        ASSERT_EQ(s.node(AccessRole::Button, "취소"), nullptr);
        s.window.shoot(std::string("group-header-idle-") +
                       (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light"));
        ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "그룹 삭제")));
        s.window.frames(2);
        EXPECT_EQ(s.app->hosts_frame.armed_group, s.web);
        ASSERT_NE(s.node(AccessRole::Button, "취소"), nullptr);
        // The id is copied out because the node belongs to this frame's output, while the
        // comparisons go on after more frames have run.
        const ui_toolkit::Id cancel = s.node(AccessRole::Button, "취소")->id;
        ASSERT_NE(s.node(AccessRole::Button, "삭제"), nullptr);
        EXPECT_EQ(s.focus.back(), cancel) << "the keyboard lands on 취소";
        s.window.shoot(std::string("group-header-armed-") +
                       (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light"));
        // Once only: with the focus moved away, later frames leave it.
        s.window.key(ui_toolkit::Key::Tab);
        s.window.frames(3);
        EXPECT_NE(s.focus.back(), cancel);
        // Clicked by pointer after the focus has moved on, so cancelling does not need the button
        // to hold the focus.
        ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "취소")));
        EXPECT_EQ(s.app->hosts_frame.armed_group, std::nullopt);
        EXPECT_NE(s.node(AccessRole::Button, "그룹 삭제"), nullptr);
    }
}

TEST(GroupHeader, DeleteRemovesTheOpenGroupAndReturnsToTheTopLevel) {
    GroupHeaderScene s;
    s.open(s.empty);
    ASSERT_NE(s.node(AccessRole::Label, "호스트 0개"), nullptr);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "그룹 삭제")));
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "삭제")));
    EXPECT_EQ(s.app->selected_group, std::nullopt);
    EXPECT_EQ(s.app->hosts_frame.armed_group, std::nullopt);
    // The flag beside the text is false for a success message.
    EXPECT_EQ(testing::last_toast_once_saved(s.window, *s.app),
              (std::pair<std::string, bool>{"그룹을 삭제했습니다", false}));
    const auto groups = s.service().list_groups().value();
    // Read through a separate service, so the group has to be gone from the data and not just from
    // the page.
    EXPECT_EQ(std::ranges::count(groups, s.empty, &Group::id), 0);
}

TEST(GroupHeader, AFailedDeleteShowsTheErrorAndDisarms) {
    GroupHeaderScene s;
    s.open(s.empty);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "그룹 삭제")));
    // The group goes from the file behind the page's back.
    ASSERT_TRUE(s.service().delete_group(s.empty.hyphenated()));
    // The page has not been told of the deletion, so it still offers the button; the delete then
    // fails for want of the group.
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "삭제")));
    // True marks an error message, as with the failed copy above.
    EXPECT_TRUE(testing::last_toast(*s.app).second);
    // A failure disarms as well, so the header does not stay on the question about a group that is
    // gone.
    EXPECT_EQ(s.app->hosts_frame.armed_group, std::nullopt);
}

TEST(GroupHeader, EditOpensTheGroupEditorOnTheGroup) {
    GroupHeaderScene s;
    s.open(s.web);
    ASSERT_TRUE(s.window.click_node(s.node(AccessRole::Button, "그룹 편집")));
    EXPECT_TRUE(s.app->editors.group.open);
    // That the editor is open does not tell which group it edits; the id and the name in the form
    // do.
    EXPECT_EQ(s.app->editors.group.editing_group, s.web);
    EXPECT_EQ(s.app->editors.group.form.group_name, "web");
}

}  // namespace
}  // namespace vorlinth_desktop
