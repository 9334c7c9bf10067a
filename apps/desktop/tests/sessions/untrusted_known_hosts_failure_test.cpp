// A connection whose host-key check met a known_hosts that another user
// could have changed: the failure's notice says so in the UI language, the
// place that let them named, over the session's failure card.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../../../../libs/vorlinth-sessions/tests/language_scope.hpp"
#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_ssh/host_key_check.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_desktop {
namespace untrusted_known_hosts_failure_test {

namespace fs = std::filesystem;
using vorlinth_i18n::UiLanguage;

constexpr std::string_view kHostKey = "AAAAC3NzaC1lZDI1NTE5AAAAIAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";

TEST(UntrustedKnownHostsFailure, TheNoticeSaysWhyTheHostKeyWasNotTrustedInTheUiLanguage) {
    const struct {
        UiLanguage language;
        const char* name;
        std::string sentence;  // the place of the folder to come, then `why`
        std::string why;
    } looks[] = {
        {UiLanguage::Ko, "ko", "다른 사용자가 바꿀 수 있는 known_hosts 라 그 호스트 키를 믿지 않습니다: ",
         " 은(는) 다른 사용자도 바꿀 수 있습니다"},
        {UiLanguage::En, "en",
         "Another user can change known_hosts, so its host keys are not trusted: ", " can be written by other users"},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        const vorlinth_sessions::testing::LanguageScope scope(look.language);
        const test_support::TempDir data{"vorlinth-untrusted-known-hosts"};
        // The key is on record, in a folder everyone can write into.
        const fs::path folder = data.path() / "ssh";
        fs::create_directories(folder);
        const fs::path known_hosts = folder / "known_hosts";
        test_support::write_file(known_hosts, "[db.example]:2222 ssh-ed25519 " + std::string(kHostKey) + "\n");
        fs::permissions(folder, fs::perms::all);
        const auto key = vorlinth_ssh::PublicKey::from_openssh("ssh-ed25519", kHostKey);
        ASSERT_TRUE(key);
        const auto checked = vorlinth_ssh::check_server_key({.host = "db.example",
                                                             .port = 2222,
                                                             .known_hosts_path = known_hosts,
                                                             .policy = {},
                                                             .accept_new_key_once = {}},
                                                            *key);
        ASSERT_FALSE(checked) << "a key recorded in a file others can change was trusted";
        vorlinth_sessions::ConnectionFailure failure = vorlinth_sessions::connection_error_text(checked.error());
        const std::string told = look.sentence + fs::canonical(folder).string() + look.why;
        EXPECT_EQ(failure.user_text, told);

        testing::FrameWindow w{open_named_data_file(data.path() / "vault.json"), 1180};
        auto session = testing::open_session(vorlinth_domain::Uuid::new_v4());
        session.title = "db";
        session.subtitle = "deploy@db.example:2222";
        ToastSessionNotices(w.app->toasts(), w.app->session_registry.store_unreachable_told)
            .session_failed(session, failure);
        vorlinth_sessions::apply_session_failed(session, std::move(failure), false, false,
                                                vorlinth_sessions::TerminalSession::Clock::now());
        testing::set_sessions(*w.app, std::move(session));
        w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
        // The card is laid out to its content's height over a few frames:
        // drawn until it says why, in a bounded number.
        const auto labels = [&] { return ui_toolkit::testing::painted_labels(*w.platform().last_output(w.window())); };
        const auto says = [&] {
            return std::ranges::any_of(labels(),
                                       [&](const auto& label) { return label.text.find(told) != std::string::npos; });
        };
        for (int frame = 0; frame < 200 && !says(); ++frame)
            w.frame();
        EXPECT_TRUE(says()) << "the card says " << told;
        // Not the advice for a key the server changed: the file is the
        // user's to mend.
        const std::string server_advice(vorlinth_i18n::translate(
            look.language, "호스트 키를 확인할 수 없습니다. 서버 관리자에게 지문과 키 변경 여부를 확인하세요."));
        for (const auto& label : labels()) {
            EXPECT_EQ(label.text.find(server_advice), std::string::npos) << label.text;
            if (look.language != UiLanguage::En) {
                EXPECT_EQ(label.text.find("can be written"), std::string::npos) << "no untranslated reason";
            }
        }
        w.shoot(std::string("session-failure-untrusted-known-hosts-") + look.name);
    }
}

}  // namespace untrusted_known_hosts_failure_test
}  // namespace vorlinth_desktop
