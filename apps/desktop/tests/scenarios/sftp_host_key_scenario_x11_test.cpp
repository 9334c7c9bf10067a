// The SFTP page's first connection to a server whose key the program has
// never seen, in the built program through X input alone: picking the saved
// host asks about the server's key in the window a terminal asks in, and
// nothing is written to known_hosts while it waits. "취소" leaves the page
// unconnected on its host chooser with known_hosts untouched, and picking
// the host again asks again; "신뢰하고 연결" then records the key and the
// server's folder is listed. A key that differs from the one on record is
// the terminal's warning question, whose trust replaces the old key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "connection_steps.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace sftp_host_key_scenario_x11_test {

using sftp_steps::HeadlessSftpPage;
using sftp_steps::ink;

constexpr const char* kHostName = "files";

// The server's public key as the SSH library reads it, from its ".pub".
vorlinth_ssh::PublicKey sftp_host_key_of(const test_support::SshdServer& sshd) {
    const std::string line = sshd.host_public_key();
    const auto space = line.find(' ');
    const auto key = vorlinth_ssh::PublicKey::from_openssh(line.substr(0, space), line.substr(space + 1));
    EXPECT_TRUE(key) << line;
    return key ? *key : testing::ed25519_test_key('x');
}

std::string sftp_known_hosts_line(const test_support::SshdServer& sshd) {
    return vorlinth_ssh::known_hosts_lookup_name("127.0.0.1", sshd.port()) + " " + sshd.host_public_key() + "\n";
}

// Red on a danger button's face: its label and frame.
bool sftp_danger_face(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                                 static_cast<int>(r.max.y),
                                 [](ui_toolkit::Color c) { return c.r > c.g + 80 && c.r > c.b + 80; }) > 40;
}

// A program whose data file holds the host "files" on a test sshd serving
// a folder, logging in with the server's user key; known_hosts is what the
// test writes before the start.
class SftpHostKeyScenario {
public:
    explicit SftpHostKeyScenario(const char* name)
        : sshd(sftp_steps::serving(std::filesystem::canonical(served.path()))), scenario(name) {
        auto& run = scenario.run;
        std::filesystem::create_directories(run.data_folder());
        auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        const auto key = testing::sshd_user_key_authentication(sshd, service);
        const auto host =
            service.create_host_in_default_vault(kHostName, "127.0.0.1", sshd.port(), sshd.user(), std::nullopt);
        EXPECT_TRUE(host) << host.error().message();
        if (host) {
            host_id = host->id;
            EXPECT_TRUE(service.set_host_authentication(host->id.hyphenated(), key));
        }
        test_support::write_file(served.path() / "remote.txt", "served\n");
        std::filesystem::create_directories(mirror);
        run.ui_json_extra = R"(, "sftp_tab_visible": true)";
    }

    std::filesystem::path known_hosts() const { return scenario.run.data_folder() / "known_hosts"; }

    // Where the page's tab, title, host button and listed file lie, and
    // the question's buttons for the server's key (`replaces` set for a
    // changed key).
    bool find_places(const std::vector<std::string>& replaces) {
        const auto& data = scenario.run.data_file();
        sftp_tab = testing::headless_place([](testing::FrameWindow& w) { w.app->sftp_tab_visible = true; },
                                           [](const testing::FrameWindow& w) { return w.node("SFTP"); });
        {
            HeadlessSftpPage page(data, mirror);
            title = page.place([&] { return page.w.node(ui_toolkit::AccessRole::Label, "SFTP"); });
            host_button = page.place([&] { return page.w.button(kHostName); });
        }
        // The receiver outlives the frames, or the question counts as gone.
        std::optional<vorlinth_sessions::OneShotReceiver<bool>> kept;
        const auto asking = [&](testing::FrameWindow& w) {
            auto [reply, receiver] = vorlinth_sessions::oneshot<bool>();
            kept.emplace(std::move(receiver));
            w.app->sftp_tab_visible = true;
            w.app->current_tab = DesktopTab{DesktopTab::Sftp{}};
            w.app->refresh_vault_view();
            w.app->sftp.local_folder = mirror;
            w.app->sftp.link.host_id = host_id;
            w.app->sftp.host_key_prompt = vorlinth_sessions::sftp_events::HostKeyPrompt{
                .challenge = {.host = "127.0.0.1",
                              .port = sshd.port(),
                              .key = sftp_host_key_of(sshd),
                              .known_hosts = {},
                              .replaces = replaces},
                .reply = std::move(reply)};
        };
        const std::string trust_label = replaces.empty() ? "신뢰하고 연결" : "새 키를 신뢰하고 연결";
        trust = testing::headless_place(open_named_data_file(data), asking,
                                        [&](const testing::FrameWindow& w) { return w.button(trust_label); });
        cancel = testing::headless_place(open_named_data_file(data), asking,
                                         [](const testing::FrameWindow& w) { return w.button("취소"); });
        {
            // Trusted on the mirror's own known_hosts, so that it connects
            // and lists the server's folder.
            test_support::TempDir mirror_data("sftp-host-key-mirror");
            std::filesystem::copy_file(data, mirror_data.path() / "vault.json");
            test_support::write_file(mirror_data.path() / "known_hosts", sftp_known_hosts_line(sshd));
            HeadlessSftpPage page(mirror_data.path() / "vault.json", mirror);
            remote_row = page.connect(kHostName) ? page.row("remote.txt", false) : std::nullopt;
        }
        return sftp_tab && title && host_button && trust && cancel && remote_row;
    }

    // How many logins the server accepted so far (the mirror's among them).
    std::size_t logins() const { return testing::connection_steps::times_logged(sshd, "Accepted publickey"); }
    // Waits for a login after the first `before`.
    bool login_after(std::size_t before) const {
        return testing::wait_until([&] { return logins() > before; }, std::chrono::seconds(60));
    }

    // The question's trust button clicked until `asking` no longer holds:
    // the login that follows (after the first `before`) lists the server's
    // folder, and known_hosts holds the server's key alone.
    void trust_and_list(const std::function<bool(const ui_toolkit::Image&)>& asking, std::size_t before,
                        const std::string& shot) {
        ASSERT_TRUE(scenario.click_until(trust, [&](const ui_toolkit::Image& s) { return !asking(s); }))
            << scenario.log();
        ASSERT_TRUE(login_after(before)) << sshd.log() << "\n" << scenario.log();
        EXPECT_TRUE(scenario.run.wait_for_shot([&](const ui_toolkit::Image& s) { return ink(s, *remote_row) > 20; }))
            << "the server's folder is listed\n"
            << scenario.log();
        scenario.shoot(shot);
        EXPECT_EQ(test_support::read_file(known_hosts()), sftp_known_hosts_line(sshd));
    }

    // The page from its tab, its chooser's host drawn.
    bool open_page() {
        return scenario.click_until(sftp_tab, [&](const ui_toolkit::Image& shot) {
            return ink(shot, *title) > 20 && ink(shot, *host_button) > 20;
        });
    }

    // Picks the host in the chooser until `shows` holds of the window.
    bool pick_host_until(const std::function<bool(const ui_toolkit::Image&)>& shows) {
        return scenario.click_until(host_button, shows);
    }

    test_support::TempDir served{"vorlinth-sftp-host-key-served"};
    test_support::SshdServer sshd;
    testing::ScenarioOnX scenario;
    vorlinth_domain::Uuid host_id;
    std::filesystem::path mirror = scenario.run.home / "mirror";
    std::optional<ui_toolkit::Rect> sftp_tab, title, host_button, trust, cancel, remote_row;
};

TEST(SftpHostKeyScenarioOnX11, AnUnknownKeyIsAskedADeclineLeavesThePageUnconnectedAndTrustConnects) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(sftp_steps::kSftpServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpHostKeyScenario s("sftp-host-key");
    auto& scenario = s.scenario;
    auto& run = scenario.run;
    ASSERT_TRUE(s.find_places({}));
    std::error_code ignored;
    std::filesystem::remove(s.known_hosts(), ignored);
    const std::size_t logins_before = s.logins();

    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(s.open_page()) << "the SFTP tab opens its page\n" << scenario.log();
    const auto asked = [&](const ui_toolkit::Image& shot) {
        return testing::connection_steps::blue_face(shot, *s.trust);
    };
    const bool asked_first = s.pick_host_until(asked);
    scenario.shoot("host-key-asked");
    ASSERT_TRUE(asked_first) << "picking the host asks about the server's key\n" << scenario.log();
    EXPECT_FALSE(std::filesystem::exists(s.known_hosts(), ignored)) << "nothing is written before the key is trusted";
    EXPECT_EQ(s.logins(), logins_before);

    // Declined: the question goes, the chooser's host is back, and nothing
    // was recorded.
    ASSERT_TRUE(scenario.click_until(s.cancel, [&](const ui_toolkit::Image& shot) {
        return !asked(shot) && ink(shot, *s.host_button) > 20;
    })) << "\"취소\" leaves the page on its host chooser\n"
        << scenario.log();
    scenario.shoot("host-key-declined");
    EXPECT_FALSE(std::filesystem::exists(s.known_hosts(), ignored));
    EXPECT_EQ(s.logins(), logins_before);

    // Picked again, the host is asked about again, and trusted it connects.
    ASSERT_TRUE(s.pick_host_until(asked)) << "the host can be picked again\n" << scenario.log();
    s.trust_and_list(asked, logins_before, "host-key-trusted");
}

TEST(SftpHostKeyScenarioOnX11, AChangedKeyIsTheTerminalsWarningAndItsTrustReplacesTheOldKey) {
    if (!test_support::SshdServer::available() || !std::filesystem::exists(sftp_steps::kSftpServer))
        GTEST_SKIP() << "sshd or sftp-server missing";
    SftpHostKeyScenario s("sftp-host-key-changed");
    auto& scenario = s.scenario;
    auto& run = scenario.run;
    // The key on record is the server's old one.
    const std::string old_line = sftp_known_hosts_line(s.sshd);
    const std::string old_fingerprint = s.sshd.host_key_fingerprint();
    s.sshd.restart(true);
    ASSERT_NE(s.sshd.host_key_fingerprint(), old_fingerprint);
    test_support::write_file(s.known_hosts(), old_line);
    ASSERT_TRUE(s.find_places({old_fingerprint}));
    const std::size_t logins_before = s.logins();

    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(s.open_page()) << "the SFTP tab opens its page\n" << scenario.log();
    const auto warned = [&](const ui_toolkit::Image& shot) { return sftp_danger_face(shot, *s.trust); };
    const bool was_warned = s.pick_host_until(warned);
    scenario.shoot("changed-key-asked");
    ASSERT_TRUE(was_warned) << "a changed key is asked about with the warning\n" << scenario.log();
    EXPECT_EQ(test_support::read_file(s.known_hosts()), old_line) << "the old key stays while the question waits";

    s.trust_and_list(warned, logins_before, "changed-key-trusted");
}

}  // namespace sftp_host_key_scenario_x11_test
}  // namespace vorlinth_desktop
