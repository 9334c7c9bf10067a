// The application state built from the preferences and written back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/background_saves.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::UiPrefs;

// One row of the limits table: `saved` puts a value into otherwise default preferences, `used`
// reads back what the app made of it, and `expected` is a double so that widths, ratios and line
// counts share one table.
struct LimitCase {
    const char* what;
    std::function<void(UiPrefs&)> saved;
    std::function<double(const DesktopApp&)> used;
    double expected;
};

TEST(AppStateTest, PreferencesAreHeldWithinTheirLimits) {
    // Ordering comparisons with NaN are false, so a plain minimum and maximum need not catch it.
    // The NaN sidebar row expects 200, inside the 150 to 320 that the two rows before it
    // establish, so a value that is not finite is replaced rather than moved to a limit.
    const float not_finite = std::numeric_limits<float>::quiet_NaN();
    const std::vector<LimitCase> cases = {
        {"sidebar 1000", [](UiPrefs& p) { p.sidebar_w = 1000; }, [](auto& a) { return a.panels.sidebar_width; }, 320},
        {"sidebar 10", [](UiPrefs& p) { p.sidebar_w = 10; }, [](auto& a) { return a.panels.sidebar_width; }, 150},
        {"sidebar NaN", [&](UiPrefs& p) { p.sidebar_w = not_finite; }, [](auto& a) { return a.panels.sidebar_width; },
         200},
        {"aux 100", [](UiPrefs& p) { p.aux_w = 100; }, [](auto& a) { return a.panels.aux_width; }, 280},
        {"aux infinite", [](UiPrefs& p) { p.aux_w = std::numeric_limits<float>::infinity(); },
         [](auto& a) { return a.panels.aux_width; }, 360},
        {"split 0.9", [](UiPrefs& p) { p.sftp_split = 0.9f; }, [](auto& a) { return a.panels.sftp_split; }, 0.75},
        {"split 0.1", [](UiPrefs& p) { p.sftp_split = 0.1f; }, [](auto& a) { return a.panels.sftp_split; }, 0.25},
        {"zoom 3", [](UiPrefs& p) { p.zoom = 3; }, [](auto& a) { return a.panels.zoom; }, 2.0},
        {"zoom 0.5", [](UiPrefs& p) { p.zoom = 0.5f; }, [](auto& a) { return a.panels.zoom; }, 0.7},
        {"font 30", [](UiPrefs& p) { p.term_font_size = 30; },
         [](auto& a) { return a.session_registry.terminal.font_size; }, 22},
        {"font 4", [](UiPrefs& p) { p.term_font_size = 4; },
         [](auto& a) { return a.session_registry.terminal.font_size; }, 9},
        {"scrollback 1,000,000", [](UiPrefs& p) { p.term_scrollback = 1'000'000; },
         [](auto& a) { return a.session_registry.terminal.scrollback; }, 100'000},
        {"serial scrollback 1,000,000", [](UiPrefs& p) { p.term_scrollback = 1'000'000; },
         [](auto& a) { return a.serial.scrollback; }, 100'000},
        {"scrollback 2,000 kept", [](UiPrefs& p) { p.term_scrollback = 2000; },
         [](auto& a) { return a.serial.scrollback; }, 2000},
    };
    for (const auto& limit : cases) {
        // Fresh preferences for each row, so a value set by one case cannot reach the next.
        UiPrefs prefs;
        limit.saved(prefs);
        // The string takes the error side of the data location, so the app is built without a
        // store and only the preferences matter.
        const auto app = testing::make_desktop_app(std::string("no data file"), prefs);
        // The tolerance absorbs float rounding: 0.7 held as a float is about 0.69999999, which an
        // exact comparison with the double 0.7 would reject. It is still far too small to hide a
        // width or line count that is off by one.
        EXPECT_NEAR(limit.used(*app), limit.expected, 1e-5) << limit.what;
    }
}

TEST(AppStateTest, FirstSnapshotWritesTheClampedValuesAndNoBlankSyncPath) {
    // Declared before the app, so it is destroyed after it.
    testing::PrefsFolder folder;
    UiPrefs prefs;
    prefs.sidebar_w = 1000;
    prefs.term_font_size = 30;
    // Only blanks and a tab: trimming leaves nothing, and the path must then be written as absent,
    // not as an empty string. The other sync path below has real text and must survive unchanged.
    prefs.sync_remote_path = "   \t ";
    prefs.sync_sftp_path = "backup/sync.json";
    prefs.hosts_order = {vorlinth_domain::Uuid::new_v4()};
    prefs.window_place = "";
    auto app = testing::make_desktop_app(std::string("no data file"), prefs);
    app->save_prefs();
    EXPECT_FALSE(app->status_message);

    const auto written = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(folder.path() / "ui.json"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->sidebar_w, 320);
    EXPECT_EQ(written->term_font_size, 22);
    EXPECT_EQ(written->sync_remote_path, std::nullopt);
    // Everything else comes back as it was read.
    UiPrefs expected = prefs;
    // The expectation starts as a copy of the input and changes only the fields known to differ,
    // so the whole-struct comparison also catches a field that saving or parsing drops.
    expected.sidebar_w = 320;
    expected.term_font_size = 22;
    expected.sync_remote_path.reset();
    // Taken from the result itself, so the comparison below does not check the window's place.
    expected.window_place = written->window_place;
    // The stored desktop names the library page shown, the host list.
    expected.desktop_tabs.vault_page = "hosts";
    EXPECT_EQ(*written, expected);
}

TEST(AppStateTest, ASyncPathKeepsItsTextWithoutOuterSpaces) {
    UiPrefs prefs;
    prefs.sync_remote_path = "  /backup/vault sync.json ";
    const auto app = testing::make_desktop_app(std::string("no data file"), prefs);
    // Only the ends are trimmed; the space inside "vault sync.json" is part of the name and stays.
    EXPECT_EQ(app->prefs_snapshot().sync_remote_path, "/backup/vault sync.json");
}

TEST(AppStateTest, AFailedPreferenceSaveIsShownOnceAndLaterSavesRetry) {
    testing::PrefsFolder folder;
    // A file where the folder of "ui.json" should be: every save fails.
    const auto blocked = folder.path() / "blocked";
    test_support::write_file(blocked, "not a folder");
    folder.point_at(blocked);
    auto app = testing::make_desktop_app(std::string("no data file"));

    app->save_prefs();
    ASSERT_TRUE(app->status_message);
    EXPECT_TRUE(app->status_is_error);
    // Formatting the message with an empty argument gives the translated text that comes before
    // the error's details, so the check holds in whichever language is current.
    const std::string lead =
        vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "설정을 저장하지 못했습니다: {0}", "");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(app->status_message->rfind(lead, 0), 0u) << *app->status_message;
    EXPECT_GT(app->status_message->size(), lead.size()) << "the storage error's text follows";

    // Cleared so that a second notice would be visible. The blocking file is still there, so the
    // next save fails as well and must stay silent.
    app->status_message.reset();
    app->save_prefs();
    EXPECT_FALSE(app->status_message) << "one notice per run";

    // The same path becomes a real folder while the same app keeps running, so the save succeeds
    // only if the earlier failures did not make the app give up.
    std::filesystem::remove(blocked);
    std::filesystem::create_directory(blocked);
    app->save_prefs();
    EXPECT_TRUE(std::filesystem::exists(blocked / "ui.json")) << "a later save tries again";
}

TEST(AppStateTest, ADataFileInAMissingFolderStartsWithTheStoreErrorOnly) {
    test_support::TempDir dir{"vorlinth-desktop-missing"};
    const DataLocation location = open_named_data_file(dir / "absent" / "vault.json");
    // A location holds either an opened vault or the text of the error; a missing parent folder
    // must give the text, and that text must name the folder.
    ASSERT_TRUE(std::holds_alternative<std::string>(location));
    EXPECT_NE(std::get<std::string>(location).find((dir / "absent").string()), std::string::npos);

    const auto app = testing::make_desktop_app(location);
    EXPECT_EQ(app->store_error, std::get<std::string>(location));
    EXPECT_FALSE(app->store);
    EXPECT_FALSE(app->watched_file);
    EXPECT_FALSE(app->file_stamp) << "no refresh ran";
    EXPECT_FALSE(app->app_lock_job_queued);
    // With no data file to lie beside, the path is the bare relative name.
    EXPECT_EQ(app->known_hosts_path, "known_hosts");
    // Neither the failed open nor building the app may create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "absent"));
}

TEST(AppStateTest, ReportsGoToTheSavedAddressElseTheMakersService) {
    test_support::TempDir folder{"vorlinth-desktop-diagnostics"};
    const std::string maker(vorlinth_diagnostics::default_report_endpoint());
    // Without a folder there is nowhere to read settings from, so the default address is used and
    // reporting is off.
    EXPECT_EQ(diagnostics_view_state(std::nullopt).report_endpoint, maker);
    EXPECT_FALSE(diagnostics_view_state(std::nullopt).settings.enabled);
    EXPECT_EQ(diagnostics_view_state(folder.path()).report_endpoint, maker) << "nothing saved";

    vorlinth_diagnostics::TelemetrySettings chosen{
        .enabled = true, .automatic = false, .endpoint = "https://reports.example.test/in"};
    ASSERT_TRUE(vorlinth_diagnostics::save_telemetry_settings(folder.path(), chosen));
    const DiagnosticsState state = diagnostics_view_state(folder.path());
    EXPECT_EQ(state.settings, chosen);
    EXPECT_EQ(state.report_endpoint, "https://reports.example.test/in");
}

TEST(AppStateTest, KnownHostsLieBesideTheDataFile) {
    test_support::TempDir dir{"vorlinth-desktop-known"};
    const auto beside = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(dir / "vault.json"));
    EXPECT_EQ(beside->known_hosts_path, dir / "known_hosts");

    // A bare name is in the current folder. The app lives and ends (its
    // store writes the new file in the background) while that folder is the
    // private one, so nothing lands in the folder the test started in.
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back once the app is gone.
    std::filesystem::current_path(dir.path());
    {
        auto bare = open_named_data_file("vault.json");
        ASSERT_TRUE(std::holds_alternative<vorlinth_vault_service::VaultService>(bare));
        auto here = testing::make_desktop_app(std::move(bare));
        // Paths compare element by element, so "./known_hosts" is not equal to the bare
        // "known_hosts" expected when there is no store.
        EXPECT_EQ(here->known_hosts_path, std::filesystem::path(".") / "known_hosts");
        // The save runs in the background under a relative name, so it has to finish before the
        // current folder changes back.
        if (here->store) vorlinth_storage::wait_for_background_saves(here->store->handle());
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "vault.json")) << "the new file's first save lands beside it";
}

}  // namespace
}  // namespace vorlinth_desktop
