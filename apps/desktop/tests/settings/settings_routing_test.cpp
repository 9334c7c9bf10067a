// What the settings window does after drawing: resetting a page, the manual
// report's notice, the cloud panel's requests, a whole preference record
// entering the app, and the workspace settings window's page router.
#include "vorlinth_desktop/settings/settings_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "flock_holder.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/settings/settings_page_column.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"
#include "vorlinth_desktop/settings/workspace_settings_pages.hpp"
#include "vorlinth_desktop/workspace/terminal_workspace.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_storage/background_saves.hpp"

namespace vorlinth_desktop {
namespace {

namespace vdp = vorlinth_desktop_prefs;

// Korean again after a test that switched the language.
struct SettingsRoutingKorean {
    // Declaring the deleted copy constructor below removes the implicit default one, so it is
    // asked for here. With copying off, one guard resets the language once.
    SettingsRoutingKorean() = default;
    SettingsRoutingKorean(const SettingsRoutingKorean&) = delete;
    SettingsRoutingKorean& operator=(const SettingsRoutingKorean&) = delete;
    // The language is set for the process and not on the app, so a test that switched it would
    // leave it switched for the next one. As a destructor this also runs when an ASSERT returns
    // from the test early.
    ~SettingsRoutingKorean() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

// An app and a headless window whose frame runs what the test gives it.
struct SettingsRouting {
    // The order of the members matters, since they are destroyed in reverse: the window first,
    // then the app, then the two folders, and the language last. A frame's window therefore does
    // not outlive the app it draws from, nor the app its files.
    SettingsRoutingKorean korean;
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-settings-routing"};
    std::unique_ptr<DesktopApp> app;
    testing::DialogWindow window;

    explicit SettingsRouting(vdp::UiPrefs start = {}) {
        app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "data.json"),
                                        std::move(start));
        // The tests compare the file's bytes: the app's first save (its
        // default vault) is in it first, as the writer thread leaves it.
        vorlinth_storage::wait_for_background_saves(app->store->handle());
    }
    // A Ui exists only while a frame is drawn, so code that needs one is handed to the window as
    // its draw function and run by exactly one requested frame. When this returns, the effects of
    // `run` can be checked.
    void in_frame(const std::function<void(ui_toolkit::Ui&)>& run) {
        bool ran = false;
        window.draw = [&](ui_toolkit::Ui& ui) {
            // The window may call draw more than once for a frame. The flag keeps `run` to a
            // single call, which matters to tests that count requests or move an action out of a
            // captured variable.
            if (!ran) run(ui);
            ran = true;
        };
        window.frames(1);
        // The draw function holds references to `ran` and `run`, which end with this call.
        // Clearing it keeps a later frame from using them.
        window.draw = {};
    }
    // Several tests take the mere existence of this file as the sign that preferences were
    // written, so they ask for it before anything else in the test could save them.
    std::filesystem::path ui_json() const { return prefs.path() / "ui.json"; }
};

// The starting values are all moved away from the defaults first, so that each check can fail. The
// SFTP tab belongs to the Window page and is changed too, to show that the reset stops at its own
// page.
TEST(SettingsRestore, DisplayResetsItsFourPreferencesAndSavesAtOnce) {
    SettingsRouting r;
    r.app->lang = vorlinth_i18n::UiLanguage::En;
    // The app's preference and the active language are two separate states. Both are set to
    // English here, and the reset has to bring back both: the preference to empty and the active
    // language to the system's.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    r.app->theme = vdp::ThemeMode::Dark;
    r.app->density = vdp::Density::Compact;
    r.app->vault_view.hosts_page.list_view = true;
    r.app->sftp_tab_visible = true;
    r.in_frame([&](ui_toolkit::Ui& ui) { restore_settings_page_defaults(*r.app, ui, SettingsPage::Display); });
    EXPECT_FALSE(r.app->lang) << "follows the system";
    EXPECT_EQ(r.app->theme, vdp::ThemeMode::Auto);
    EXPECT_EQ(r.app->density, vdp::Density::Default);
    EXPECT_FALSE(r.app->vault_view.hosts_page.list_view);
    EXPECT_TRUE(r.app->sftp_tab_visible) << "another page's preference stays";
    // The expected language is asked from the system and not written out, because it depends on
    // the machine the test runs on.
    EXPECT_EQ(vorlinth_i18n::current_language(), vorlinth_i18n::detect_system_language());
    ASSERT_TRUE(std::filesystem::exists(r.ui_json()));
    // Reading the file back shows that the values written are the reset ones and not those from
    // before the reset.
    const auto saved = vdp::load_ui_prefs();
    EXPECT_EQ(saved.theme, vdp::ThemeMode::Auto);
    EXPECT_EQ(saved.density, vdp::Density::Default);
}

// Resetting this page hides the SFTP tab. If that tab is the current one, the app would be left on
// a tab that no longer shows, so the reset also has to choose another.
TEST(SettingsRestore, WindowMovesAnSftpTabThatIsNowHiddenToTheVaults) {
    SettingsRouting r;
    r.app->sftp_tab_visible = true;
    r.app->vault_view.hosts_page.always_new_session = false;
    r.app->current_tab = DesktopTab{DesktopTab::Sftp{}};
    r.in_frame([&](ui_toolkit::Ui& ui) { restore_settings_page_defaults(*r.app, ui, SettingsPage::Window); });
    EXPECT_FALSE(r.app->sftp_tab_visible);
    EXPECT_TRUE(r.app->vault_view.hosts_page.always_new_session);
    EXPECT_TRUE(r.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_TRUE(std::filesystem::exists(r.ui_json()));

    // Another tab stays where it is.
    r.app->sftp_tab_visible = true;
    // The SFTP tab is visible again and gets hidden by the second reset as well, but the current
    // tab is now Serial, so there is no reason to move.
    r.app->current_tab = DesktopTab{DesktopTab::Serial{}};
    r.in_frame([&](ui_toolkit::Ui& ui) { restore_settings_page_defaults(*r.app, ui, SettingsPage::Window); });
    EXPECT_TRUE(r.app->current_tab.is<DesktopTab::Serial>());
}

// Each case builds a new app, so the request counter starts at zero. Without a family the
// automatic font is already in use and the reset asks for no install; with "Fira Code" it has to
// ask for exactly one.
TEST(SettingsRestore, TerminalReinstallsTheFontOnlyWhenOneWasChosenAndWritesNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> family;
        std::uint64_t installs;
    };
    const std::vector<Case> cases = {{"no family", std::nullopt, 0}, {"a family", "Fira Code", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRouting r;
        // This refers to the app's own settings, so the checks after the frame read the values the
        // reset left there.
        TerminalSettings& t = r.app->session_registry.terminal;
        t.font_family = c.family;
        t.font_size = 20;
        t.scrollback = 300;
        t.copy_on_select = false;
        t.cursor = vdp::TermCursorPref::Bar;
        t.theme_catalog_id = "solarized";
        // The lock shortcut is stored in TerminalSettings but does not belong to the page, while
        // the monitoring policy set below is stored elsewhere and does. Resetting by assigning a
        // whole default TerminalSettings would lose the shortcut and miss the policy.
        t.lock_shortcut = "Ctrl+Alt+K";
        r.app->monitoring.preferences.policy = {.cpu = 50, .memory = 60, .disk = 70};
        r.app->theme = vdp::ThemeMode::Dark;
        r.in_frame([&](ui_toolkit::Ui& ui) { restore_settings_page_defaults(*r.app, ui, SettingsPage::Terminal); });
        EXPECT_EQ(r.app->intake.font_requests, c.installs);
        // The requested font says something only once a request was counted. An empty value is
        // then the request itself: go back to the automatic font.
        if (c.installs) {
            EXPECT_EQ(r.app->intake.requested_font, std::nullopt) << "the automatic choice";
        }
        EXPECT_FALSE(t.font_family);
        EXPECT_EQ(t.font_size, 12.5f);
        EXPECT_EQ(t.scrollback, 5000u);
        EXPECT_TRUE(t.copy_on_select);
        EXPECT_EQ(t.cursor, vdp::TermCursorPref::Block);
        EXPECT_FALSE(t.theme_catalog_id);
        EXPECT_EQ(r.app->monitoring.preferences.policy, vdp::MonitorPolicy{});
        EXPECT_EQ(t.lock_shortcut, "Ctrl+Alt+K") << "not a terminal-page preference";
        EXPECT_EQ(r.app->theme, vdp::ThemeMode::Dark);
        EXPECT_FALSE(std::filesystem::exists(r.ui_json())) << "written when the window closes";
    }
    // The pages without the button change nothing.
    SettingsRouting r;
    // 20 is not the default of 12.5, so a reset that wrongly reached the terminal settings from
    // this page would show.
    r.app->session_registry.terminal.font_size = 20;
    r.in_frame([&](ui_toolkit::Ui& ui) { restore_settings_page_defaults(*r.app, ui, SettingsPage::About); });
    EXPECT_EQ(r.app->session_registry.terminal.font_size, 20);
    EXPECT_FALSE(std::filesystem::exists(r.ui_json()));
}

// The notice is cut at its first line break only. In the first case two lines are left after the
// cut, and the break between them stays in the detail. The second case has no break, so the whole
// text is the message and the detail is empty.
TEST(SettingsManualReport, TheNoticesFirstLineIsTheToastAndTheRestItsDetail) {
    struct Case {
        std::string notice;
        bool error;
        std::string message;
        std::string detail;
        kestrune_ui_kit::ToastLevel level;
    };
    const std::vector<Case> cases = {
        {"보고서를 보내지 못했습니다\n연결 실패\n다시 시도하세요", true, "보고서를 보내지 못했습니다",
         "연결 실패\n다시 시도하세요", kestrune_ui_kit::ToastLevel::Error},
        {"오류 보고: 받음 1 · 거절 0 · 나중에 다시 보냄 0", false, "오류 보고: 받음 1 · 거절 0 · 나중에 다시 보냄 0", "",
         kestrune_ui_kit::ToastLevel::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        SettingsRouting r;
        // Toasts are counted from here, so the test does not depend on whether making the app
        // already raised some.
        const std::size_t before = r.app->toasts().items().size();
        r.app->error_report.manual.notice = c.notice;
        r.app->error_report.manual.notice_is_error = c.error;
        take_manual_report_notice(*r.app);
        ASSERT_EQ(r.app->toasts().items().size(), before + 1);
        const auto& toast = r.app->toasts().items().back();
        EXPECT_EQ(toast.message, c.message);
        EXPECT_EQ(toast.detail, c.detail);
        EXPECT_EQ(toast.level, c.level);
        EXPECT_TRUE(r.app->error_report.manual.notice.empty()) << "taken once";
        // The notice is empty by now, and an empty notice must raise no toast. Otherwise a
        // repeated call would show the same report again or a blank toast.
        take_manual_report_notice(*r.app);
        EXPECT_EQ(r.app->toasts().items().size(), before + 1);
    }
}

// A file's bytes; empty when there is none.
std::string settings_routing_bytes(const std::filesystem::path& file) {
    // A stream that could not open is at its end at once, so a missing file and an empty one
    // compare equal here. Tests that need to tell them apart also ask whether the file exists.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A configuration with one more vault than the data set of `handle` and the
// given theme and font size; built the way the panel's Save builds it.
nlohmann::json settings_routing_payload(const vorlinth_storage::VaultHandle& handle, vdp::ThemeMode theme,
                                        float font_size) {
    auto data = vorlinth_storage::load_vault(handle);
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // so the helper can only record the failure with EXPECT.
    EXPECT_TRUE(data);
    // The vault is added to the loaded data in memory. The data file keeps its content, which lets
    // a test compare its bytes from before and after a merge.
    data->vaults.push_back(*vorlinth_domain::Vault::create("Merged"));
    vdp::UiPrefs prefs;
    prefs.theme = theme;
    prefs.term_font_size = font_size;
    auto built = build_cloud_configuration(*data, prefs);
    EXPECT_TRUE(built);
    return *built;
}

// An account service whose worker never runs: the test reads what the
// settings window posted to it.
struct SettingsRoutingAccount {
    // Service and worker are kept together for as long as the fixture lives, because sent() reads
    // the commands from the worker's own receiver.
    kestrune_ui_kit::account::AccountService::Made made =
        kestrune_ui_kit::account::AccountService::make(nullptr, std::string(kAccountProduct), {});
    explicit SettingsRoutingAccount(ui_toolkit::Context& ctx) {
        kestrune_ui_kit::account::install_account_service(ctx, made.service);
    }
    std::vector<kestrune_ui_kit::account::AccountCommand> sent() {
        std::vector<kestrune_ui_kit::account::AccountCommand> out;
        // A wait of zero milliseconds takes what is already queued and ends at the first empty
        // answer. The commands are consumed, so a second call returns just those posted since the
        // first.
        while (auto got = made.worker->receiver->receive(std::chrono::milliseconds(0)).message)
            out.push_back(got->command);
        return out;
    }
};

CloudSyncAction settings_routing_apply(ui_toolkit::Id status, nlohmann::json payload) {
    return {CloudSyncAction::Apply{status, std::move(payload)}};
}

// The payload is one that the merge test below accepts in kind; the open session is what makes the
// difference here. The payload is built first, so that only the action itself runs with the
// session open.
TEST(SettingsCloud, AMergeWithATerminalOpenFailsAndChangesNeitherFile) {
    SettingsRouting r;
    const auto payload = settings_routing_payload(r.app->store->handle(), vdp::ThemeMode::Midnight, 14);
    r.app->session_registry.sessions.push_back(testing::open_session(std::nullopt));
    const auto data_file = r.data.path() / "data.json";
    const auto before = settings_routing_bytes(data_file);
    const auto status = ui_toolkit::Id::from("cloud-status");
    r.in_frame([&](ui_toolkit::Ui& ui) { run_cloud_sync_action(*r.app, ui, settings_routing_apply(status, payload)); });
    // The outcome is kept in the window's context under the status id, so the test can read what
    // the panel would show without drawing the panel.
    EXPECT_EQ(cloud_sync_status(r.window.app->context(), status), std::string(kCloudFailedText));
    EXPECT_EQ(settings_routing_bytes(data_file), before);
    EXPECT_FALSE(std::filesystem::exists(r.ui_json()));
    EXPECT_EQ(r.app->theme, vdp::ThemeMode::Auto);
}

// A merge touches four places: the data file, the preferences file, the app's preferences and its
// vault lists. Each is checked separately, since a correct file says nothing about what the
// running app shows.
TEST(SettingsCloud, AMergeSavesBothReloadsAndAppliesThePreferences) {
    SettingsRouting r;
    const auto payload = settings_routing_payload(r.app->store->handle(), vdp::ThemeMode::Midnight, 21);
    const auto status = ui_toolkit::Id::from("cloud-status");
    r.in_frame([&](ui_toolkit::Ui& ui) { run_cloud_sync_action(*r.app, ui, settings_routing_apply(status, payload)); });
    EXPECT_EQ(cloud_sync_status(r.window.app->context(), status), std::string(kCloudMergedText));
    EXPECT_EQ(r.app->theme, vdp::ThemeMode::Midnight) << "applied";
    EXPECT_EQ(r.app->session_registry.terminal.font_size, 21);
    EXPECT_EQ(vdp::load_ui_prefs().theme, vdp::ThemeMode::Midnight) << "saved";
    const auto stored = vorlinth_storage::load_vault(r.app->store->handle());
    ASSERT_TRUE(stored);
    ASSERT_FALSE(stored->vaults.empty());
    EXPECT_EQ(stored->vaults.back().name, "Merged");
    EXPECT_TRUE(std::ranges::any_of(r.app->vault_view.vaults, [](const auto& v) { return v.name == "Merged"; }))
        << "the lists were read again";

    // A payload the merge refuses (here a duplicate id) keeps everything.
    auto duplicate = payload;
    // The copied vault keeps its id, so the list holds the same id twice.
    duplicate["vaults"].push_back(duplicate["vaults"][0]);
    // The bytes are taken after the successful merge, so they already contain its result. The
    // status also held the merged text until now, so finding the failure text below proves that
    // this second action replaced it.
    const auto before = settings_routing_bytes(r.data.path() / "data.json");
    const auto prefs_before = settings_routing_bytes(r.ui_json());
    r.in_frame([&](ui_toolkit::Ui& ui) { run_cloud_sync_action(*r.app, ui, settings_routing_apply(status, duplicate)); });
    EXPECT_EQ(cloud_sync_status(r.window.app->context(), status), std::string(kCloudFailedText));
    EXPECT_EQ(settings_routing_bytes(r.data.path() / "data.json"), before);
    EXPECT_EQ(settings_routing_bytes(r.ui_json()), prefs_before);
}

TEST(SettingsCloud, ASavePostsTheConfigurationOfTheDataFileWithItsBaseRevision) {
    SettingsRouting r;
    SettingsRoutingAccount account(r.window.app->context());
    // The theme is changed in the app alone and not saved. Finding "dark" in the posted document
    // therefore shows that the preferences come from the running app, while the vaults come from
    // the data file.
    r.app->theme = vdp::ThemeMode::Dark;
    const auto status = ui_toolkit::Id::from("cloud-status");
    // Revision 7 and user "u-1" are carried through unchanged: the posted command must name both.
    CloudSyncAction cell{CloudSyncAction::Save{7, status, "u-1"}};
    CloudPanelEnv env{cell, false};
    r.in_frame([&](ui_toolkit::Ui& ui) {
        // Nobody is signed in: the panel asks for nothing and the frame's
        // action stays.
        cloud_sync_panel_callback(env, ui);
        run_cloud_sync_action(*r.app, ui, std::move(cell));
    });
    const auto sent = account.sent();
    ASSERT_EQ(sent.size(), 1u);
    const auto* push = std::get_if<kestrune_ui_kit::account::AccountCommand::PushSettings>(&sent[0].kind);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->user_id, "u-1");
    EXPECT_EQ(push->revision, 7u);
    const auto loaded = vorlinth_storage::load_vault(r.app->store->handle());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(push->document, *build_cloud_configuration(*loaded, r.app->prefs_snapshot())) << "built from the file";
    EXPECT_EQ(push->document.at("settings").at("theme"), "dark");
    EXPECT_FALSE(cloud_sync_status(r.window.app->context(), status)) << "the account service reports the upload";

    // Without a data store the save fails at once and posts nothing.
    r.app->store.reset();
    // The first action was moved away, so a new one is made. The earlier sent() emptied the queue,
    // so any command found afterwards would come from this save.
    r.in_frame([&](ui_toolkit::Ui& ui) {
        run_cloud_sync_action(*r.app, ui, CloudSyncAction{CloudSyncAction::Save{7, status, "u-1"}});
    });
    EXPECT_TRUE(account.sent().empty());
    EXPECT_EQ(cloud_sync_status(r.window.app->context(), status), std::string(kCloudFailedText));
}

// The console program (here a process of its own) holding the data file's
// lock: the merge waits for it, gives up with the lock's text and changes
// neither store; the panel shows the one failure text.
TEST(SettingsCloud, AMergeWhileAnotherProgramHoldsTheDataFileChangesNothing) {
    SettingsRouting r;
    const auto handle = r.app->store->handle();
    const auto payload = settings_routing_payload(handle, vdp::ThemeMode::Midnight, 14);
    const auto data_file = r.data.path() / "data.json";
    const auto before = settings_routing_bytes(data_file);
    test_support::TempDir marker{"vorlinth-settings-cloud-lock"};
    // The lock is on a file beside the data file, with ".lock" added to its full name. `holder`
    // stays in scope to the end of the test, so both attempts below meet the lock.
    const auto holder = flock_holder::hold_flock(handle.path().string() + ".lock", marker.path() / "held");
    // The marker shows that the other process really has the lock. Without this check the merge
    // could run before the lock was taken and the test would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(marker.path() / "held"));
    // The merge is called directly first, because the lock's own text can be seen only there; the
    // same merge through the settings window ends in the general failure text.
    EXPECT_EQ(merge_cloud_configuration(handle, vdp::UiPrefs{}, payload).error(),
              "the vault is being changed by another program; try again");
    EXPECT_EQ(settings_routing_bytes(data_file), before);
    EXPECT_FALSE(std::filesystem::exists(r.ui_json()));
    const auto status = ui_toolkit::Id::from("cloud-status");
    r.in_frame([&](ui_toolkit::Ui& ui) { run_cloud_sync_action(*r.app, ui, settings_routing_apply(status, payload)); });
    EXPECT_EQ(cloud_sync_status(r.window.app->context(), status), std::string(kCloudFailedText));
    EXPECT_EQ(settings_routing_bytes(data_file), before);
    EXPECT_FALSE(std::filesystem::exists(r.ui_json()));
    EXPECT_EQ(r.app->theme, vdp::ThemeMode::Auto);
}

// A failing preference write after the data file was saved: the data file
// of before goes back, and the panel shows the failure.
TEST(SettingsCloud, AMergeWhosePreferencesCannotBeWrittenPutsTheDataFileBack) {
    SettingsRouting r;
    const auto payload = settings_routing_payload(r.app->store->handle(), vdp::ThemeMode::Midnight, 14);
    const auto before = vorlinth_storage::load_vault(r.app->store->handle());
    ASSERT_TRUE(before);
    // An ordinary file stands where the preferences folder should be, so no file can be created
    // below it. The switch comes after the app was made and the payload built, so just the merge's
    // own write fails.
    const std::filesystem::path blocked = r.prefs.path() / "blocked";
    std::ofstream(blocked) << "not a folder";
    r.prefs.point_at(blocked);
    const auto status = ui_toolkit::Id::from("cloud-status");
    r.in_frame([&](ui_toolkit::Ui& ui) { run_cloud_sync_action(*r.app, ui, settings_routing_apply(status, payload)); });
    EXPECT_EQ(cloud_sync_status(r.window.app->context(), status), std::string(kCloudFailedText));
    const auto after = vorlinth_storage::load_vault(r.app->store->handle());
    ASSERT_TRUE(after);
    // The vaults are compared and not the bytes, because the data file was written again on the
    // way back and need not be identical byte for byte.
    EXPECT_EQ(after->vaults, before->vaults);
    EXPECT_EQ(r.app->theme, vdp::ThemeMode::Auto);
}

// `previous` was made by hand and never stored, so its one vault "Before" can reach the file only
// through the rollback. This shows that the commit writes back the data set it was given.
TEST(SettingsCloud, AFailedPreferencesWritePutsThePreviousDataSetBack) {
    SettingsRouting r;
    const auto handle = r.app->store->handle();
    vorlinth_domain::AppData previous;
    previous.vaults.push_back(*vorlinth_domain::Vault::create("Before"));
    vorlinth_domain::AppData merged = previous;
    merged.vaults.push_back(*vorlinth_domain::Vault::create("After"));
    const std::filesystem::path blocked = r.prefs.path() / "blocked";
    std::ofstream(blocked) << "not a folder";
    r.prefs.point_at(blocked);
    const auto error = commit_imported_settings(handle, previous, merged, vdp::UiPrefs{});
    ASSERT_TRUE(error);
    // This text is kept for the case where the rollback fails too. Any other error means that the
    // preferences failed and the data set was put back.
    EXPECT_NE(*error, "Settings save and catalog rollback failed");
    const auto stored = vorlinth_storage::load_vault(handle);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->vaults.size(), 1u);
    EXPECT_EQ(stored->vaults[0].name, "Before");
}

// The commit's three outcomes of failure, by which store fails: the data
// file first (nothing written), the preferences (the data set of before
// goes back), or the preferences and then the rollback too.
TEST(SettingsCloud, ACommitReportsWhichWriteFailedAndWhatWasPutBack) {
    vorlinth_domain::AppData previous;
    previous.vaults.push_back(*vorlinth_domain::Vault::create("Before"));
    vorlinth_domain::AppData imported = previous;
    imported.vaults.push_back(*vorlinth_domain::Vault::create("After"));
    struct Case {
        const char* what;
        int data_failures_from;  // the save that fails first, 0 for none
        bool prefs_fail;
        std::optional<std::string> error;
        std::vector<std::size_t> saved_sizes;  // the vault counts saved, in order
        bool prefs_written;
    };
    // In the third case the imported set of two vaults is saved, the preferences are refused, and
    // the previous set of one is saved: {2, 1}. In the fourth the rollback is the second save and
    // is refused, leaving {2} and the combined error.
    const std::vector<Case> cases = {
        {"both written", 0, false, std::nullopt, {2}, true},
        {"the data file refused", 1, false, "data refused", {}, false},
        {"the preferences refused", 0, true, "prefs refused", {2, 1}, false},
        {"the rollback refused too", 2, true, "Settings save and catalog rollback failed", {2}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> saved;
        bool prefs_written = false;
        int data_calls = 0;
        // Passing the two writers in lets every order of failure be played without files,
        // including a rollback that fails after the first save succeeded.
        const SettingsCommitWriters writers{
            .save_data = [&](const vorlinth_domain::AppData& data) -> std::expected<void, std::string> {
                // Refused calls count as well, so a case with 2 accepts the import and refuses the
                // rollback. Only accepted saves reach `saved`.
                ++data_calls;
                if (c.data_failures_from != 0 && data_calls >= c.data_failures_from)
                    return std::unexpected(std::string("data refused"));
                saved.push_back(data.vaults.size());
                return {};
            },
            .save_prefs = [&](const vdp::UiPrefs&) -> std::expected<void, std::string> {
                if (c.prefs_fail) return std::unexpected(std::string("prefs refused"));
                prefs_written = true;
                return {};
            },
        };
        EXPECT_EQ(commit_imported_settings(writers, previous, imported, vdp::UiPrefs{}), c.error) << c.what;
        EXPECT_EQ(saved, c.saved_sizes) << c.what;
        EXPECT_EQ(prefs_written, c.prefs_written) << c.what;
    }
}

// Another program holding the data file's lock: the commit gives up with
// the storage error's text and neither store changes.
TEST(SettingsCloud, ACommitWhileAnotherProgramHoldsTheDataFileChangesNothing) {
    SettingsRouting r;
    const auto handle = r.app->store->handle();
    const auto before = vorlinth_storage::load_vault(handle);
    ASSERT_TRUE(before);
    vorlinth_domain::AppData imported = *before;
    imported.vaults.push_back(*vorlinth_domain::Vault::create("After"));
    test_support::TempDir marker{"vorlinth-settings-commit-lock"};
    const auto holder = flock_holder::hold_flock(handle.path().string() + ".lock", marker.path() / "held");
    ASSERT_TRUE(std::filesystem::exists(marker.path() / "held"));
    const std::filesystem::path ui_json = r.prefs.path() / "ui.json";
    // The preferences file may or may not be there at this point. Its state is recorded, so that
    // the commit must neither create it nor change its text.
    const bool prefs_before = std::filesystem::exists(ui_json);
    const std::string prefs_text = prefs_before ? test_support::read_file(ui_json) : "";
    vdp::UiPrefs prefs;
    prefs.zoom = 2.0f;
    EXPECT_EQ(commit_imported_settings(handle, *before, imported, prefs),
              std::optional<std::string>("the vault is being changed by another program; try again"));
    // The other process still holds the lock here, so this also shows that reading the data file
    // does not need it.
    const auto after = vorlinth_storage::load_vault(handle);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->vaults.size(), before->vaults.size());
    EXPECT_EQ(std::filesystem::exists(ui_json), prefs_before);
    if (prefs_before) {
        EXPECT_EQ(test_support::read_file(ui_json), prefs_text);
    }
}

// The record has three values outside the limits: zoom 3.0 becomes 2.0, font size 5 becomes 9 and
// scrollback 250000 becomes 100000. The host and the passphrase choice belong to this machine, so
// the record's differing values for them must be ignored.
TEST(SettingsApplyPrefs, ARecordEntersWithinTheLimitsAndSwitchesOnlyWhatChanged) {
    SettingsRouting r;
    r.app->session_registry.terminal.font_family = "Fira Code";
    const Uuid kept_host = Uuid::new_v4();
    r.app->sync.sftp_host = kept_host;
    r.app->sync.remember_passphrase = false;
    vdp::UiPrefs prefs;
    prefs.zoom = 3.0f;
    prefs.term_font_size = 5;
    prefs.term_scrollback = 250000;
    prefs.term_font_family = "Fira Code";
    prefs.lang = vorlinth_i18n::UiLanguage::En;
    prefs.theme = vdp::ThemeMode::Light;
    prefs.hosts_list_view = true;
    prefs.lock_shortcut = "Ctrl+Alt+J";
    // An absent path has to clear the app's old one, not leave it: "old/path" set below becomes an
    // empty string.
    prefs.sync_remote_path = std::nullopt;
    prefs.sync_use_sftp = true;
    prefs.sync_sftp_path = "other/sync.json";
    prefs.sync_sftp_host = Uuid::new_v4();
    prefs.sync_remember_passphrase = true;
    r.app->sync.file_path = "old/path";
    r.in_frame([&](ui_toolkit::Ui& ui) { r.app->apply_prefs(ui, prefs); });
    EXPECT_EQ(r.app->panels.zoom, 2.0f);
    EXPECT_EQ(r.app->session_registry.terminal.font_size, 9.0f);
    EXPECT_EQ(r.app->session_registry.terminal.scrollback, 100000u);
    EXPECT_EQ(r.app->intake.font_requests, 0u) << "an equal family is not installed again";
    EXPECT_EQ(r.app->lang, vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(vorlinth_i18n::current_language(), vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(vorlinth_i18n::translate_current("설정"), "Settings") << "the catalogue follows";
    EXPECT_EQ(r.app->theme, vdp::ThemeMode::Light);
    EXPECT_TRUE(r.app->vault_view.hosts_page.list_view);
    EXPECT_EQ(r.app->session_registry.terminal.lock_shortcut, "Ctrl+Alt+J");
    EXPECT_EQ(r.app->sync.file_path, "");
    EXPECT_TRUE(r.app->sync.use_sftp);
    EXPECT_EQ(r.app->sync.sftp_path, "other/sync.json");
    EXPECT_EQ(r.app->sync.sftp_host, kept_host) << "this machine's host stays";
    EXPECT_FALSE(r.app->sync.remember_passphrase);

    // The app still has "Fira Code" from the first pass, so an absent family is now a real change
    // and brings the count from 0 to 1.
    prefs.term_font_family = std::nullopt;
    r.in_frame([&](ui_toolkit::Ui& ui) { r.app->apply_prefs(ui, prefs); });
    EXPECT_EQ(r.app->intake.font_requests, 1u);
    EXPECT_FALSE(r.app->session_registry.terminal.font_family);
    // The start-up path keeps to the same limits.
    EXPECT_EQ(panel_sizes(prefs).zoom, 2.0f);
    // `prefs` still holds the raw zoom 3.0 and size 5, so these functions have to apply the limits
    // themselves.
    EXPECT_EQ(terminal_settings_state(prefs).font_size, 9.0f);
}

// The workspace settings window's router drawn in the kit's page column.
struct WorkspaceSettingsColumn {
    SettingsRouting r;
    // The labels come from the last frame drawn, so draw() has to run before has() can find
    // anything.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const auto& n : r.window.app->last_output(r.window.window)->access)
            out.push_back(n.label);
        return out;
    }
    bool has(std::string_view text) {
        const auto all = labels();
        return std::ranges::find(all, text) != all.end();
    }
    void draw(std::uint8_t page) {
        // `page` is copied into the function because that function stays with the window after
        // draw() returns, when the parameter is gone.
        r.window.draw = [&, page](ui_toolkit::Ui& ui) {
            const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
            kestrune_ui_kit::settings::PageColumnInput in;
            in.width = 700;
            // A page past the end of the list gets an empty title instead of an index outside it.
            // The last check below depends on this when it draws page 9.
            in.title = page < kWorkspaceSettingsPages.size() ? kWorkspaceSettingsPages[page].label : "";
            in.page_content = [&](ui_toolkit::Ui& column) {
                workspace_settings_page_body({page, *r.app, palette, {}}, column);
            };
            std::optional<std::size_t> pending;
            kestrune_ui_kit::settings::page_column_content(ui, in, pending);
        };
        r.window.frames(3);
    }
};

TEST(WorkspaceSettingsPages, EachPageShowsItsSectionAndTheStatusAfterIt) {
    WorkspaceSettingsColumn c;
    c.draw(0);
    EXPECT_TRUE(c.has("전체 일시 중지"));
    c.draw(1);
    EXPECT_TRUE(c.has("작업 공간을 띄울 모니터와 창을 정합니다."));
    EXPECT_TRUE(c.has("운영체제에서 창을 이동하세요")) << "no monitor listed";
    c.draw(2);
    EXPECT_TRUE(c.has("구성 파일 내보내기…"));
    EXPECT_TRUE(c.has("구성 파일 가져오기…"));
    c.draw(3);
    EXPECT_TRUE(c.has("규칙 추가"));
    c.draw(4);
    EXPECT_TRUE(c.has("단축키 등록"));

    // A secondary window's layout-files page only points at the main window.
    TerminalWorkspace& main = c.r.app->workspace;
    const Uuid main_id = main.id;
    // A workspace whose id is not the main window's counts as a secondary window. Changing the id
    // is enough to see that variant without opening another window, and it is put back before the
    // status checks.
    main.id = Uuid::new_v4();
    c.draw(2);
    EXPECT_TRUE(c.has("구성 파일은 본 창의 작업 공간 설정에서 다룹니다."));
    EXPECT_FALSE(c.has("구성 파일 내보내기…"));
    main.id = main_id;

    // The message stays set for both draws that follow: page 4 must show its section together with
    // it, and page 9, which has no section, must still show it.
    main.status_message = "구성을 저장했습니다.";
    c.draw(4);
    EXPECT_TRUE(c.has("단축키 등록"));
    EXPECT_TRUE(c.has("구성을 저장했습니다."));
    c.draw(9);
    EXPECT_TRUE(c.has("구성을 저장했습니다.")) << "an unknown page draws only the status";
}

}  // namespace
}  // namespace vorlinth_desktop
