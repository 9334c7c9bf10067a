// The host drawer beside the hosts screen: in the whole app's frame over a
// data file, and alone without one; its decisions on plain data beside.
#include "vorlinth_desktop/hosts/host_drawer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/host_editor_save.hpp"
#include "vorlinth_desktop/hosts/host_tags.hpp"

namespace vorlinth_desktop {
namespace host_drawer_test {

using vorlinth_domain::HostAuthentication;
using vorlinth_desktop_prefs::ThemeMode;
using vorlinth_sessions::SessionState;

// A data file with one host, "web", in no group.
struct DrawerFile {
    test_support::TempDir dir{"vorlinth-host-drawer"};
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
    Uuid add_host(std::string name, std::uint16_t port = 22) const {
        return service().create_host_in_default_vault(std::move(name), "10.0.0.5", port, "deploy", std::nullopt)->id;
    }
    // Looks the host up by its id in the file and takes the result as given, so the host must
    // exist.
    vorlinth_domain::Host host(const Uuid& id) const { return *service().find_host_by_reference(id.hyphenated()); }
};

vorlinth_desktop_prefs::UiPrefs drawer_prefs(ThemeMode theme = ThemeMode::Light) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.theme = theme;
    // "연결" shows a running session of the host instead of opening another.
    prefs.hosts_always_new_session = false;
    return prefs;
}

// A session of `host` titled `title` in `state`; with `worker` its runtime
// handle stays, and the worker's ends are kept in `ends` so that the frame's
// lifecycle poll sees it running.
vorlinth_sessions::TerminalSession host_session(const Uuid& host, std::string title, SessionState state,
                                                bool worker = true,
                                                std::vector<vorlinth_sessions::TerminalWorkerEnds>* ends = nullptr) {
    auto live = testing::live_session();
    auto session = std::move(live.session);
    session.host_id = host;
    session.is_local = false;
    session.title = std::move(title);
    session.status = state;
    // Without the handle a session counts as having no worker, even if its state says connected.
    if (!worker) session.connection.reset();
    // The ends are moved out of the local value, since whatever stays in it is destroyed on
    // return.
    if (ends && live.ends) ends->push_back(std::move(*live.ends));
    return session;
}

// The session index of a session tab; none for another page.
std::optional<std::size_t> session_tab(const DesktopTab& tab) {
    // The index is a position in the session list, so it changes its meaning when an earlier
    // session is closed.
    const auto* session = std::get_if<DesktopTab::Session>(&tab.value);
    return session ? std::optional(session->index) : std::nullopt;
}

// The drawer's node with the label: the one right of the drawer's title.
const ui_toolkit::AccessNode* drawer_node(testing::FrameWindow& w, std::string_view label) {
    // Without the title the drawer is not shown, and no label elsewhere on the page may pass for
    // one of its own.
    const auto* title = w.node("호스트 상세");
    if (!title) return nullptr;
    // The cards of the hosts page can carry the same labels as the drawer. With the title at x
    // 1100, anything that starts left of 1040 is left out. Among several matches the last one in
    // access order is returned.
    const float left = title->rect.min.x - 60;
    const ui_toolkit::AccessNode* found = nullptr;
    for (const auto& n : w.last_output().access)
        if (n.label == label && n.rect.min.x >= left) found = &n;
    return found;
}

TEST(HostDrawer, EachLoginHasItsTextAndIcon) {
    vorlinth_domain::Identity key;
    key.id = Uuid::new_v4();
    key.name = "ops-key";
    const std::vector identities{key};
    struct Case {
        HostAuthentication login;
        LoginLine line;
    };
    // The last case names an identity that is not in the list; it still gets the key icon, with a
    // text that says the key was deleted. Text and icon are compared together.
    const Case cases[] = {
        {{HostAuthentication::Password{}}, {"비밀번호", vorlinth_app_widgets::AppIcon::Lock}},
        {{HostAuthentication::AskPassword{}}, {"비밀번호 묻기", vorlinth_app_widgets::AppIcon::Lock}},
        {{HostAuthentication::KeyboardInteractive{}}, {"키보드 인터랙티브", vorlinth_app_widgets::AppIcon::Keyboard}},
        {{HostAuthentication::Agent{}}, {"SSH 에이전트", vorlinth_app_widgets::AppIcon::Fingerprint}},
        {{HostAuthentication::SecurityKey{}}, {"보안 키 (FIDO2)", vorlinth_app_widgets::AppIcon::Fingerprint}},
        {{HostAuthentication::StoredIdentity{key.id}}, {"키 · ops-key", vorlinth_app_widgets::AppIcon::Key}},
        {{HostAuthentication::StoredIdentity{Uuid::new_v4()}},
         {"키 · (삭제된 키)", vorlinth_app_widgets::AppIcon::Key}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_login_line(c.login, identities), c.line) << c.line.text;
}

TEST(HostDrawer, OpenSessionRowsAreTheHostsInListOrderAndOnlyLiveOnesDisconnect) {
    const Uuid web = Uuid::new_v4();
    const Uuid other = Uuid::new_v4();
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    // The state and the worker vary separately: "web 2" has a worker but failed, "web 3" is
    // connected but has no worker. Disconnecting needs both a live state and a worker, and
    // connecting counts as live.
    sessions.push_back(host_session(web, "web 1", SessionState::Connecting));
    sessions.push_back(host_session(other, "db", SessionState::Connected));
    sessions.push_back(host_session(web, "web 2", SessionState::Failed));
    sessions.push_back(host_session(web, "web 3", SessionState::Connected, false));
    sessions.push_back(host_session(web, "web 4", SessionState::Connected));
    const auto rows = host_open_session_rows(sessions, web);
    // Four of the five sessions belong to web; "db" is left out without disturbing the order of
    // the others.
    ASSERT_EQ(rows.size(), 4u);
    const std::pair<std::string, bool> expected[] = {
        {"web 1", true}, {"web 2", false}, {"web 3", false} /* its worker is gone */, {"web 4", true}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].title, expected[i].first);
        EXPECT_EQ(rows[i].can_disconnect, expected[i].second) << rows[i].title;
    }
    EXPECT_EQ(rows[1].state, SessionRowState::Failed);
    // A row carries the session's id and not its place in the list, so it still means the same
    // session after others are closed.
    EXPECT_EQ(rows[0].session, sessions[0].session_id);
    EXPECT_TRUE(host_open_session_rows(sessions, Uuid::new_v4()).empty());
}

TEST(HostDrawer, TheEffectiveLoginIsTheResolvedHostsAndTheHostsOwnWithoutAFile) {
    DrawerFile file;
    const auto store = file.service();
    const auto key = store.create_password_identity("ops-key", std::nullopt);
    ASSERT_TRUE(key);
    const auto group = store.create_group("prod", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(group);
    ASSERT_TRUE(store.set_group_identity(group->id.hyphenated(), key->id));
    const Uuid web = file.add_host("web");
    // The identity flag makes the host take its login from the group. Its own stored login stays
    // as it was, which is why the two results below can differ.
    ASSERT_TRUE(store.move_host(web.hyphenated(), group->id, {}, {.identity = true}));
    const auto host = file.host(web);
    EXPECT_TRUE(std::holds_alternative<HostAuthentication::StoredIdentity>(
        drawer_effective_login(&store, host).value))
        << "the group's identity";
    // Without a store nothing can be resolved, so the group's identity does not come in and the
    // host's own login is the answer.
    EXPECT_EQ(drawer_effective_login(nullptr, host), host.authentication);
    auto gone = host;
    gone.id = Uuid::new_v4();
    EXPECT_EQ(drawer_effective_login(&store, gone), gone.authentication) << "a host the file does not resolve";
}

TEST(HostDrawer, TheLoginKeptBetweenFramesFollowsEveryChangeOfTheLists) {
    // The drawer resolves the selected host once and keeps it for the frames
    // after: never past a change made through the store, a reload, a save of
    // the host, or a saved host moving it in the list.
    DrawerFile file;
    const auto store = file.service();
    const auto ops = store.create_password_identity("ops-key", std::nullopt);
    // A second identity gives the group something to change to, so that a kept login that is out
    // of date shows under the wrong name.
    const auto db = store.create_password_identity("db-key", std::nullopt);
    ASSERT_TRUE(ops && db);
    const auto group = store.create_group("prod", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(group);
    ASSERT_TRUE(store.set_group_identity(group->id.hyphenated(), ops->id));
    const Uuid web = file.add_host("web");
    ASSERT_TRUE(store.move_host(web.hyphenated(), group->id, {}, {.identity = true}));
    testing::FrameWindow w(file.service(), 1400, drawer_prefs());
    DesktopApp& app = *w.app;
    app.selected_host = web;
    // Draws one frame and then looks for the text. A lookup with w.node() right after it reads
    // that same frame.
    const auto shows = [&](std::string_view login) {
        w.frame();
        return w.node(login) != nullptr;
    };
    ASSERT_TRUE(shows("키 · ops-key"));
    ASSERT_TRUE(shows("키 · ops-key")) << "the frame after, from what it kept";

    // This change goes through the app's own store, the next one through a separate service on the
    // same file. The kept login has to follow both once the lists are refreshed.
    ASSERT_TRUE(app.store->set_group_identity(group->id.hyphenated(), db->id));
    app.refresh_vault_view();
    EXPECT_TRUE(shows("키 · db-key")) << "the group's identity changed through the store";
    EXPECT_FALSE(w.node("키 · ops-key"));

    ASSERT_TRUE(file.service().set_group_identity(group->id.hyphenated(), ops->id));
    app.refresh_vault_view();
    EXPECT_TRUE(shows("키 · ops-key")) << "another program's change, read again";

    // The host's own login, saved by the editor and put in place.
    load_host_into_editor(app, web);
    app.host_editor.form.login_method = forms::LoginMethod::Agent;
    // A refused save leaves its reason in the status message, which is printed if the assertion
    // fails.
    ASSERT_TRUE(save_host_form(app, false)) << app.status_message.value_or("");
    app.host_editor_open = false;
    app.editing_host.reset();
    // No refresh comes between the save and this frame: saving alone has to replace the host in
    // the list and drop the kept login.
    EXPECT_TRUE(shows("SSH 에이전트")) << "the saved login at once";
    EXPECT_FALSE(w.node("키 · ops-key"));

    // Another host saved under a name that sorts first moves web down by
    // one: the drawer still shows web.
    const Uuid zeta = file.add_host("zeta", 2222);
    app.refresh_vault_view();
    ASSERT_TRUE(shows("SSH 에이전트"));
    load_host_into_editor(app, zeta);
    // With the new name the list goes from web, zeta to aaa, web. A login kept for a place in the
    // list instead of a host would now belong to the wrong one.
    app.host_editor.form.display_name = "aaa";
    ASSERT_TRUE(save_host_form(app, false)) << app.status_message.value_or("");
    app.host_editor_open = false;
    app.editing_host.reset();
    app.selected_host = web;
    EXPECT_TRUE(shows("SSH 에이전트"));
    // The ports tell the two hosts apart: web has 22 and zeta 2222. The search is limited to the
    // drawer, so the cards cannot answer for it.
    EXPECT_TRUE(drawer_node(w, "22")) << "web's port, not zeta's";
    EXPECT_FALSE(drawer_node(w, "2222"));
}

TEST(HostDrawer, ShowsTheHostItsValuesLoginAndSessionsAndActsOnItsButtons) {
    DrawerFile file;
    const Uuid web = file.add_host("web");
    // The largest value that the 16-bit port can hold, used further down to check that it is shown
    // in full.
    const Uuid edge = file.add_host("edge", 65535);
    ASSERT_TRUE(file.service().create_tag("prod"));
    ASSERT_TRUE(file.service().create_tag("eu"));
    // No value in return means that the tags were stored; otherwise it would carry an error.
    ASSERT_TRUE(apply_host_group_and_tags(file.service(), file.host(web), std::nullopt, {"prod", "eu"}) ==
                std::nullopt);
    // The dark window only looks: the light one's actions delete the host.
    for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
        testing::FrameWindow w(file.service(), 1400, drawer_prefs(theme));
        w.app->selected_host = web;
        // Holds the workers' ends for as long as this window draws, so the sessions are not taken
        // for ended between frames.
        std::vector<vorlinth_sessions::TerminalWorkerEnds> workers;
        testing::set_sessions(*w.app, host_session(web, "web · deploy", SessionState::Connected, true, &workers),
                              host_session(web, "web · retry", SessionState::Failed, true, &workers));
        // Taken by id, because this session moves from place 1 to place 0 when the other one is
        // closed later.
        const Uuid retry = w.app->session_registry.sessions[1].session_id;
        w.frame();
        w.frame();
        ASSERT_TRUE(w.node("호스트 상세"));
        EXPECT_TRUE(w.node("10.0.0.5"));
        EXPECT_TRUE(w.node("deploy"));
        EXPECT_TRUE(w.node("22"));
        EXPECT_TRUE(w.node("비밀번호"));
        EXPECT_TRUE(w.node("인증 정보는 운영체제 키체인에 저장됩니다."));
        EXPECT_TRUE(w.node("prod"));
        EXPECT_TRUE(w.node("eu"));
        EXPECT_TRUE(w.node("열린 세션"));

        // The failed row: the danger dot, "실패" as its title's hover text,
        // its disconnect off and its open on.
        ASSERT_TRUE(drawer_node(w, "web · retry"));
        // The rectangle is copied, so it does not depend on the node it came from.
        const ui_toolkit::Rect failed = drawer_node(w, "web · retry")->rect;
        EXPECT_TRUE(std::ranges::any_of(w.last_output().access, [&](const ui_toolkit::AccessNode& n) {
            return n.label == "실패" && n.rect == failed;
        })) << "the state is the title's hover text";
        const ui_toolkit::Image image = w.presented();
        // The dot is sampled 12 to the left of the title at half its height, and must have exactly
        // the danger colour of the current theme.
        const auto dot = image.pixel(static_cast<int>(failed.min.x - 12), static_cast<int>(failed.center().y));
        EXPECT_EQ(dot, kestrune_ui_kit::current_palette(w.platform().context()).danger);
        std::vector<const ui_toolkit::AccessNode*> disconnects;
        std::vector<const ui_toolkit::AccessNode*> opens;
        for (const auto& n : w.last_output().access) {
            if (n.label == "연결 끊기") disconnects.push_back(&n);
            if (n.label == "열기") opens.push_back(&n);
        }
        // Both sessions have both buttons, in list order: index 0 is the connected one and index 1
        // the failed one. A row that cannot disconnect keeps its button and shows it disabled.
        ASSERT_EQ(disconnects.size(), 2u);
        ASSERT_EQ(opens.size(), 2u);
        EXPECT_TRUE(disconnects[0]->enabled);
        EXPECT_FALSE(disconnects[1]->enabled);
        EXPECT_TRUE(opens[1]->enabled);
        w.shoot(std::string("host-drawer-") + (theme == ThemeMode::Dark ? "dark" : "light"));
        if (theme == ThemeMode::Dark) continue;

        // "열기" on the failed row shows its tab.
        ASSERT_TRUE(w.click(opens[1]));
        EXPECT_EQ(session_tab(w.app->current_tab), 1u);
        // Back to the default page, since the drawer is drawn beside the hosts screen and the next
        // click needs it.
        w.app->current_tab = DesktopTab{};
        w.frame();

        // The favourite goes through the data file.
        ASSERT_TRUE(w.click(w.button("즐겨찾기")));
        EXPECT_TRUE(file.host(web).favorite);
        // The button is looked up again after the click, because the earlier node belongs to an
        // older frame. Its state is checked for presence before it is read.
        ASSERT_TRUE(w.button("즐겨찾기")->selected.has_value());
        EXPECT_TRUE(*w.button("즐겨찾기")->selected);

        // "연결" on a host with a live session shows that session.
        ASSERT_TRUE(w.click(drawer_node(w, "연결")));
        EXPECT_EQ(session_tab(w.app->current_tab), 0u);
        // This relies on drawer_prefs(), which turns off opening a new session each time.
        EXPECT_EQ(w.app->session_registry.sessions.size(), 2u) << "no second connection";
        w.app->current_tab = DesktopTab{};
        w.frame();

        // "연결 끊기" asks first while the preference wants it, else closes.
        w.app->session_registry.terminal.confirm_disconnect = true;
        w.frame();
        // The failed session's button is disabled, so filtering by enabled leaves exactly the
        // connected session's.
        std::vector<const ui_toolkit::AccessNode*> live;
        for (const auto& n : w.last_output().access)
            if (n.label == "연결 끊기" && n.enabled) live.push_back(&n);
        ASSERT_EQ(live.size(), 1u);
        ASSERT_TRUE(w.click(live[0]));
        EXPECT_TRUE(w.app->pending_session_action.has_value());
        // Until the question is answered the session stays open; only a pending action has been
        // noted.
        EXPECT_EQ(w.app->session_registry.sessions.size(), 2u);
        // The question is dropped by hand instead of being answered, so the second half starts
        // with both sessions still open.
        w.app->pending_session_action.reset();
        w.app->session_registry.terminal.confirm_disconnect = false;
        w.frame();
        // The node found before belongs to an earlier frame, so the button is searched for anew.
        live.clear();
        for (const auto& n : w.last_output().access)
            if (n.label == "연결 끊기" && n.enabled) live.push_back(&n);
        ASSERT_EQ(live.size(), 1u);
        ASSERT_TRUE(w.click(live[0]));
        ASSERT_EQ(w.app->session_registry.sessions.size(), 1u);
        // Both are named from the host's record since the favourite's save.
        EXPECT_EQ(w.app->session_registry.sessions[0].session_id, retry);

        // A session gone between drawing and the click: both do nothing.
        const std::size_t before = w.app->current_tab.value.index();
        disconnect_session_row(*w.app, Uuid::new_v4());
        open_session_row_tab(*w.app, Uuid::new_v4());
        EXPECT_EQ(w.app->session_registry.sessions.size(), 1u);
        EXPECT_EQ(w.app->current_tab.value.index(), before);

        // The largest port as such.
        w.app->selected_host = edge;
        w.frame();
        w.frame();
        EXPECT_TRUE(w.node("65535"));
        EXPECT_FALSE(w.node("열린 세션")) << "edge has no session";

        // "상세 닫기" ends the selection as well.
        w.app->aux_overlay_open = true;
        ASSERT_TRUE(w.click(w.button("상세 닫기")));
        // The closing button clears both the selection and the overlay flag set just before, so a
        // later frame has no host to show.
        EXPECT_FALSE(w.app->selected_host.has_value());
        EXPECT_FALSE(w.app->aux_overlay_open);
        EXPECT_FALSE(w.node("호스트 상세"));

        // A host deleted elsewhere: the drawer is gone, nothing fails.
        w.app->selected_host = web;
        w.frame();
        ASSERT_TRUE(w.node("호스트 상세"));
        // Removed past the app, while its selection still names the host. After the refresh the
        // drawer finds no such host in the list and is not drawn.
        ASSERT_TRUE(file.service().delete_host(web.hyphenated()));
        w.app->refresh_vault_view();
        w.frame();
        w.frame();
        EXPECT_FALSE(w.node("호스트 상세"));
    }
}

TEST(HostDrawer, AGroupsInheritedIdentityShowsAsTheLogin) {
    DrawerFile file;
    const auto store = file.service();
    const auto key = store.create_password_identity("ops-key", std::nullopt);
    const auto group = store.create_group("prod", std::nullopt, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(key && group);
    ASSERT_TRUE(store.set_group_identity(group->id.hyphenated(), key->id));
    const Uuid web = file.add_host("web");
    ASSERT_TRUE(store.move_host(web.hyphenated(), group->id, {}, {.identity = true}));
    const Uuid agent = file.add_host("agent-host");
    // These two hosts are in no group and carry their own login, so the loop covers an inherited
    // login beside two direct ones.
    ASSERT_TRUE(store.set_host_authentication(agent.hyphenated(), {HostAuthentication::Agent{}}));
    const Uuid fido = file.add_host("fido-host");
    ASSERT_TRUE(store.set_host_authentication(fido.hyphenated(), {HostAuthentication::SecurityKey{}}));
    for (const ThemeMode theme : {ThemeMode::Light, ThemeMode::Dark}) {
        testing::FrameWindow w(file.service(), 1400, drawer_prefs(theme));
        const std::string suffix = theme == ThemeMode::Dark ? "-dark" : "-light";
        const std::pair<Uuid, std::string> cases[] = {
            {web, "키 · ops-key"}, {agent, "SSH 에이전트"}, {fido, "보안 키 (FIDO2)"}};
        for (const auto& [host, text] : cases) {
            w.app->selected_host = host;
            w.frame();
            w.frame();
            EXPECT_TRUE(w.node(text)) << text;
            // The note about the keychain goes with the password login; none of these three shows
            // it, the inherited identity included.
            EXPECT_FALSE(w.node("인증 정보는 운영체제 키체인에 저장됩니다.")) << text;
            // The host's name is part of the file name, for example "host-drawer-login-web-light",
            // so the six pictures stay apart.
            w.shoot("host-drawer-login-" + file.host(host).name + suffix);
        }
    }
}

// The add itself against a real data file: the cases of one host whose tags
// are "Web" and "Ärger", with "PROD" stored in the vault.
TEST(HostDrawer, AddingATagReusesTheVaultsSpellingAndEmptiesTheEntry) {
    struct Case {
        std::string what;
        std::string typed;
        // The whole new tag list meant for the host, not just the added tag; no value means that
        // the host's tags are left alone.
        std::optional<std::vector<std::string>> proposed;
        std::string entry_after;
        // PROD is stored beforehand, so 1 means that nothing was added to the vault and 2 that the
        // typed name was.
        std::size_t vault_tags_after;
        bool error = false;
    };
    const std::string too_long(41, 'x');
    // The vault and the host are looked at separately. "WEB" is not in the vault and is stored
    // there, which makes 2, yet nothing is proposed because the host already has "Web". "Ä" and
    // "ä" count as different letters, so "ärger" is new to both.
    const Case cases[] = {
        {"a stored name in other case, with spaces", " prod ", std::vector<std::string>{"Web", "Ärger", "PROD"}, "", 1},
        {"a name the host has, other case", "WEB", std::nullopt, "", 2},
        {"only spaces", "   ", std::nullopt, "   ", 1},
        {"only A-Z fold: a new tag", "ärger", std::vector<std::string>{"Web", "Ärger", "ärger"}, "", 2},
        {"a new name", "eu", std::vector<std::string>{"Web", "Ärger", "eu"}, "", 2},
        {"refused by the tag checks", too_long, std::nullopt, too_long, 1, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own file, so the count of stored tags starts at one every time.
        DrawerFile file;
        const auto store = file.service();
        ASSERT_TRUE(store.create_tag("PROD"));
        const std::vector<std::string> host_tags{"Web", "Ärger"};
        // A copy, because the call empties the entry on success while the case itself is constant.
        std::string entry = c.typed;
        std::optional<std::string> status;
        bool status_error = false;
        std::optional<std::vector<std::string>> proposed;
        // The context refers to the locals above, and add_typed_tag() reports by writing to them.
        // They must outlive the call and are what the expectations read.
        TagSectionContext context{.tags = host_tags,
                                  .store = &store,
                                  .tag_input = entry,
                                  .status_message = status,
                                  .status_is_error = status_error,
                                  .proposed_tags = proposed};
        add_typed_tag(context);
        EXPECT_EQ(proposed, c.proposed) << c.what;
        EXPECT_EQ(entry, c.entry_after) << c.what;
        EXPECT_EQ(store.list_tags()->size(), c.vault_tags_after) << c.what;
        EXPECT_EQ(status.has_value(), c.error) << c.what;
        EXPECT_EQ(status_error, c.error) << c.what;
    }
    // Without a data file nothing happens and the entry stays.
    std::string entry = "prod";
    std::optional<std::string> status;
    bool status_error = false;
    std::optional<std::vector<std::string>> proposed;
    TagSectionContext context{.tags = {},
                              .store = nullptr,
                              .tag_input = entry,
                              .status_message = status,
                              .status_is_error = status_error,
                              .proposed_tags = proposed};
    add_typed_tag(context);
    // The text stays, so the user does not lose what was typed when it cannot be stored.
    EXPECT_EQ(entry, "prod");
    EXPECT_FALSE(proposed);
}

TEST(HostDrawer, TagsAreAddedAndRemovedInTheDrawerAndWrittenToTheFile) {
    DrawerFile file;
    const Uuid web = file.add_host("web");
    ASSERT_TRUE(file.service().create_tag("PROD"));
    testing::FrameWindow w(file.service(), 1400, drawer_prefs());
    w.app->selected_host = web;
    w.frame();
    w.frame();
    EXPECT_FALSE(w.button("태그 제거")) << "no chips without tags";

    // Enter on only spaces does nothing.
    ASSERT_TRUE(w.click(w.field("태그 추가")));
    w.type("   ");
    w.press(ui_toolkit::Key::Enter);
    w.frame();
    // The spaces are neither stored nor cleared: the entry is left exactly as typed.
    EXPECT_EQ(w.app->tag_input, "   ");
    EXPECT_TRUE(file.host(web).tags.empty());

    // Enter adds the stored spelling.
    w.app->tag_input = " prod ";
    ASSERT_TRUE(w.click(w.field("태그 추가")));
    // Enter goes to the field that has the focus, which is why the field is clicked first even
    // though the text was set directly.
    w.press(ui_toolkit::Key::Enter);
    w.frame();
    EXPECT_EQ(file.host(web).tags, std::vector<std::string>{"PROD"});
    EXPECT_EQ(w.app->tag_input, "");
    // " prod " was matched with the stored PROD, so the vault still has one tag and not a second
    // spelling of it.
    EXPECT_EQ(file.service().list_tags()->size(), 1u);
    EXPECT_TRUE(w.node("PROD"));

    // Removing the last chip stores an empty list; the add row stays.
    ASSERT_TRUE(w.click(w.button("태그 제거")));
    w.frame();
    EXPECT_TRUE(file.host(web).tags.empty());
    // With the last tag gone there is no chip left and thus no button to remove one, while the
    // field for adding must remain.
    EXPECT_FALSE(w.button("태그 제거"));
    EXPECT_FALSE(w.node("PROD"));
    EXPECT_TRUE(w.field("태그 추가"));
}

TEST(HostDrawer, WithoutADataFileTheHostShowsAndARemovedChipComesBack) {
    // Given a text in place of a service, the app starts without a store, so nothing can be
    // written.
    auto app = testing::make_desktop_app(std::string("no data file"));
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.name = "lonely";
    host.address = "192.0.2.7";
    host.port = 2222;
    host.username = "root";
    host.tags = {"prod"};
    // Put straight into the app's list, since there is no file to load it from.
    app->vault_view.hosts = {host};
    app->selected_host = host.id;
    testing::DialogWindow w({420, 700});
    // Draws the drawer alone, without the rest of the app's frame, so every label found in this
    // window comes from it.
    w.draw = [&](ui_toolkit::Ui& ui) { host_drawer(ui, *app); };
    w.frames();
    ASSERT_TRUE(w.has("lonely"));
    EXPECT_TRUE(w.has("2222"));
    ASSERT_TRUE(w.click("태그 제거"));
    w.frames();
    // The removal could not be stored, so the drawer goes back to the host's own tags, which were
    // not touched.
    EXPECT_TRUE(w.has("prod"));
    EXPECT_EQ(app->vault_view.hosts.front().tags, std::vector<std::string>{"prod"});
    // The star does nothing without a file.
    ASSERT_TRUE(w.click("즐겨찾기"));
    EXPECT_FALSE(app->vault_view.hosts.front().favorite);
    // There is no scene object here to do it, so the app is shut down by hand at the end.
    app->shutdown();
}

}  // namespace host_drawer_test
}  // namespace vorlinth_desktop
