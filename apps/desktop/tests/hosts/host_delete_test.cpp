// The host delete confirmation over a real data file, clicked as a person
// does: what goes with the host, a failed try shown under the question and
// retried, and Esc that forgets the failure.
#include "vorlinth_desktop/hosts/host_delete.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_vault_service::VaultService;

// A data file with the host to delete and one that stays.
struct HostDeleteData {
    // Declared before the ids, because the constructor's body already opens the data file inside
    // this folder.
    test_support::TempDir dir{"vorlinth-host-delete"};
    vorlinth_domain::Uuid doomed{};
    vorlinth_domain::Uuid kept{};
    HostDeleteData() {
        doomed = service().create_host_in_default_vault("old web", "web.example", 22, "ops", std::nullopt)->id;
        kept = service().create_host_in_default_vault("db", "db.example", 22, "ops", std::nullopt)->id;
    }
    std::filesystem::path file() const { return dir.path() / "vault.json"; }
    VaultService service() const { return VaultService::open(file()); }
    // Opens the file anew, so the answer tells what is stored there, whatever the app still shows.
    bool holds(const vorlinth_domain::Uuid& id) const {
        auto hosts = service().search_hosts(std::nullopt);
        return std::any_of(hosts->begin(), hosts->end(), [&](const auto& h) { return h.id == id; });
    }
};

struct HostDeleteScene {
    testing::PrefsFolder prefs;
    HostDeleteData data;
    // Made from data's service in the member initializer, so data has to stay declared above app.
    // The window comes last, as its callback draws the app.
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(data.service());
    testing::DialogWindow window;
    HostDeleteScene() {
        window.draw = [this](ui_toolkit::Ui& ui) { (void)app->update(ui); };
        window.frames();
    }
    ~HostDeleteScene() { app->shutdown(); }
    std::pair<std::string, bool> last_toast() const { return testing::last_toast(*app); }
};

TEST(HostDelete, DeletingTheSelectedHostTakesItsPreferencesWithIt) {
    HostDeleteScene s;
    auto& terminal = s.app->session_registry.terminal;
    // Both hosts get the same preferences, so the test can tell a deletion that clears one host's
    // entries from one that clears them all.
    for (const auto& id : {s.data.doomed, s.data.kept}) {
        terminal.host_fonts[id] = vorlinth_desktop_prefs::HostTerminalFont{};
        terminal.host_theme_catalogs[id] = "nord";
        terminal.host_os[id] = "debian";
    }
    s.app->selected_host = s.data.doomed;
    ASSERT_TRUE(request_host_delete(*s.app, s.data.doomed));
    s.window.frames();
    EXPECT_TRUE(s.window.has("old web 을(를) 삭제할까요?"));
    // A second question never queues behind the first.
    EXPECT_FALSE(request_host_delete(*s.app, s.data.kept));
    ASSERT_TRUE(s.window.click("삭제"));
    s.window.frames();

    EXPECT_FALSE(s.app->pending_host_delete);
    EXPECT_FALSE(s.app->selected_host);
    EXPECT_FALSE(s.data.holds(s.data.doomed));
    EXPECT_TRUE(s.data.holds(s.data.kept));
    EXPECT_EQ(s.app->vault_view.hosts.size(), 1u);
    // Reads the saved preferences back, which shows that the entries are gone from storage and not
    // just from the running app.
    const auto saved = vorlinth_desktop_prefs::load_ui_prefs();
    EXPECT_FALSE(saved.host_terminal_fonts.contains(s.data.doomed));
    EXPECT_FALSE(saved.host_terminal_theme_catalogs.contains(s.data.doomed));
    EXPECT_FALSE(saved.host_os.contains(s.data.doomed));
    EXPECT_TRUE(saved.host_terminal_fonts.contains(s.data.kept));
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("호스트를 삭제했습니다"), false));
}

// Swaps the data file and its backup for damaged ones until it goes out of
// scope, so the service can neither read nor restore it.
struct DamagedDataFile {
    std::vector<std::filesystem::path> files;
    explicit DamagedDataFile(const std::filesystem::path& file) : files{file, file.string() + ".bak"} {
        for (const auto& f : files) {
            // The error is taken and ignored because the backup need not exist. The overload
            // without it would throw on a missing file.
            std::error_code absent;
            std::filesystem::rename(f, f.string() + ".aside", absent);
            // The stream is a temporary, so the file is written and closed by the end of this
            // statement, before the service can read it.
            std::ofstream(f) << "{ not json";
        }
    }
    ~DamagedDataFile() {
        for (const auto& f : files) {
            std::error_code absent;
            // The damaged file goes first, then the ".aside" one gets its old name back. Where
            // nothing was set aside, the path ends up empty as it was before.
            std::filesystem::remove(f);
            std::filesystem::rename(f.string() + ".aside", f, absent);
        }
    }
};

// Asks to delete the doomed host and clicks "삭제" while the data file is
// damaged.
void fail_host_delete_once(HostDeleteScene& s) {
    // The question is asked and drawn while the file is still whole, so the failure falls on the
    // deletion and not on the request.
    ASSERT_TRUE(request_host_delete(*s.app, s.data.doomed));
    s.window.frames();
    // Lives until the end of this function: the click and the frames that carry out the deletion
    // meet the damaged file, and the caller gets it back intact for its second try.
    DamagedDataFile damaged(s.data.file());
    ASSERT_TRUE(s.window.click("삭제"));
    s.window.frames();
    s.window.shoot("host-delete-failed");
}

TEST(HostDelete, AFailureStaysUnderTheQuestionAndASecondTrySucceeds) {
    HostDeleteScene s;
    fail_host_delete_once(s);
    ASSERT_TRUE(s.app->pending_host_delete);
    ASSERT_TRUE(s.app->pending_host_delete->error);
    // Copied out, because the second try ends the question that holds it.
    const std::string error = *s.app->pending_host_delete->error;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(s.window.has(error));
    EXPECT_EQ(s.last_toast(), std::make_pair(error, true));
    // Clicks the same open question again without a new request; the file is restored by now, so
    // this time the host goes.
    ASSERT_TRUE(s.window.click("삭제"));
    s.window.frames();
    EXPECT_FALSE(s.app->pending_host_delete);
    EXPECT_FALSE(s.data.holds(s.data.doomed));
    EXPECT_EQ(s.last_toast(), std::make_pair(std::string("호스트를 삭제했습니다"), false));
}

TEST(HostDelete, EscCancelsAfterAFailureAndTheErrorDoesNotComeBack) {
    HostDeleteScene s;
    fail_host_delete_once(s);
    ASSERT_TRUE(s.app->pending_host_delete && s.app->pending_host_delete->error);
    s.window.key(ui_toolkit::Key::Escape);
    s.window.frames();
    EXPECT_FALSE(s.app->pending_host_delete);
    EXPECT_TRUE(s.data.holds(s.data.doomed));

    // The same host is asked about again, so an error remembered for it from the first question
    // would show up here.
    ASSERT_TRUE(request_host_delete(*s.app, s.data.doomed));
    s.window.frames();
    EXPECT_FALSE(s.app->pending_host_delete->error);
    EXPECT_TRUE(s.window.has("old web 을(를) 삭제할까요?"));
}

TEST(HostDelete, AHostGoneFromTheDataEndsTheQuestionSilently) {
    HostDeleteScene s;
    // An id that the app does not know opens no question, and the caller is told so by the return
    // value.
    EXPECT_FALSE(request_host_delete(*s.app, vorlinth_domain::Uuid::new_v4()));
    ASSERT_TRUE(request_host_delete(*s.app, s.data.doomed));
    s.window.frames();
    // Deleted past the app, through another service. The app learns of it with the refresh below,
    // and the frames after that end the question.
    ASSERT_TRUE(s.data.service().delete_host(s.data.doomed.hyphenated()));
    s.app->refresh_vault_view();
    s.window.frames();
    EXPECT_FALSE(s.app->pending_host_delete);
    EXPECT_FALSE(s.window.has("old web 을(를) 삭제할까요?"));
}

}  // namespace
}  // namespace vorlinth_desktop
