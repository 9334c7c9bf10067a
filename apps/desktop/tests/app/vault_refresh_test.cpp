// The cached lists against a data file on disk, changed by the app, by
// another service and by the console program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// A data file with two hosts; session logs on or off.
class RefreshDataFile {
public:
    // The body runs after the members are built, so dir_ already exists when service() asks for
    // the path. Each result is dereferenced at once, which needs both creations to succeed.
    explicit RefreshDataFile(bool recording) {
        web = service().create_host_in_default_vault("web", "web.example", 22, "ops", std::nullopt)->id;
        db = service().create_host_in_default_vault("db", "db.example", 22, "ops", std::nullopt)->id;
        // EXPECT and not ASSERT: a fatal gtest check returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(service().set_session_log_settings(recording, 30, 100, 0));
    }
    // Opens the path anew on each call. A test gives one service to the app and uses another to
    // play a second program that changes the same file.
    VaultService service() const { return VaultService::open(path()); }
    std::filesystem::path path() const { return dir_ / "vault.json"; }

    vorlinth_domain::Uuid web;
    vorlinth_domain::Uuid db;

private:
    test_support::TempDir dir_{"vorlinth-desktop-refresh"};
};

// Names in the order the app lists them, so a comparison checks the order as well as the set.
std::vector<std::string> refreshed_host_names(const DesktopApp& app) {
    std::vector<std::string> names;
    for (const auto& host : app.vault_view.hosts)
        names.push_back(host.name);
    return names;
}

TEST(VaultRefreshTest, RecordingOffEmptiesEveryTranscript) {
    for (const bool recording : {false, true}) {
        RefreshDataFile data(recording);
        auto app = testing::make_desktop_app(data.service());
        // One session of a stored host and one local session, both with text, so the loop below
        // shows that the setting reaches both kinds.
        testing::set_sessions(*app, testing::open_session(data.web, "ls\r\n"),
                              testing::open_session(std::nullopt, "top"));
        EXPECT_TRUE(app->refresh_vault_view());
        // The transcript must be empty exactly when recording is off: with false the size has to
        // be 0, with true the recorded text has to survive the refresh.
        for (const auto& session : app->session_registry.sessions)
            EXPECT_EQ(session.transcript.size() == 0, !recording) << "recording " << recording;
    }
}

TEST(VaultRefreshTest, AHostDeletedElsewhereClearsTheSelection) {
    RefreshDataFile data(false);
    auto app = testing::make_desktop_app(data.service());
    // The selection is the host that outlives the first deletion. The first refresh must therefore
    // keep it, and only the second, after db itself is deleted, may clear it.
    app->selected_host = data.db;
    app->vault_view.search = " \t ";
    ASSERT_TRUE(data.service().delete_host("web"));
    app->refresh_vault_view();
    EXPECT_EQ(app->selected_host, data.db) << "a host still there stays selected";
    EXPECT_EQ(refreshed_host_names(*app), std::vector<std::string>{"db"}) << "a blank search lists every host";

    ASSERT_TRUE(data.service().delete_host("db"));
    app->refresh_vault_view();
    EXPECT_EQ(app->selected_host, std::nullopt);
}

// Reading the inventory takes no lock and writes nothing: a data folder
// where no lock can be taken (here a lock file that cannot be opened) still
// shows its hosts, without an error.
TEST(VaultRefreshTest, TheInventoryShowsWhereNothingCanBeWritten) {
    RefreshDataFile data(false);
    const auto lock = data.path().string() + ".lock";
    // create_symlink throws when the name is taken, so a lock file left by the fixture's own
    // writes has to go first. Removing a file that is not there is no error.
    std::filesystem::remove(lock);
    std::filesystem::create_symlink("nowhere", lock);
    auto app = testing::make_desktop_app(data.service());
    app->refresh_vault_view();
    // web was created first but db is listed first, so the order is not that of creation.
    EXPECT_EQ(refreshed_host_names(*app), (std::vector<std::string>{"db", "web"}));
    EXPECT_EQ(app->status_message, std::nullopt);
    // A change is refused, and says where.
    const auto refused = data.service().create_host_in_default_vault("new", "new.example", 22, "ops", std::nullopt);
    // Fatal, because error() below may be called only on a result that holds no value.
    ASSERT_FALSE(refused);
    EXPECT_NE(vorlinth_i18n::user_error_text(refused.error()).find(lock), std::string::npos)
        << vorlinth_i18n::user_error_text(refused.error());
}

TEST(VaultRefreshTest, AFailedReloadShowsItsErrorAndKeepsTheLists) {
    RefreshDataFile data(false);
    auto app = testing::make_desktop_app(data.service());
    // The app was made while the file was still good, so it has two hosts to keep. In the new text
    // the brace is column 1 and the blank column 2; the parser stops at the n in column 3, where a
    // quoted key should begin.
    test_support::write_file(data.path(), "{ not json");
    std::filesystem::remove(data.path().string() + ".bak");
    app->refresh_vault_view();
    ASSERT_TRUE(app->status_message);
    EXPECT_TRUE(app->status_is_error);
    // With no backup to stand in, the person has to find the file: it is
    // named, as the console program names it.
    EXPECT_EQ(*app->status_message, "저장된 데이터가 올바르지 않습니다: " + data.path().string() +
                                        ": key must be a string at line 1 column 3");
    EXPECT_EQ(app->vault_view.hosts.size(), 2u) << "lists not read again stay";
}

// A data file that is a link to a device: the error names the data file
// (not only the device it reached) and says that it is a link to one, in
// the UI language; the device is never written.
TEST(VaultRefreshTest, ADataFileLinkedToADeviceIsNamedWithWhereItLeads) {
    test_support::TempDir dir{"vorlinth-desktop-refresh-link"};
    const auto link = dir / "vault.json";
    std::filesystem::create_symlink("/dev/zero", link);
    // RefreshDataFile cannot serve here, since its constructor writes hosts to the path. Reading
    // /dev/zero never meets an end of file, so the refusal has to come without reading it to the
    // end.
    auto app = testing::make_desktop_app(VaultService::open(link));
    app->refresh_vault_view();
    ASSERT_TRUE(app->status_message);
    EXPECT_TRUE(app->status_is_error);
    EXPECT_EQ(*app->status_message,
              link.string() +
                  " 에서 저장소를 읽고 쓰지 못했습니다: /dev/zero을(를) 가리키는 링크이고, 그 대상은 "
                  "일반 파일이 아닌 문자 장치입니다");
    // The language is switched only while the English text is built and is set to Korean again
    // before the comparison, so a mismatch does not leave later tests in English.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    const auto english = vorlinth_i18n::user_error_text(vorlinth_storage::load_vault(app->store->handle()).error());
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    EXPECT_EQ(english, "Storage I/O failed at " + link.string() +
                           ": a link to /dev/zero, which is a character device, not a regular file");
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link is left as it was";
}

// A data file with two hosts under one id is refused as it is read, and
// with no backup to take its place nothing else is read: the window says
// which kind and which id, lists no host, and leaves the file as it was.
TEST(VaultRefreshTest, TwoHostsUnderOneIdAreRefusedByKindAndIdAndTheFileIsLeftAsItIs) {
    RefreshDataFile data(false);
    const std::string web = data.web.hyphenated();
    const std::string db = data.db.hyphenated();
    std::string text = test_support::read_file(data.path());
    // Both ids have the same hyphenated length, so the text keeps its size. The search resumes at
    // the place just replaced, which now holds the other id and no longer matches; this ends only
    // because the two ids differ.
    for (auto at = text.find(db); at != std::string::npos; at = text.find(db, at))
        text.replace(at, db.size(), web);
    test_support::write_file(data.path(), text);
    std::filesystem::remove(data.path().string() + ".bak");

    testing::FrameWindow w(data.service(), 1180);
    w.frame();
    w.frame();
    w.shoot("vault-refresh-two-hosts-under-one-id");
    const auto& toasts = w.app->toasts().items();
    ASSERT_EQ(toasts.size(), 1u);
    const auto& said = toasts.front();
    EXPECT_EQ(said.level, kestrune_ui_kit::ToastLevel::Error);
    EXPECT_EQ(said.message, "저장된 데이터가 올바르지 않습니다: " + data.path().string() + ": 데이터 파일에 ID가 " +
                                web + "인 「host」 레코드가 둘 이상 있습니다");
    // Looks for the short record kind alone, so the check does not depend on the whole message
    // being painted as one label.
    bool painted = false;
    for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
        painted = painted || label.text.find("「host」") != std::string::npos;
    EXPECT_TRUE(painted) << "the toast shows it";
    EXPECT_TRUE(w.app->vault_view.hosts.empty());
    EXPECT_EQ(test_support::read_file(data.path()), text) << "the file is left as it was";
    // The backup was removed above, so finding one here would mean that the refused read had
    // written it.
    EXPECT_FALSE(std::filesystem::exists(data.path().string() + ".bak"));
}

TEST(VaultRefreshTest, SessionLogsAreStoredOnlyWhenRecordingIsOn) {
    const std::string output = "uptime\r\n 10:00 up 3 days\r\n";
    for (const bool recording : {false, true}) {
        RefreshDataFile data(recording);
        auto app = testing::make_desktop_app(data.service());
        // An empty list gives false in both passes, even with recording on.
        EXPECT_FALSE(app->save_session_logs({})) << "nothing to store";
        const std::vector<vorlinth_vault_service::FinishedSession> finished = {
            {"app exit", std::nullopt, output, data.web, 1'000, 2'000}};
        // The result tells whether something was stored, so it must equal the setting; the list
        // read again then holds 1 log or 0.
        EXPECT_EQ(app->save_session_logs(finished), recording);
        app->refresh_vault_view();
        EXPECT_EQ(app->vault_view.session_logs.size(), recording ? 1u : 0u);
    }
    // Made from a message in place of a service, this app has no store. The data file below only
    // lends a host id, and its recording setting cannot help.
    const auto without_store = testing::make_desktop_app(std::string("no data file"));
    RefreshDataFile data(true);
    const std::vector<vorlinth_vault_service::FinishedSession> finished = {
        {"app exit", 0, output, data.web, 1'000, 2'000}};
    EXPECT_FALSE(without_store->save_session_logs(finished));
}

TEST(VaultRefreshTest, TheShutdownStoresEveryOpenSessionsLog) {
    RefreshDataFile data(true);
    auto app = testing::make_desktop_app(data.service());
    // Both sessions have text and the same start time, so what sets them apart is the host: the
    // second has none.
    testing::set_sessions(*app, testing::open_session(data.web, "df -h\r\n", 1'000),
                          testing::open_session(std::nullopt, "local", 1'000));
    app->shutdown();
    // Read through a newly opened service after the shutdown, so the log has to be in the file and
    // not just in the app's lists.
    const auto logs = data.service().search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 1u) << "a local session keeps no log";
    EXPECT_EQ((*logs)[0].host_id, data.web);
    EXPECT_EQ((*logs)[0].reason, "app exit");
    EXPECT_EQ((*logs)[0].started_at_ms, 1'000u);
}

// Runs the console program as a process of its own. A failed ASSERT here leaves only this helper,
// so the calling test still goes on to its own checks.
void cli_host_add(const std::filesystem::path& data_file, const std::string& name) {
    const auto added = test_support::run_process(
        {VORLINTH_CLI_PROGRAM, "--data-file", data_file.string(), "host-add", name, name + ".example", "-u", "me"});
    ASSERT_EQ(added.exit_code, 0) << added.err;
}

TEST(VaultRefreshTest, TheConsoleProgramsChangesShowAfterTheWatchButNotUnderADialog) {
    RefreshDataFile data(false);
    auto app = testing::make_desktop_app(data.service());
    // The test passes the time in seconds itself, so nothing sleeps. After this call at 0.0, the
    // one at 1.0 is too early and the one at 2.0 is due.
    app->watch_data_file(0.0);

    cli_host_add(data.path(), "cache");
    app->watch_data_file(1.0);
    EXPECT_EQ(app->vault_view.hosts.size(), 2u) << "at most every 2 seconds";
    app->watch_data_file(2.0);
    EXPECT_EQ(app->vault_view.hosts.size(), 3u);

    cli_host_add(data.path(), "queue");
    // The id is new and belongs to no session; a pending action is enough to hold the refresh
    // back.
    app->pending_session_action =
        PendingSessionAction{PendingSessionAction::Disconnect{vorlinth_domain::Uuid::new_v4()}};
    app->watch_data_file(4.0);
    EXPECT_EQ(app->vault_view.hosts.size(), 3u) << "not while a dialog is open";
    app->pending_session_action.reset();
    app->host_editor_open = true;
    app->editing_host = data.web;
    // The calls at 4, 6 and 8 are 2 seconds apart, so the interval alone does not explain a list
    // that stays at 3.
    app->watch_data_file(6.0);
    EXPECT_EQ(app->vault_view.hosts.size(), 3u) << "not while a host is edited";
    app->host_editor_open = false;
    app->editing_host.reset();
    app->watch_data_file(8.0);
    // The host added before the dialog opened was put off, not lost: it shows at the first due
    // call once nothing is open.
    EXPECT_EQ(app->vault_view.hosts.size(), 4u);
}

}  // namespace
}  // namespace vorlinth_desktop
