// Connecting to a host as a person does on a real X server, against an sshd
// that checks passwords (a PAM set-up of the test's own), with a Secret
// Service of the test's own: a password that is not stored, or that the
// server refused, is asked for; a host key the user does not trust ends the
// session saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "desktop_test_support.hpp"
#include "program_on_x.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

using SshdGeometry = test_support::X11Probe::Geometry;
constexpr SshdGeometry kSshdPlace{0, 0, 1180, 760};
// A row of the connection card's lower margin: the card stands 16 above the
// terminal's foot at this window size, whatever its height.
constexpr int kCardFootRow = 703;
// The terminal's right edge, left of the session rail.
constexpr int kSshdTerminalRight = 800;
constexpr const char* kSshdPassword = "the right password";

std::size_t times_logged(const test_support::SshdServer& sshd, std::string_view text) {
    const std::string log = sshd.log();
    std::size_t count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The program on its own X server with one host of the sshd ("password"
// login), connected at start as the first-page variable asks.
class SshdOnX11 {
public:
    SshdOnX11() {
        sshd.emplace(pam.sshd_options());
        std::filesystem::create_directories(desktop.data_folder());
        auto service = vorlinth_vault_service::VaultService::open(desktop.data_file());
        const auto host =
            service.create_host_in_default_vault("web", "127.0.0.1", sshd->port(), sshd->user(), std::nullopt);
        EXPECT_TRUE(host) << (host ? "" : host.error().message());
        if (host) host_id = host->id;
        EXPECT_TRUE(
            service.set_host_authentication(host_id.hyphenated(), {vorlinth_domain::HostAuthentication::Password{}}));
    }

    // Records the server's key, so no question about it comes first.
    void trust_server() {
        test_support::write_file(desktop.data_folder() / "known_hosts",
                                 "[127.0.0.1]:" + std::to_string(sshd->port()) + " " + sshd->host_public_key());
    }

    // Starts the program; false (the test failed) when its window never shows.
    bool start() {
        desktop.start(R"({"lang": "ko", "theme": "light", "window": [1180, 760], "window_place": "0,0;1180,760;1"})",
                      {{"VORLINTH_OPEN", "host-term:monitoring"}});
        probe.emplace();
        x.emplace(desktop.server.display());
        EXPECT_TRUE(probe->ok() && x->ok());
        if (!probe->ok() || !x->ok()) return false;
        const bool shown = testing::wait_until([&] {
            const auto window = probe->find_window("VORLINTH - 안전한 원격 작업 공간");
            return window && probe->geometry(*window) == kSshdPlace && desktop.handed_off();
        });
        EXPECT_TRUE(shown) << desktop.log();
        return shown;
    }

    ui_toolkit::Image shot() { return x->capture(kSshdPlace); }

    // A modal dialog over the window: its dimmed backdrop darkens the
    // window's light title bar.
    bool dialog_open() {
        const auto image = shot();
        return image.width == kSshdPlace.width && image.pixel(600, 20).r < 200;
    }

    // The host key's question, wider than the password's: its face covers
    // the dimmed terminal left of where the password dialog begins.
    bool host_key_question_open() {
        const auto image = shot();
        return image.width == kSshdPlace.width && image.pixel(600, 20).r < 200 && image.pixel(340, 380).r > 200;
    }

    // The card over the terminal explains a failure: dark text on its light
    // face under its status line. The card stands at the terminal's foot
    // and is as tall as what it says, so its top is found from its foot.
    bool failure_explained() {
        const auto image = shot();
        if (image.width != kSshdPlace.width || image.pixel(640, kCardFootRow).r <= 200) return false;
        int top = kCardFootRow;
        while (top > 100 && image.pixel(640, top - 1).r > 200)
            --top;
        int dark = 0;
        for (int py = top + 50; py < std::min(top + 72, kCardFootRow); ++py)
            for (int px = 180; px < 520; ++px)
                dark += image.pixel(px, py).r < 100 ? 1 : 0;
        return dark >= 20;
    }

    // The password dialog's field shows the typed password's dots: dark
    // pixels right of the caret.
    bool password_shown() {
        const auto image = shot();
        if (image.width != kSshdPlace.width) return false;
        int dark = 0;
        for (int py = 378; py < 398; ++py)
            for (int px = 425; px < 740; ++px)
                dark += image.pixel(px, py).r < 100 ? 1 : 0;
        return dark >= 20;
    }

    // Types the password once the password dialog shows; false when it never
    // did.
    bool answer_password(const std::string& password, const std::string& name) {
        if (!testing::wait_until([&] { return dialog_open(); })) {
            testing::keep_screenshot(shot(), name + "-no-dialog");
            ADD_FAILURE() << "no password dialog\n" << desktop.log() << sshd->log();
            return false;
        }
        testing::keep_screenshot(shot(), name);
        // Enter once the dots show: "연결" takes Enter only while the field
        // holds something, as the frame before the Enter drew it.
        if (!x->type(password)) return false;
        if (!testing::wait_until([&] { return password_shown(); })) {
            testing::keep_screenshot(shot(), name + "-not-typed");
            ADD_FAILURE() << "the password never showed in the field";
            return false;
        }
        testing::keep_screenshot(shot(), name + "-typed");
        return x->type("\n");
    }

    // The shell of the session takes typed lines: a file it writes appears.
    bool shell_answers(const std::filesystem::path& file) {
        return x->click_until(400, 300, [&] {
            if (!x->type("\necho ok > " + file.string() + "\n")) return false;
            return testing::wait_until(
                [&] {
                    std::error_code ignored;
                    return std::filesystem::exists(file, ignored) && test_support::read_file(file) == "ok\n";
                },
                std::chrono::seconds(5));
        });
    }

    test_support::PamMatrix pam{"sshd", {{test_support::PamMatrix::current_user(), kSshdPassword}}};
    std::optional<test_support::SshdServer> sshd;
    testing::DesktopOnX desktop{"vorlinth-desktop-sshd-x11"};
    vorlinth_domain::Uuid host_id;
    std::optional<test_support::X11Probe> probe;
    std::optional<testing::XTestInput> x;
};

// A stored password the server refuses is asked for when the user
// reconnects, and a host without a stored password asks for it before it
// connects; both log in with what was typed.
TEST(SshdSessionOnX11, APasswordTheStoreLacksOrTheServerRefusedIsAskedFor) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    SshdOnX11 run;
    ASSERT_TRUE(run.pam.ok()) << run.pam.error();
    run.trust_server();
    vorlinth_secrets::OsSecretStore store;
    const auto account = vorlinth_secrets::host_password_account(run.host_id);
    ASSERT_TRUE(store.write_secret(account, "an old password"));
    ASSERT_TRUE(run.start());

    // The stored password is tried and refused: the card says so. The card
    // shows while connecting too, where Enter goes to the terminal: only its
    // failure's explanation says the refusal reached the window.
    ASSERT_TRUE(run.sshd->wait_for_log("Failed password", std::chrono::seconds(60))) << run.desktop.log();
    ASSERT_TRUE(testing::wait_until([&] { return run.failure_explained(); })) << "no card that says why";
    testing::keep_screenshot(run.shot(), "x11-sshd-password-refused");
    // "다시 연결" (Enter on the card) asks for the password instead of
    // sending the refused one again.
    ASSERT_TRUE(run.x->type("\n"));
    ASSERT_TRUE(run.answer_password(kSshdPassword, "x11-sshd-password-asked-again"));
    ASSERT_TRUE(run.sshd->wait_for_log("Accepted password", std::chrono::seconds(60)))
        << (run.dialog_open() ? "the password dialog is still open\n" : "the password dialog closed\n")
        << run.desktop.log() << run.sshd->log();
    EXPECT_EQ(times_logged(*run.sshd, "Failed password"), 1u) << "the refused password was not sent again";
    const auto out = run.desktop.home / "out";
    EXPECT_TRUE(run.shell_answers(out.string() + ".first")) << run.desktop.log();

    // Without a stored password, the next run asks before connecting.
    ASSERT_TRUE(store.delete_secret(account));
    ASSERT_TRUE(run.x->type("exit\n"));
    ASSERT_TRUE(testing::wait_until([&] {
        const auto image = run.shot();
        return image.width == kSshdPlace.width && image.pixel(590, kCardFootRow).r > 200;
    })) << "no card after the shell's end";
    const auto connections = times_logged(*run.sshd, "Connection from");
    ASSERT_TRUE(run.x->type("\n"));
    // Counted while the question shows: once it is answered the connection
    // may be logged at any moment.
    ASSERT_TRUE(testing::wait_until([&] { return run.dialog_open(); })) << "no password dialog";
    EXPECT_EQ(times_logged(*run.sshd, "Connection from"), connections) << "nothing connected before the answer";
    ASSERT_TRUE(run.answer_password(kSshdPassword, "x11-sshd-password-not-stored"));
    EXPECT_TRUE(testing::wait_until([&] { return times_logged(*run.sshd, "Accepted password") == 2; }))
        << run.desktop.log();
    EXPECT_TRUE(run.shell_answers(out.string() + ".second")) << run.desktop.log();
}

// Cancelling the question about an unknown host key ends the session with a
// line that says the key was not trusted (not "세션 종료"), and
// known_hosts stays as it was.
TEST(SshdSessionOnX11, CancellingTheHostKeyQuestionSaysTheKeyWasNotTrusted) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    SshdOnX11 run;
    ASSERT_TRUE(run.pam.ok()) << run.pam.error();
    ASSERT_TRUE(run.start());
    // No password is stored: it is asked for first, and the key's question
    // follows once the server is reached.
    ASSERT_TRUE(run.answer_password(kSshdPassword, "x11-sshd-password-before-host-key"));
    if (!testing::wait_until([&] { return run.host_key_question_open(); })) {
        testing::keep_screenshot(run.shot(), "x11-sshd-no-host-key-question");
        FAIL() << "no host key question\n" << run.desktop.log();
    }
    testing::keep_screenshot(run.shot(), "x11-sshd-host-key-question");
    ASSERT_TRUE(run.x->key(0xff1b));  // Escape
    // The closing line in dim grey on the terminal's first rows: the notice
    // is 47 cells wide, "[세션 종료 (0).]" 16, so the widest grey run
    // of a row tells them apart at any cell width from 7 to 13 pixels. Only
    // the terminal's columns count: the rail beside it has grey text too.
    int widest = 0;
    const bool said = testing::wait_until([&] {
        const auto image = run.shot();
        if (image.width != kSshdPlace.width || run.dialog_open()) return false;
        widest = 0;
        for (int py = 100; py < 180; ++py) {
            int left = -1;
            int right = -1;
            for (int px = 0; px < kSshdTerminalRight; ++px) {
                const auto p = image.pixel(px, py);
                if (p.r > 90 && p.r < 200 && std::abs(p.r - p.g) < 20 && std::abs(p.g - p.b) < 20) {
                    if (left < 0) left = px;
                    right = px;
                }
            }
            if (left >= 0) widest = std::max(widest, right - left);
        }
        return widest >= 300;
    });
    testing::keep_screenshot(run.shot(), "x11-sshd-host-key-not-trusted");
    EXPECT_TRUE(said) << "the widest grey run is " << widest << " pixels\n" << run.desktop.log();
    EXPECT_FALSE(std::filesystem::exists(run.desktop.data_folder() / "known_hosts"));
    EXPECT_EQ(times_logged(*run.sshd, "Accepted"), 0u);
}

}  // namespace
}  // namespace vorlinth_desktop
