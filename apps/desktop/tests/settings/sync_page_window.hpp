#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_desktop/settings/sync_actions.hpp"
#include "vorlinth_desktop/settings/sync_page.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_desktop::testing {

namespace fs = std::filesystem;

inline constexpr std::string_view kSyncPagePassphrase = "correct horse battery";

// A data file with one host in its own folder, shown on the sync page with a
// file target in a shared folder; the credential store is in memory.
struct SyncPageWindow : FrameWindow {
    explicit SyncPageWindow(const fs::path& folder, const fs::path& remote,
                            std::shared_ptr<vorlinth_secrets::SecretStore> secrets =
                                std::make_shared<vorlinth_secrets::testing::MemorySecretStore>(),
                            vorlinth_desktop_prefs::UiPrefs prefs = {}, ui_toolkit::Vec2 size = {1280, 900})
        : FrameWindow(seeded(folder), size.x, std::move(prefs), nullptr, size.y) {
        app->session_registry.secrets = std::move(secrets);
        app->refresh_vault_view();
        app->settings_open = true;
        app->settings_page = static_cast<std::uint8_t>(SettingsPage::Sync);
        app->sync.file_path = remote.string();
        frames(3);
    }
    static vorlinth_vault_service::VaultService seeded(const fs::path& folder) {
        fs::create_directories(folder);
        auto service = vorlinth_vault_service::VaultService::open(folder / "vault.json");
        EXPECT_TRUE(service.create_host_in_default_vault("web", "192.0.2.1", 22, "ops", std::nullopt));
        return service;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    fs::path state_file() const { return vorlinth_sessions::sync_state_file(*app->store); }
    std::size_t host_count() const { return vorlinth_storage::load_vault(app->store->handle())->hosts.size(); }
    bool painted(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
    // The page scrolled to its end, where the buttons, the question and the
    // status list are.
    void to_end() { wheel({760, 400}, {0, -4000}); }
    // The last widget of that label drawn (an open list's entry over the
    // page behind it).
    const ui_toolkit::AccessNode* last_node(std::string_view label) {
        const ui_toolkit::AccessNode* found = nullptr;
        for (const auto& n : last_output().access)
            if (n.label == label) found = &n;
        return found;
    }
    // Draws frames until the sync job that a click started has answered (a
    // minute at most); true when none runs any more.
    bool settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        frames(1);
        while (app->sync.job && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frame();
        }
        frames(1);
        return !app->sync.job;
    }
    // Clicks a button, waits for what it started and says what the toast of
    // that click said.
    std::string press(std::string_view label) {
        to_end();
        // Earlier toasts go first: an equal message would join them.
        app->toasts().items().clear();
        EXPECT_TRUE(click(button(label))) << label;
        EXPECT_TRUE(settle()) << label << ": the job did not answer";
        const auto& items = app->toasts().items();
        return !items.empty() ? items.back().message : std::string("(no message)");
    }
    bool last_toast_is_error() const {
        const auto& items = app->toasts().items();
        return !items.empty() && items.back().level == kestrune_ui_kit::ToastLevel::Error;
    }
    bool question_shown() const {
        for (SyncConfirm confirm : {SyncConfirm::OverwriteRemote, SyncConfirm::ReplaceLocal,
                                    SyncConfirm::ReplacePassphrase, SyncConfirm::ResetState})
            if (node(ui_toolkit::AccessRole::Label, question_text(confirm))) return true;
        return false;
    }
    static std::string question_text(SyncConfirm confirm) { return std::string(sync_question_text(confirm)); }
};

struct SyncPageKorean {
    ~SyncPageKorean() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

}  // namespace vorlinth_desktop::testing
