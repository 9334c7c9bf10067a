// The sync page as a person uses it, through X input alone: "상태 확인"
// against a host that takes the TCP connection and never answers (the
// window goes on drawing, its spinner turning, until the connection's time
// limit ends the job, and no frame drawn meanwhile waits for it), and a push
// with a mistyped passphrase over a remote that another passphrase sealed
// (nothing is replaced until the question that says what a replacement
// costs is answered with "새 패스프레이즈로 다시 암호화").
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "settings_pages_steps.hpp"
#include "test_support/ports.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop/settings/sync_job.hpp"
#include "vorlinth_desktop/settings/sync_page.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_exchange/sync_file.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace sync_scenario_x11_test {

using testing::restart_steps::changed_pixels;
using testing::settings_pages_steps::choose_page;
using testing::settings_pages_steps::kPageWheelX;
using testing::settings_pages_steps::kPageWheelY;
using testing::settings_pages_steps::list_place;
using ui_toolkit::AccessRole;
namespace fs = std::filesystem;

// The most a frame drawn while the sync job runs may spend on its own work
// or blocked (waiting for anything but a processor), in milliseconds. The
// silent host holds the connection until the sync's connection limit (15 s)
// ends the job, so a frame that waits for the host, or does the job's work
// itself, takes seconds; this is a tenth of that hold and fifteen times a
// sanitizer build's slow frame (about 100 ms). The time a frame waits for a
// processor is not judged: on a loaded machine that is as long again (a
// frame of 651 ms against a median of 106 ms at load 20), and no wait on
// the network.
constexpr double kSyncJobFrameOwnMs = 1500;
// Shots in which the spinner had turned since the one before, at least,
// between the click and the job's end: the window kept drawing all the
// while the host held the connection (it takes hundreds of shots' time).
constexpr int kSpinnerTurnsWhileHeld = 5;
constexpr std::string_view kPassphrase = "correct horse battery";

// The sync page drawn headless on the program's own data file and sync
// settings, with `setup` applied and scrolled to its end unless `at_top`:
// where a widget lies in the program's window.
std::optional<ui_toolkit::Rect> sync_place(const fs::path& data_file, const vorlinth_desktop_prefs::UiPrefs& prefs,
                                           const std::function<void(testing::FrameWindow&)>& setup, AccessRole role,
                                           std::string_view label, bool at_top = false,
                                           const std::function<void(testing::FrameWindow&)>& after_scroll = {}) {
    testing::FrameWindow w(vorlinth_vault_service::VaultService::open(data_file), 1180, prefs);
    w.app->settings_open = true;
    w.app->settings_page = static_cast<std::uint8_t>(SettingsPage::Sync);
    w.app->app_lock.loaded = true;
    setup(w);
    for (int i = 0; i < 4; ++i)
        w.frame(0.5);
    w.platform().input(w.window())->push(ui_toolkit::PointerMoved{{kPageWheelX, kPageWheelY}});
    for (int i = 0; i < (at_top ? 0 : 40); ++i) {
        w.platform().input(w.window())->push(ui_toolkit::WheelEvent{.delta = {0, -60.0F}});
        w.frame();
    }
    // What comes once the page stands scrolled (a job's answer), and the
    // scroll the page itself makes for it.
    if (after_scroll) {
        after_scroll(w);
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
    }
    for (const auto& n : w.last_output().access)
        if (n.role == role && n.label == label && n.rect.min.x > 400) return n.rect;
    ADD_FAILURE() << "no \"" << label << "\" on the sync page";
    return std::nullopt;
}

// Turns the wheel over the page until it can go no further (the same
// picture twice): where `sync_place` looked.
void page_to_end(testing::ScenarioOnX& scenario) {
    auto& run = scenario.run;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const auto before = run.shot();
        run.x->wheel(kPageWheelX, kPageWheelY, 20, true);
        const bool moved = run.wait_for_shot(
            [&](const ui_toolkit::Image& shot) {
                return changed_pixels(before, shot, testing::settings_pages_steps::kPageArea) > 0;
            },
            std::chrono::seconds(2));
        if (!moved) return;
    }
}

// Text of any shade on the light page inside `r` (the progress line's is
// the muted grey).
int marks(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                                 static_cast<int>(r.max.y), [](ui_toolkit::Color c) { return c.r + c.g + c.b < 600; });
}

void x_click(testing::DesktopOnXRun& run, const ui_toolkit::Rect& r) {
    run.x->click(static_cast<int>(r.center().x), static_cast<int>(r.center().y));
}

// Red text or a red button's face inside `r`.
int red(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                                 static_cast<int>(r.max.y),
                                 [](ui_toolkit::Color c) { return c.r > c.g + 80 && c.r > c.b + 80; });
}

TEST(SyncScenarioOnX11, AHostThatNeverAnswersHoldsNoFrameOfTheWindow) {
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    testing::ScenarioOnX scenario("sync-silent-host");
    auto& run = scenario.run;

    // The kernel completes the TCP handshake for the listener, which never
    // accepts: the SSH client waits for a banner that does not come.
    const auto listener = test_support::listen_loopback();
    const vorlinth_domain::UniqueFd silent(listener.fd);
    ASSERT_GE(silent.get(), 0);
    vorlinth_desktop_prefs::UiPrefs prefs;
    {
        fs::create_directories(run.data_folder());
        auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        const auto host =
            service.create_host_in_default_vault("silent", "127.0.0.1", listener.port, "me", std::nullopt);
        ASSERT_TRUE(host) << host.error().message();
        // A stored password: the connection starts without asking anything.
        ASSERT_TRUE(vorlinth_secrets::OsSecretStore().write_secret(vorlinth_secrets::host_password_account(host->id),
                                                                   "a password"));
        prefs.sync_use_sftp = true;
        prefs.sync_sftp_host = host->id;
        prefs.sync_sftp_path = ".vorlinth/sync.json";
        run.ui_json_extra = R"(, "sync_use_sftp": true, "sync_sftp_host": ")" + host->id.hyphenated() +
                            R"(", "sync_sftp_path": ".vorlinth/sync.json")";
    }
    const auto entry = list_place(SettingsPage::Sync);
    const auto check = sync_place(
        run.data_file(), prefs, [](auto&) {}, AccessRole::Button, "상태 확인");
    // The progress line, where the job says what it does.
    auto job = vorlinth_sessions::oneshot<SyncJobResult>();
    const auto progress = sync_place(
        run.data_file(), prefs,
        [&](testing::FrameWindow& w) {
            w.app->sync.job = std::make_shared<SyncRunningJob>(
                SyncRunningJob{.receiver = std::move(job.second), .request = {}, .target = {}, .passphrase = {}});
        },
        AccessRole::Label, "확인 중…");
    ASSERT_TRUE(entry && check && progress);
    const ui_toolkit::Rect spinner{{progress->min.x - 26, progress->min.y - 4},
                                   {progress->min.x - 2, progress->max.y + 4}};
    const ui_toolkit::Rect line{{progress->min.x - 26, progress->min.y - 4},
                                {progress->min.x + 500, progress->max.y + 4}};

    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << scenario.log();
    ASSERT_TRUE(choose_page(scenario, entry)) << scenario.log();
    page_to_end(scenario);
    scenario.shoot("sync-page");

    // The check starts and the page says it is working while the host holds
    // the connection: frames keep coming, the spinner turns beside the text.
    x_click(run, *check);
    ui_toolkit::Image last = run.shot();
    const bool working = run.wait_for_shot(
        [&](const ui_toolkit::Image& shot) {
            const bool turned = changed_pixels(last, shot, spinner) > 10;
            last = shot;
            return turned && marks(shot, *progress) > 20;
        },
        std::chrono::seconds(10));
    scenario.shoot("checking");
    ASSERT_TRUE(working) << "the page shows the check working, its spinner turning\n" << scenario.log();

    // The connection's time limit ends the job: the line says why, in red.
    // Until then the spinner goes on turning.
    int turns = 0;
    ASSERT_TRUE(run.wait_for_shot(
        [&](const ui_toolkit::Image& shot) {
            if (changed_pixels(last, shot, spinner) > 10) ++turns;
            last = shot;
            return red(shot, line) > 20;
        },
        std::chrono::seconds(90)))
        << "the check's failure is said\n"
        << scenario.log();
    scenario.shoot("refused");
    EXPECT_GE(turns, kSpinnerTurnsWhileHeld) << "the window kept drawing while the host held the connection";

    run.child->stop(std::chrono::seconds(20));
    const auto frames = testing::read_frame_report(run.home / "frames-1.txt");
    bool judged = false;
    for (const auto& f : frames) {
        if (f.showing.find("sync-job") == std::string::npos) continue;
        judged = true;
        EXPECT_LT(f.ran_ms + f.blocked_ms, kSyncJobFrameOwnMs)
            << "frame " << f.frame << " showing \"" << f.showing << "\" waited or worked while the sync job ran (ran "
            << f.ran_ms << " ms, blocked " << f.blocked_ms << " ms, " << f.ms << " ms in all)";
    }
    EXPECT_TRUE(judged) << "the report lists the frames drawn while the job ran";
}

TEST(SyncScenarioOnX11, AMistypedPassphraseReplacesTheRemoteOnlyWhenThatIsConfirmed) {
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    testing::ScenarioOnX scenario("sync-mistyped-passphrase");
    auto& run = scenario.run;

    // This data file was synced before with the right passphrase: its state
    // records the remote's revision, as on a device in daily use.
    const fs::path remote = run.home / "share" / "sync.json";
    vorlinth_desktop_prefs::UiPrefs prefs;
    {
        fs::create_directories(run.data_folder());
        auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        ASSERT_TRUE(service.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
        const auto pushed = vorlinth_exchange::push_sync_file(vorlinth_exchange::with_sync_state_path(service, remote),
                                                              kPassphrase, {});
        ASSERT_TRUE(pushed) << pushed.error().message();
        prefs.sync_remote_path = remote.string();
        run.ui_json_extra = R"(, "sync_remote_path": ")" + remote.string() + R"(")";
    }
    const std::string sealed = test_support::read_file(remote);

    const auto entry = list_place(SettingsPage::Sync);
    const auto none = [](testing::FrameWindow&) {};
    const auto passphrase = sync_place(run.data_file(), prefs, none, AccessRole::TextField, "패스프레이즈", true);
    const auto push = sync_place(run.data_file(), prefs, none, AccessRole::Button, "올리기 (Push)");
    // The refused push answers with its question and the status read with
    // it (listed under the question), once the page stands at its end; the
    // page scrolls as far as shows the question.
    const auto with_status = [](testing::FrameWindow& w) {
        w.app->sync.status = vorlinth_exchange::SyncStatus{.has_state = true,
                                                           .remote_exists = true,
                                                           .remote_revision = vorlinth_domain::Uuid::new_v4(),
                                                           .local_changed = false,
                                                           .remote_changed = false};
    };
    const auto asked = [&](testing::FrameWindow& w) {
        w.app->sync.confirm = SyncConfirm::ReplacePassphrase;
        with_status(w);
        w.app->sync.reveal = true;
    };
    const auto replace =
        sync_place(run.data_file(), prefs, none, AccessRole::Button, "새 패스프레이즈로 다시 암호화", false, asked);
    const auto cancel = sync_place(run.data_file(), prefs, none, AccessRole::Button, "취소", false, asked);
    // After "취소" the page stands where the question brought it, the status
    // of the refusal still listed under the buttons; asked again from there.
    const auto cancelled = [&](testing::FrameWindow& w) {
        asked(w);
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        w.app->sync.confirm.reset();
    };
    const auto asked_again = [&](testing::FrameWindow& w) {
        cancelled(w);
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        asked(w);
    };
    const auto push_again =
        sync_place(run.data_file(), prefs, none, AccessRole::Button, "올리기 (Push)", false, cancelled);
    const auto replace_again = sync_place(run.data_file(), prefs, none, AccessRole::Button,
                                          "새 패스프레이즈로 다시 암호화", false, asked_again);
    ASSERT_TRUE(entry && passphrase && push && replace && cancel && push_again && replace_again);

    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(testing::open_settings_by_chord(scenario)) << scenario.log();
    ASSERT_TRUE(choose_page(scenario, entry)) << scenario.log();
    ASSERT_TRUE(scenario.type_into(passphrase, "correct horse batteyr")) << scenario.log();
    page_to_end(scenario);

    // The push asks first; the remote stays as the other passphrase sealed it.
    const auto question_shown = [&](const ui_toolkit::Image& shot) { return red(shot, *replace) > 100; };
    ASSERT_TRUE(scenario.click_until(push, question_shown)) << "the push asks\n" << scenario.log();
    scenario.shoot("question");
    EXPECT_EQ(test_support::read_file(remote), sealed) << "nothing replaced before the answer";

    // "취소": the question goes and the remote is untouched.
    ASSERT_TRUE(scenario.click_until(cancel, [&](const ui_toolkit::Image& shot) { return !question_shown(shot); }))
        << scenario.log();
    EXPECT_EQ(test_support::read_file(remote), sealed);

    // Asked again and confirmed: the remote is sealed under the typed
    // passphrase, which the old one no longer opens.
    const auto question_again = [&](const ui_toolkit::Image& shot) { return red(shot, *replace_again) > 100; };
    ASSERT_TRUE(scenario.click_until(push_again, question_again)) << scenario.log();
    ASSERT_TRUE(scenario.click_until(
        replace_again, [&](const ui_toolkit::Image&) { return test_support::read_file(remote) != sealed; }))
        << "the confirmed push replaces the remote\n"
        << scenario.log();
    // The page says it is done where the spinner turned.
    const auto done = sync_place(
        run.data_file(), prefs,
        [](testing::FrameWindow& w) {
            w.app->sync.outcome = SyncOutcome{.text = "동기화: 올리기 완료.", .is_error = false};
            // The status the push read afterwards, listed below.
            w.app->sync.status = vorlinth_exchange::SyncStatus{.has_state = true,
                                                               .remote_exists = true,
                                                               .remote_revision = vorlinth_domain::Uuid::new_v4(),
                                                               .local_changed = false,
                                                               .remote_changed = false};
        },
        AccessRole::Label, "동기화: 올리기 완료.");
    ASSERT_TRUE(done);
    // Done: nothing on the page moves any more (the spinner is gone) and the
    // outcome stands where the headless page has it.
    ui_toolkit::Image previous = run.shot();
    auto changed_at = std::chrono::steady_clock::now();
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        const auto now = std::chrono::steady_clock::now();
        if (changed_pixels(previous, shot, testing::settings_pages_steps::kPageArea) > 0) changed_at = now;
        previous = shot;
        // A turning spinner changes the page several times a second.
        return now - changed_at > std::chrono::seconds(1) && marks(shot, *done) > 20;
    })) << "the push's outcome is shown on the page";
    scenario.shoot("replaced");
    auto elsewhere = vorlinth_vault_service::VaultService::open(run.home / "elsewhere" / "vault.json");
    const auto context = vorlinth_exchange::with_sync_state_path(elsewhere, remote);
    const auto old = vorlinth_exchange::pull_sync_file(context, kPassphrase, true);
    ASSERT_FALSE(old);
    EXPECT_EQ(old.error().kind(), vorlinth_exchange::SyncError::Kind::AuthenticationFailed);
    EXPECT_TRUE(vorlinth_exchange::pull_sync_file(context, "correct horse batteyr", true));
}

}  // namespace sync_scenario_x11_test
}  // namespace vorlinth_desktop
