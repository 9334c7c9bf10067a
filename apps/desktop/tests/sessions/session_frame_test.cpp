// The sessions' frame steps: the lifecycle poll's toasts and stored logs.
#include "vorlinth_desktop/sessions/session_frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// A data file with the recorded hosts "web", "db" and "cache", and the app on it with sessions whose
// workers the test plays.
class SessionFrameRig {
    // The app's shutdown saves its preferences there (made before the app,
    // gone after it).
    testing::PrefsFolder prefs_;

public:
    SessionFrameRig() {
        auto service = VaultService::open(dir_.path() / "vault.json");
        host = service.create_host_in_default_vault("web", "web.example", 22, "ops", std::nullopt)->id;
        // A session named after a host of its own: the frame renames a
        // host's sessions after its record whenever the vault is read again
        // (a failed run's log stored), so two sessions of one host would
        // both end up "web".
        for (const char* name : {"db", "cache"})
            hosts_by_name[name] = service.create_host_in_default_vault(name, std::string(name) + ".example", 22, "ops",
                                                                       std::nullopt)->id;
        EXPECT_TRUE(service.set_session_log_settings(true, 30, 100, 0));
        app = testing::make_desktop_app(service);
    }

    vorlinth_sessions::TerminalSession& add_session(std::string title, bool keep_worker = true) {
        auto [handle, ends] = vorlinth_sessions::make_terminal_session();
        auto [sender, receiver] = vorlinth_sessions::session_event_channel();
        if (keep_worker) workers.push_back(std::move(ends));
        senders.push_back(std::move(sender));
        auto& session = app->session_registry.sessions.emplace_back(std::move(receiver), std::move(handle), 100, false);
        const auto own = hosts_by_name.find(title);
        session.host_id = own == hosts_by_name.end() ? host : own->second;
        session.title = std::move(title);
        return session;
    }
    void send(std::size_t index, vorlinth_sessions::SessionEvent event) {
        ASSERT_TRUE(senders[index].try_send(std::move(event)));
    }
    void fail(std::size_t index, std::string user_text) {
        vorlinth_sessions::ConnectionFailure failure;
        failure.user_text = std::move(user_text);
        failure.message = "refused";
        send(index, vorlinth_sessions::session_events::Failed{failure});
    }

    vorlinth_domain::Uuid host;
    std::map<std::string, vorlinth_domain::Uuid> hosts_by_name;
    std::unique_ptr<DesktopApp> app;
    std::vector<vorlinth_sessions::TerminalWorkerEnds> workers;
    std::vector<vorlinth_sessions::SessionEventSender> senders;

private:
    test_support::TempDir dir_{"vorlinth-desktop-session-frame"};
};

TEST(SessionFrameToasts, OneFailureToastPerSessionWithItsLogAction) {
    SessionFrameRig rig;
    rig.app->session_registry.sessions.reserve(2);
    const auto web = rig.add_session("web").session_id;
    const auto db = rig.add_session("db").session_id;
    rig.app->toasts().push(kestrune_ui_kit::ToastLevel::Info, "saved", "");
    rig.fail(0, "first");
    rig.fail(1, "other");
    rig.fail(0, "second");
    // Storing a failed run's log may take a frame's budget, and the frame's
    // budget decides which session's events come first: the order of the
    // two failure toasts is the order their last failures were taken in.
    for (int frame = 0; frame < 50 && run_session_lifecycle(*rig.app); ++frame) {
    }

    const auto& toasts = rig.app->toasts().items();
    ASSERT_EQ(toasts.size(), 3U);
    EXPECT_EQ(toasts[0].message, "saved");
    const auto of = [&](const vorlinth_domain::Uuid& session) {
        return std::find_if(toasts.begin(), toasts.end(),
                            [&](const auto& toast) { return toast.action == session_log_action(session); });
    };
    ASSERT_NE(of(web), toasts.end());
    EXPECT_EQ(of(web)->message, "web 연결 실패");
    EXPECT_EQ(of(web)->detail, "second") << "a newer failure replaces the session's older toast";
    EXPECT_EQ(of(web)->level, kestrune_ui_kit::ToastLevel::Error);
    EXPECT_EQ(of(web)->action_label, "로그 보기");
    ASSERT_NE(of(db), toasts.end());
    EXPECT_EQ(of(db)->message, "db 연결 실패");

    dismiss_session_notices(rig.app->toasts(), web);
    ASSERT_EQ(rig.app->toasts().items().size(), 2U);
    EXPECT_EQ(of(web), toasts.end());
    EXPECT_EQ(rig.app->toasts().items()[1].message, "db 연결 실패");
}

// Sessions that found no credential store asked for what it would have held;
// the user hears why once in the app's run, however many sessions say it.
TEST(SessionFrameToasts, AnUnreachableStoreIsToldOnceAsAWarning) {
    SessionFrameRig rig;
    rig.app->session_registry.sessions.reserve(3);
    rig.add_session("web");
    rig.add_session("db");
    const std::string reason = "Cannot autolaunch D-Bus without X11 $DISPLAY";
    rig.send(0, vorlinth_sessions::session_events::StoreUnreachable{reason});
    rig.send(1, vorlinth_sessions::session_events::StoreUnreachable{reason});
    run_session_lifecycle(*rig.app);
    const auto& toasts = rig.app->toasts().items();
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0].message, "OS 자격 증명 저장소에 연결할 수 없어 저장된 비밀을 쓰지 않습니다");
    EXPECT_EQ(toasts[0].detail, reason);
    EXPECT_EQ(toasts[0].level, kestrune_ui_kit::ToastLevel::Warning);
    EXPECT_EQ(toasts[0].action, kestrune_ui_kit::ToastAction{}) << "nothing to open";

    // Dismissed, it stays said for a later session of the same run.
    rig.app->toasts().items().clear();
    rig.add_session("cache");
    rig.send(2, vorlinth_sessions::session_events::StoreUnreachable{reason});
    run_session_lifecycle(*rig.app);
    EXPECT_TRUE(rig.app->toasts().items().empty());

    // In English, the console's words.
    EXPECT_EQ(vorlinth_i18n::translate(vorlinth_i18n::UiLanguage::En,
                                       "OS 자격 증명 저장소에 연결할 수 없어 저장된 비밀을 쓰지 않습니다"),
              "The OS credential store could not be reached, so no stored secret is used");
}

TEST(SessionFrameToasts, AQueryReplyThatCannotBeSentShowsTheLocalToast) {
    SessionFrameRig rig;
    rig.add_session("web", false);
    const std::string query = "\x1b[6n";
    const auto bytes = std::as_bytes(std::span(query.data(), query.size()));
    rig.send(0, vorlinth_sessions::session_events::Output{std::vector<std::byte>(bytes.begin(), bytes.end())});
    run_session_lifecycle(*rig.app);
    ASSERT_EQ(rig.app->toasts().items().size(), 1U);
    EXPECT_EQ(rig.app->toasts().items()[0].message, "로컬");
    EXPECT_FALSE(rig.app->toasts().items()[0].detail.empty());
}

TEST(SessionFrameLogs, AnEndedRunsLogIsStoredAndListed) {
    SessionFrameRig rig;
    rig.add_session("web");
    const std::string output = "uptime\r\n";
    const auto bytes = std::as_bytes(std::span(output.data(), output.size()));
    rig.send(0, vorlinth_sessions::session_events::Output{std::vector<std::byte>(bytes.begin(), bytes.end())});
    rig.send(0, vorlinth_sessions::session_events::Closed{130});
    EXPECT_TRUE(rig.app->vault_view.session_logs.empty());
    run_session_lifecycle(*rig.app);
    ASSERT_EQ(rig.app->vault_view.session_logs.size(), 1U);
    EXPECT_EQ(rig.app->vault_view.session_logs[0].exit_code, std::optional<std::uint32_t>(130));
    EXPECT_EQ(rig.app->vault_view.session_logs[0].content, output);

    // The run's log was stored once: the exit does not store it again.
    rig.app->shutdown();
    auto logs = rig.app->store->search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    EXPECT_EQ(logs->size(), 1U);
}

TEST(SessionFrameLogs, DisconnectingStoresTheRunsLogOnce) {
    SessionFrameRig rig;
    auto& session = rig.add_session("web");
    session.status = vorlinth_sessions::SessionState::Connected;
    session.transcript.append(std::as_bytes(std::span("df\r\n", 4)), true);
    disconnect_session(*rig.app, 0);
    disconnect_session(*rig.app, 0);
    disconnect_session(*rig.app, 5);
    EXPECT_EQ(rig.app->session_registry.sessions[0].status, vorlinth_sessions::SessionState::Closed);
    EXPECT_TRUE(rig.workers[0].cancel.is_cancelled());
    ASSERT_EQ(rig.app->vault_view.session_logs.size(), 1U);
    EXPECT_EQ(rig.app->vault_view.session_logs[0].reason, "closed by user");
    EXPECT_EQ(rig.app->vault_view.session_logs[0].content, "df\r\n");
}

TEST(SessionFrameSelection, TooFewConnectedSessionsEndTheMode) {
    SessionFrameRig rig;
    rig.app->session_registry.sessions.reserve(3);
    for (const char* name : {"a", "b", "c"})
        rig.add_session(name).status = vorlinth_sessions::SessionState::Connected;
    auto& registry = rig.app->session_registry;
    registry.selection_mode = true;
    for (const auto& session : registry.sessions)
        registry.selected_sessions.push_back(session.session_id);
    registry.sessions[0].status = vorlinth_sessions::SessionState::Closed;
    run_prune_selection(*rig.app);
    EXPECT_TRUE(registry.selection_mode);
    EXPECT_EQ(registry.selected_sessions.size(), 2U);
    registry.sessions[1].connection.reset();
    run_prune_selection(*rig.app);
    EXPECT_FALSE(registry.selection_mode);
    EXPECT_TRUE(registry.selected_sessions.empty());
}

}  // namespace
}  // namespace vorlinth_desktop
