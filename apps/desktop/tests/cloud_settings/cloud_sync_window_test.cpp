// The cloud sync panel in the settings window's account page: a confirmed
// Apply merges a fetched configuration into the data file and "ui.json" once
// the window is drawn, and the panel's states in light and dark.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/sync_page_window.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"
#include "vorlinth_desktop/cloud_settings/cloud_sync_panel.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop {
namespace {

namespace cloud_account = kestrune_ui_kit::account;
namespace vdp = vorlinth_desktop_prefs;

// A data file with one host, the settings window open on its account page
// and an account service whose worker never runs.
struct CloudSyncWindow : testing::FrameWindow {
    // Holds both halves of the account service. Nothing here runs the worker, so a command the
    // panel posts stays in its receiver until a test takes it out.
    cloud_account::AccountService::Made made =
        cloud_account::AccountService::make(nullptr, std::string(kAccountProduct), {});

    explicit CloudSyncWindow(const std::filesystem::path& folder)
        : FrameWindow(testing::SyncPageWindow::seeded(folder), 1100, {}, nullptr, 900) {
        // The service and both open requests go in before the first frame, so the three frames
        // below already draw the account page with this service.
        cloud_account::install_account_service(platform().context(), made.service);
        app->refresh_vault_view();
        app->settings_open = true;
        vorlinth_app_widgets::request_open_account(platform().context());
        frames(3);
    }
    // This body runs before `made` and the FrameWindow base are destroyed, so the context lets go
    // of the service while both still exist.
    ~CloudSyncWindow() { cloud_account::install_account_service(platform().context(), std::nullopt); }
    CloudSyncWindow(const CloudSyncWindow&) = delete;
    CloudSyncWindow& operator=(const CloudSyncWindow&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Replaces all four values on each call: left-out arguments set `busy` to false and clear the
    // error, so nothing carries over from an earlier state. The user goes in by an update of its
    // own, ahead of the document.
    void show(std::optional<cloud_account::User> user, std::optional<nlohmann::json> document, bool busy = false,
              std::optional<std::string> error = std::nullopt) {
        made.service.update([&](cloud_account::AccountShared& s) { s.user = user; });
        made.service.update([&](cloud_account::AccountShared& s) {
            s.settings_document = document;
            s.busy = busy;
            s.settings_error = error;
        });
        frames(3);
    }
    bool painted(std::string_view text) {
        // Compares the whole label: "버전: 1" does not match a painted "버전: 12".
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
    // The panel's controls: after the account page's own "로그인".
    const ui_toolkit::AccessNode* last(ui_toolkit::AccessRole role, std::string_view label) {
        // Later matches overwrite earlier ones, so the last node in access order wins; null when
        // there is none. The pointer leads into the last output's list, so look the node up again
        // after drawing more frames.
        const ui_toolkit::AccessNode* found = nullptr;
        for (const auto& n : last_output().access)
            if (n.role == role && n.label == label) found = &n;
        return found;
    }
    void check_labels() {
        const auto check = ui_toolkit::testing::check_labels(platform(), window());
        // One failure per cut label, without stopping the test, so a single run names them all.
        for (const auto& cut : check.cut)
            ADD_FAILURE() << "cut: " << cut;
        EXPECT_TRUE(check.missing_glyphs.empty());
    }
};

// What another device stored: this data set with a second host, a dark
// theme and a larger terminal font.
nlohmann::json cloud_window_document(const CloudSyncWindow& w, std::uint64_t revision) {
    // Changes a loaded copy and saves nothing: the data file keeps its one host, which lets the
    // tests tell the fetched document from the local data.
    auto data = vorlinth_storage::load_vault(w.app->store->handle());
    EXPECT_TRUE(data);
    // The host goes into the data file's own first vault, so the document refers to a vault that
    // this device has too.
    data->hosts.push_back(*vorlinth_domain::Host::create(data->vaults.at(0).id, "db", "192.0.2.7", 5022, "dba"));
    vdp::UiPrefs prefs;
    prefs.theme = vdp::ThemeMode::Midnight;
    prefs.term_font_size = 16;
    auto payload = build_cloud_configuration(*data, prefs);
    EXPECT_TRUE(payload);
    // The revision is the caller's, so a test can look for the same number in the painted panel
    // and in a posted push.
    return {{"schemaVersion", 1}, {"product", kAccountProduct}, {"revision", revision}, {"payload", *payload}};
}

TEST(CloudSyncWindow, AConfirmedApplyMergesIntoTheDataFileAndThePreferences) {
    test_support::TempDir dir;
    CloudSyncWindow w(dir / "data");
    w.show(cloud_account::User{"u-1", "mina"}, cloud_window_document(w, 3));
    // Two hosts are the document's count; the data file still has one at this point.
    ASSERT_TRUE(w.painted("호스트 2 · 그룹 0 · 스니펫 0"));
    // The box has to be ticked first: the test then requires the apply button to be enabled before
    // it clicks it.
    w.click(w.last(ui_toolkit::AccessRole::CheckBox, "클라우드 저장 또는 로컬 적용을 확인합니다."));
    const auto* apply = w.last(ui_toolkit::AccessRole::Button, "가져와 적용");
    ASSERT_TRUE(apply);
    ASSERT_TRUE(apply->enabled);
    w.click(apply);
    // The merge comes after the drawing of the window that took the click, so more frames run
    // before the results are read.
    w.frames(2);

    // Loads the data anew through the store's handle, so the checks below see what was written and
    // not the window's own copy.
    const auto stored = vorlinth_storage::load_vault(w.app->store->handle());
    ASSERT_TRUE(stored);
    // Stops the test unless there are two hosts, since the next lines index the second.
    ASSERT_EQ(stored->hosts.size(), 2u);
    EXPECT_EQ(stored->hosts[1].name, "db");
    EXPECT_EQ(stored->hosts[1].port, 5022);
    EXPECT_EQ(w.app->vault_view.hosts.size(), 2u) << "the lists were read again";
    EXPECT_EQ(vdp::load_ui_prefs().theme, vdp::ThemeMode::Midnight) << "\"ui.json\" written";
    EXPECT_EQ(w.app->theme, vdp::ThemeMode::Midnight) << "and applied";
    EXPECT_EQ(w.app->session_registry.terminal.font_size, 16);
    EXPECT_TRUE(w.painted("클라우드 구성을 병합했습니다."));
    // With no worker to take commands out, one posted at any time in this test would still be
    // waiting here; a wait of zero is enough.
    EXPECT_TRUE(w.made.worker->receiver->receive(std::chrono::milliseconds(0)).message == std::nullopt)
        << "applying posts nothing to the service";
}

TEST(CloudSyncWindow, SaveFromTheWindowPostsThePushWithTheShownRevision) {
    test_support::TempDir dir;
    CloudSyncWindow w(dir / "data");
    w.show(cloud_account::User{"u-1", "mina"}, cloud_window_document(w, 9));
    w.click(w.last(ui_toolkit::AccessRole::CheckBox, "클라우드 저장 또는 로컬 적용을 확인합니다."));
    w.click(w.last(ui_toolkit::AccessRole::Button, "클라우드에 저장"));
    // The click has already run its frames, so the command is in the channel by now and needs no
    // waiting.
    auto got = w.made.worker->receiver->receive(std::chrono::milliseconds(0)).message;
    ASSERT_TRUE(got);
    // Null when the command is of another kind, which ends the test before the fields are read.
    const auto* push = std::get_if<cloud_account::AccountCommand::PushSettings>(&got->command.kind);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->revision, 9u);
    EXPECT_EQ(push->user_id, "u-1");
    // The shown document has two hosts and the data file one, so a size of 1 proves that the push
    // carries the local data and not the fetched document sent back.
    EXPECT_EQ(push->document.at("hosts").size(), 1u) << "the local data set";
}

TEST(CloudSyncWindow, ThePanelsStatesInLightAndDark) {
    struct Theme {
        vdp::ThemeMode mode;
        const char* name;
    };
    // Each theme gets a new folder and window, so the second round starts signed out again and not
    // with the first round's error.
    for (const Theme theme : {Theme{vdp::ThemeMode::Light, "light"}, Theme{vdp::ThemeMode::Dark, "dark"}}) {
        SCOPED_TRACE(theme.name);
        test_support::TempDir dir;
        CloudSyncWindow w(dir / "data");
        // Set after the constructor has drawn its frames, so more are needed before the labels are
        // checked in this theme.
        w.app->theme = theme.mode;
        w.frames(3);
        EXPECT_TRUE(w.painted("클라우드 동기화"));
        w.check_labels();
        w.shoot(std::string("cloud-sync-signed-out-") + theme.name);

        w.show(cloud_account::User{"u-1", "mina@example.com"}, cloud_window_document(w, 12));
        EXPECT_TRUE(w.painted("버전: 12"));
        w.check_labels();
        w.shoot(std::string("cloud-sync-document-") + theme.name);

        w.show(cloud_account::User{"u-1", "mina@example.com"}, cloud_window_document(w, 12), /*busy=*/true);
        w.shoot(std::string("cloud-sync-busy-") + theme.name);

        // The service holds the short code "conflict"; the panel is expected to paint a sentence
        // for it in its place.
        w.show(cloud_account::User{"u-1", "mina@example.com"}, cloud_window_document(w, 12), false, "conflict");
        EXPECT_TRUE(w.painted("다른 장치에서 변경했습니다. 새로 고침 후 다시 확인하세요."));
        w.check_labels();
        w.shoot(std::string("cloud-sync-error-") + theme.name);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
