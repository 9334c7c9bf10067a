// The SFTP page against a real sshd, driven through the page: a host
// picked in the chooser connects and its folder lists, the chip names it,
// reconnecting stops the old worker first, and disconnecting returns to the
// chooser.
#include <gtest/gtest.h>

#include <fstream>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "frame_window.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sftp/sftp_events.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

constexpr const char* kSftpPageSshdServer = "/usr/lib/openssh/sftp-server";

test_support::SshdOptions sftp_page_sshd_options(const std::filesystem::path& files) {
    test_support::SshdOptions options;
    options.replace = {"Subsystem"};
    options.extra_config = {std::string("Subsystem sftp ") + kSftpPageSshdServer + " -d " + files.string()};
    return options;
}

// The sshd serving `files`, a data file naming it "files" with its key
// trusted, and a local folder with a file.
struct SftpPageSshdData {
    test_support::TempDir files{"vorlinth-sftp-page-files"};
    test_support::SshdServer sshd{sftp_page_sshd_options(std::filesystem::canonical(files.path()))};
    test_support::TempDir dir{"vorlinth-sftp-page"};
    std::filesystem::path local = dir.path() / "local";
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
    SftpPageSshdData() {
        std::filesystem::create_directories(local);
        std::ofstream(local / "up.txt") << "up";
        std::ofstream(files.path() / "remote.txt") << "remote";
        std::filesystem::create_directory(files.path() / "logs");
        test_support::write_file(dir.path() / "known_hosts",
                                 "[127.0.0.1]:" + std::to_string(sshd.port()) + " " + sshd.host_public_key());
        auto s = service();
        const auto made = s.create_host_in_default_vault("files", "127.0.0.1", sshd.port(), sshd.user(), std::nullopt);
        EXPECT_TRUE(made);
        if (made) {
            EXPECT_TRUE(
                s.set_host_authentication(made->id.hyphenated(), testing::sshd_user_key_authentication(sshd, s)));
        }
    }
};

struct SftpPageSshdWindow : SftpPageSshdData, testing::FrameWindow {
    SftpPageSshdWindow() : FrameWindow(SftpPageSshdData::service(), 1280, {}, nullptr, 800) {
        app->session_registry.secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
        app->sftp.local_folder = local;
        app->sftp_tab_visible = true;
        app->current_tab = DesktopTab{DesktopTab::Sftp{}};
        app->refresh_vault_view();
        frame();
    }
    ~SftpPageSshdWindow() { mark_sftp_connection_lost(app->sftp, app->busy_text); }
    bool frames_until(const std::function<bool()>& done) {
        return testing::wait_until([&] {
            frame();
            return done();
        });
    }
    std::string describe() const { return "status: " + app->status_message.value_or("(none)") + "\n" + sshd.log(); }
};

// Puts the UI language back to Korean, whatever the test did.
struct SftpPageLanguageGuard {
    ~SftpPageLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

TEST(SftpPageSshd, PickingAHostListsItsFolderAndDisconnectingReturnsToTheChooser) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(kSftpPageSshdServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpPageLanguageGuard guard;
    SftpPageSshdWindow w;
    ASSERT_TRUE(w.click(w.button("files")));
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "remote.txt") != nullptr; })) << w.describe();
    EXPECT_NE(w.node(AccessRole::ListItem, "logs"), nullptr);
    EXPECT_NE(w.node(AccessRole::Label, "files"), nullptr) << "the connected host's chip";
    EXPECT_NE(w.field("원격 폴더"), nullptr);
    EXPECT_EQ(w.field("검색"), nullptr) << "no chooser while connected";

    // With a session the transfer button takes a selected file.
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "up.txt") != nullptr; }));
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "up.txt")));
    const auto* upload = w.button("업로드");
    ASSERT_NE(upload, nullptr);
    EXPECT_TRUE(upload->enabled);

    // The remote row menu offers the download first.
    const auto* remote = w.node(AccessRole::ListItem, "remote.txt");
    const auto at = remote->rect.center();
    auto* input = w.platform().input(w.window());
    input->push(ui_toolkit::PointerMoved{at});
    w.frame();
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary});
    input->push(
        ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = false});
    w.frame();
    w.frame();
    const auto* download = w.node(AccessRole::MenuItem, "다운로드");
    const auto* folder = w.node(AccessRole::MenuItem, "새 폴더…");
    ASSERT_NE(download, nullptr);
    ASSERT_NE(folder, nullptr);
    EXPECT_LT(download->rect.min.y, folder->rect.min.y);
    w.shoot("sftp-page-sshd-remote-row-menu");
    w.press(ui_toolkit::Key::Escape);

    // A click on the name header changes the sort, and the same folder is
    // listed again.
    const auto generation = w.app->sftp.remote_list().generation;
    const std::string folder_before = w.app->sftp.remote_folder;
    const float first_row = std::min(w.node(AccessRole::ListItem, "logs")->rect.min.y,
                                     w.node(AccessRole::ListItem, "remote.txt")->rect.min.y);
    ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "remote.txt")));
    const ui_toolkit::Vec2 header{w.node(AccessRole::ListItem, "remote.txt")->rect.min.x + 40, first_row - 14};
    input->push(ui_toolkit::PointerMoved{header});
    w.frame();
    input->push(ui_toolkit::PointerButtonEvent{.pos = header, .pressed = true});
    input->push(ui_toolkit::PointerButtonEvent{.pos = header, .pressed = false});
    w.frame();
    EXPECT_FALSE(w.app->sftp.pane(SftpPane::Remote).ascending);
    ASSERT_TRUE(w.frames_until([&] { return w.app->sftp.remote_list().generation > generation + 1; })) << w.describe();
    EXPECT_EQ(w.app->sftp.remote_folder, folder_before);
    EXPECT_NE(w.node(AccessRole::ListItem, "remote.txt"), nullptr);

    w.app->sftp.pane(SftpPane::Remote).filter_text = "re";
    w.frame();
    w.frame();
    w.shoot("sftp-page-sshd-connected-filter");
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    w.frame();
    w.frame();
    w.shoot("sftp-page-sshd-connected-filter-dark");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    w.frame();
    w.frame();
    w.shoot("sftp-page-sshd-connected-filter-en-dark");
    EXPECT_NE(w.button(vorlinth_i18n::translate_current("다시 연결")), nullptr);
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Light;
    w.frame();

    // Reconnecting stops the running worker before the next one starts.
    const auto first = w.app->sftp.link.handle->cancel;
    ASSERT_TRUE(w.click(w.button("다시 연결")));
    EXPECT_TRUE(first.is_cancelled());
    ASSERT_TRUE(w.app->sftp.has_session());
    EXPECT_FALSE(w.app->sftp.link.handle->cancel.is_cancelled());
    ASSERT_TRUE(w.frames_until([&] { return w.node(AccessRole::ListItem, "remote.txt") != nullptr; })) << w.describe();

    ASSERT_TRUE(w.click(w.button("연결 끊기")));
    EXPECT_FALSE(w.app->sftp.has_session());
    w.frame();
    EXPECT_NE(w.field("검색"), nullptr);
    EXPECT_NE(w.button("files"), nullptr);
    EXPECT_EQ(w.field("원격 폴더"), nullptr);
}

}  // namespace
}  // namespace vorlinth_desktop
