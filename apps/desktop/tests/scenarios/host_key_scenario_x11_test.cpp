// A person's first connection to a server whose key the program has never
// seen, in the built program through X input alone: quick connect with a
// password brings the question about the server's key (whose fingerprint,
// as the program makes it, is the one ssh-keygen reads from the server's
// key file); nothing is written to known_hosts while the question waits;
// "신뢰하고 연결", clicked once its button shows where the settled dialog
// has it, logs in and known_hosts then holds the server's key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "connection_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/sshd.hpp"

namespace vorlinth_desktop {
namespace host_key_scenario_x11_test {

namespace steps = testing::connection_steps;
constexpr const char* kHostKeyPassword = "host key scenario password";

// The server's public key as the SSH library reads it, from its ".pub".
vorlinth_ssh::PublicKey host_key_of(const test_support::SshdServer& sshd) {
    const std::string line = sshd.host_public_key();
    const auto space = line.find(' ');
    const auto end = line.find(' ', space + 1);
    const auto key = vorlinth_ssh::PublicKey::from_openssh(line.substr(0, space),
                                                           line.substr(space + 1, end - space - 1));
    EXPECT_TRUE(key) << line;
    return key ? *key : testing::ed25519_test_key('x');
}

TEST(HostKeyScenarioOnX11, AnUnknownKeyIsAskedShownAsSshKeygenReadsItAndWrittenOnlyOnceTrusted) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::PamMatrix pam("sshd", {{test_support::PamMatrix::current_user(), kHostKeyPassword}});
    ASSERT_TRUE(pam.ok()) << pam.error();
    test_support::SshdServer sshd(pam.sshd_options());
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());
    const auto key = host_key_of(sshd);
    // The fingerprint the question is expected to show is ssh-keygen's.
    ASSERT_EQ(vorlinth_ssh::host_key_fingerprint(
                  {.host = "127.0.0.1", .port = sshd.port(), .key = key, .known_hosts = {}, .replaces = {}}),
              sshd.host_key_fingerprint());

    testing::ScenarioOnX scenario("host-key");
    auto& run = scenario.run;
    const auto known_hosts = run.data_folder() / "known_hosts";
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(steps::quick_connect(scenario, target, kHostKeyPassword));

    const auto asked = steps::host_key_places("127.0.0.1", "127.0.0.1", sshd.port(), key);
    ASSERT_TRUE(asked.trust);
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return steps::blue_face(shot, *asked.trust); }))
        << "the host-key question shows\n"
        << scenario.log();
    scenario.shoot("host-key-asked");
    // The program draws its text through another rasteriser than this
    // process's headless window, so the fingerprint's pixels are not
    // compared; the shot is kept beside the fingerprint for people to read.
    test_support::write_file(scenario.shots() / "expected-fingerprint.txt", sshd.host_key_fingerprint() + "\n");
    std::error_code ignored;
    EXPECT_FALSE(std::filesystem::exists(known_hosts, ignored)) << "nothing is written before the key is trusted";
    EXPECT_EQ(sshd.log().find("Accepted"), std::string::npos);

    // The question goes once its button took the click.
    ASSERT_TRUE(scenario.click_until(asked.trust, [&](const ui_toolkit::Image& s) {
        return !steps::blue_face(s, *asked.trust);
    })) << scenario.log();
    ASSERT_TRUE(sshd.wait_for_log("Accepted password for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << "\n"
        << scenario.log();
    EXPECT_TRUE(run.wait_for_shot(steps::terminal_text_shown))
        << "the shell's prompt shows";
    scenario.shoot("trusted-prompt");
    ASSERT_TRUE(std::filesystem::exists(known_hosts, ignored));
    const std::string recorded = test_support::read_file(known_hosts);
    const std::string line = sshd.host_public_key();
    const auto space = line.find(' ');
    const std::string base64 = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    EXPECT_NE(recorded.find("[127.0.0.1]:" + std::to_string(sshd.port())), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(base64), std::string::npos) << recorded;
}

}  // namespace host_key_scenario_x11_test
}  // namespace vorlinth_desktop
