// An open session of a saved host is named from the host's record: renamed
// or readdressed (in the host editor, or by another program writing the
// data file), its tab, status line and confirmations say so at once; a
// remembered tab's record shows the host's address until it runs, then its
// connection text.
#include "vorlinth_desktop/sessions/session_names.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "running_app_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/workspace/desktop_restore.hpp"
#include "vorlinth_desktop/workspace/workspace_lookups.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// A data file holding "web-01" (deploy@10.0.0.5:22), and the app on it.
struct NamedHostApp {
    // The order of these members matters: the folder must exist before the host is written into
    // it, and the file must hold the host before the app opens it. Destruction runs in reverse, so
    // the app is gone before its folder.
    test_support::TempDir data{"session-names"};
    // The service that writes the host is a temporary and is gone once the id is taken. The app
    // then opens the file through a service of its own.
    Uuid host = VaultService::open(data / "vault.json")
                    .create_host_in_default_vault("web-01", "10.0.0.5", 22, "deploy", std::nullopt)
                    .value()
                    .id;
    testing::RunningAppWindow w{testing::make_desktop_app(open_named_data_file(data / "vault.json"))};
};

TEST(SessionNames, ARenamedHostNamesItsOpenSessionAnewOnEverySurface) {
    struct Rename {
        const char* how;
        // The steps return void because a failed ASSERT returns from the function it stands in.
        // Inside a lambda that ends only the rename, and the test goes on to its own checks.
        std::function<void(NamedHostApp&)> rename;
    };
    const Rename renames[] = {
        {"in the host editor",
         [](NamedHostApp& a) {
             load_host_into_editor(*a.w.app, a.host);
             a.w.app->host_editor.form.display_name = "web-blue";
             a.w.app->host_editor.form.address = "10.0.0.6";
             a.w.frames(2);
             ASSERT_TRUE(a.w.click("저장"));
             a.w.frames(2);
             // The editor closes when the save is accepted. If it stays open, the status message
             // printed here tells why.
             ASSERT_FALSE(a.w.app->host_editor_open) << a.w.app->status_message.value_or("");
         }},
        {"by another program, its lists read again",
         [](NamedHostApp& a) {
             ASSERT_TRUE(
                 VaultService::open(a.data / "vault.json")
                     .update_host_details(a.host.hyphenated(), "web-blue", "10.0.0.6", std::nullopt, std::nullopt));
             // The file was changed through another service, so the app's lists are read again
             // here, and the session's names follow from that.
             a.w.app->refresh_vault_view();
             a.w.frames(2);
         }},
    };
    for (const Rename& r : renames) {
        SCOPED_TRACE(r.how);
        NamedHostApp a;
        DesktopApp& app = *a.w.app;
        auto live = testing::live_session();
        live.session.is_local = false;
        // This id ties the session to the record. The title and subtitle below are plain copies of
        // its present values, which the rename has to replace.
        live.session.host_id = a.host;
        live.session.title = "web-01";
        live.session.subtitle = "deploy@10.0.0.5:22";
        live.session.started_at_ms = 1;
        app.session_registry.sessions.push_back(std::move(live.session));
        app.current_tab = DesktopTab{DesktopTab::Session{0}};
        a.w.frames(2);
        // Finding the old label first gives the later check for its absence a meaning.
        ASSERT_NE(a.w.node("web-01 · deploy@10.0.0.5:22"), nullptr) << "the tab as it was";

        r.rename(a);
        app.current_tab = DesktopTab{DesktopTab::Session{0}};
        a.w.frames(2);
        EXPECT_NE(a.w.node("web-blue · deploy@10.0.0.6:22"), nullptr) << "the tab";
        EXPECT_EQ(a.w.node("web-01 · deploy@10.0.0.5:22"), nullptr);
        EXPECT_EQ(workspace_activity_text(app).text, "연결됨 · deploy@10.0.0.6:22") << "the status line";

        const Uuid id = app.session_registry.sessions[0].session_id;
        // The action names the session by its id, not by its place in the list.
        app.pending_session_action = PendingSessionAction{PendingSessionAction::Reconnect{id}};
        a.w.frames(2);
        EXPECT_NE(a.w.node("web-blue"), nullptr) << "the reconnect confirmation";
        EXPECT_EQ(a.w.node("web-01"), nullptr);
        // The reconnect question is cancelled first because the quit confirmation is kept in the
        // same pending_session_action.
        ASSERT_TRUE(a.w.click("취소"));
        // request_quit needs a Ui, which is at hand only while a frame runs, so it is called from
        // the hook.
        a.w.before_update = [&](ui_toolkit::Ui& ui) { request_quit(app, ui); };
        a.w.frames(3);
        ASSERT_TRUE(app.pending_session_action);
        EXPECT_NE(a.w.node("web-blue"), nullptr) << "the quit confirmation";
        EXPECT_NE(a.w.node("deploy@10.0.0.6:22"), nullptr);
        ASSERT_TRUE(a.w.click("취소"));
    }
}

TEST(SessionNames, ARememberedTabShowsItsHostsAddressUntilItRunsThenItsConnectionText) {
    NamedHostApp a;
    DesktopApp& app = *a.w.app;
    // The host's server is a closed port on this machine: the run starts and
    // fails, which is all this needs.
    ASSERT_TRUE(VaultService::open(a.data / "vault.json")
                    .update_host_details(a.host.hyphenated(), std::nullopt, "127.0.0.1", 1, std::nullopt));
    app.refresh_vault_view();
    workspace_records::Desktop desktop;
    const Uuid tab = Uuid::new_v4();
    // The remembered tab holds only the kind and the host's id, so the title and subtitle expected
    // below have to come from the host's record.
    desktop.tabs.push_back(
        {.id = tab, .content = {.kind = workspace_records::TerminalRef::Kind::Ssh, .id = a.host}, .group = {}});
    restore_desktop(app, desktop);
    ASSERT_EQ(app.session_registry.sessions.size(), 1u);
    // This is a reference into the sessions vector, used up to the end of the test. It stays valid
    // only while no session is added or removed, and the reconnect has to reuse this same entry.
    const auto& restored = app.session_registry.sessions[0];
    EXPECT_EQ(restored.title, "web-01");
    EXPECT_EQ(restored.subtitle, "127.0.0.1") << "as the restore names a record that never ran";
    app.refresh_vault_view();
    EXPECT_EQ(restored.subtitle, "127.0.0.1") << "reading the lists again keeps it so";

    a.w.before_update = [&](ui_toolkit::Ui& ui) { reconnect_session_action(app, ui, 0, false); };
    a.w.frames(1);
    // The connection text is there after the very frame that asked for the run, so it does not
    // depend on how the connection turns out.
    EXPECT_EQ(restored.subtitle, "deploy@127.0.0.1:1") << "the run names its connection";
}

}  // namespace
}  // namespace vorlinth_desktop
