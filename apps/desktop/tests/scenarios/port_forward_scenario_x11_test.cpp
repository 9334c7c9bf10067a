// A local port forward made on the library's port-forwarding page, in the
// built program through X input alone: "포트 포워딩", "새 규칙", a name,
// a free loopback port bound and an echo server's port as the target,
// "SSH 세션과 함께 시작", "규칙 저장". A rule runs with its host's session:
// the host's "연결" in its drawer logs in by key, and bytes sent to the
// local port come back from the echo server through the test sshd (whose
// log names the echo server's port as the channel's target). "연결 끊기" in
// the drawer, confirmed, ends the session and with it the forward: the
// local port then refuses connections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "connection_steps.hpp"
#include "host_editor_steps.hpp"
#include "port_forward_steps.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "sshd_logins.hpp"
#include "test_support/ports.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace port_forward_scenario_x11_test {

namespace steps = host_editor_steps;
namespace forward = port_forward_steps;
using ui_toolkit::AccessRole;

constexpr const char* kHostLabel = "tunnel host";
constexpr const char* kRuleName = "echo tunnel";
// The vault's sidebar lies left of this.
constexpr float kSidebarRight = 200;

// The sidebar's entry of a vault page.
std::optional<ui_toolkit::Rect> sidebar_entry(steps::HeadlessMirror& mirror, std::string_view page) {
    return mirror.place([&]() -> const ui_toolkit::AccessNode* {
        for (const auto& n : mirror.w.last_output().access)
            if (n.role == AccessRole::ListItem && n.label == page && n.rect.max.x <= kSidebarRight) return &n;
        return nullptr;
    });
}

// The new rule's dialog from the page's "새 규칙" to "규칙 저장", in the
// program and its mirror; false (the test failed) at the first step whose
// effect never showed.
bool add_forward_rule(testing::ScenarioOnX& scenario, steps::HeadlessMirror& mirror, std::uint16_t bind_port,
                      std::uint16_t target_port) {
    const auto page = sidebar_entry(mirror, "포트 포워딩");
    mirror.click(page);
    const auto new_rule = mirror.button("새 규칙");
    if (!new_rule || !sftp_steps::click_changing(scenario, page, *new_rule)) {
        ADD_FAILURE() << "\"포트 포워딩\" shows its page\n" << scenario.log();
        return false;
    }
    mirror.click(new_rule);
    const auto save = mirror.button("규칙 저장");
    if (!scenario.click_until(new_rule, [&](const auto& shot) { return steps::blue_at(shot, save); })) {
        ADD_FAILURE() << "\"새 규칙\" opens the rule's dialog\n" << scenario.log();
        return false;
    }
    struct Typed {
        const char* field;
        std::string text;
    };
    for (const Typed& t : {Typed{"이름", kRuleName}, Typed{"바인드 포트", std::to_string(bind_port)},
                           Typed{"대상 포트", std::to_string(target_port)}})
        if (!steps::type_in_both(scenario, mirror, t.field, t.text)) return false;
    const auto with_session = mirror.node(AccessRole::CheckBox, "SSH 세션과 함께 시작");
    if (!with_session || !sftp_steps::click_changing(scenario, with_session, *with_session)) {
        ADD_FAILURE() << "the rule is set to start with its host's session\n" << scenario.log();
        return false;
    }
    mirror.click(with_session);
    scenario.shoot("rule-typed");
    mirror.click(save);
    EXPECT_FALSE(mirror.w.app->editors.forward.open) << "the mirror's rule is saved";
    if (!scenario.click_until(save, [&](const auto& shot) { return !steps::blue_at(shot, save); })) {
        ADD_FAILURE() << "\"규칙 저장\" saves and closes the dialog\n" << scenario.log();
        return false;
    }
    return true;
}

TEST(PortForwardScenarioOnX11, ALocalRuleMadeOnItsPageCarriesBytesWhileItsHostsSessionRunsAndClosesWithIt) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    vorlinth_ssh::testing::EchoServer echo;
    const std::uint16_t local_port = test_support::free_loopback_port();

    testing::ScenarioOnX scenario("port-forward");
    auto& run = scenario.run;
    // The host and its key login are there already (making a host is a
    // scenario of its own), and so is the server's key.
    testing::connection_steps::trust_server_key(run, sshd);
    {
        auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        const auto host =
            service.create_host_in_default_vault(kHostLabel, "127.0.0.1", sshd.port(), sshd.user(), std::nullopt);
        ASSERT_TRUE(host);
        ASSERT_TRUE(service.set_host_authentication(host->id.hyphenated(),
                                                    testing::sshd_user_key_authentication(sshd, service)));
    }
    test_support::TempDir mirror_data{"port-forward-mirror"};
    std::filesystem::copy_file(run.data_file(), mirror_data.path() / "vault.json");
    steps::HeadlessMirror mirror(mirror_data.path() / "vault.json");
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    ASSERT_TRUE(add_forward_rule(scenario, mirror, local_port, echo.port()));
    scenario.shoot("rule-saved");
    const auto rules = vorlinth_vault_service::VaultService::open(run.data_file()).forward_rules_for_host(std::nullopt);
    ASSERT_TRUE(rules && rules->size() == 1) << (rules ? std::to_string(rules->size()) : rules.error().message());
    const auto& rule = rules->front();
    EXPECT_EQ(rule.name, kRuleName);
    EXPECT_EQ(rule.kind, vorlinth_domain::ForwardRuleKind::Local);
    EXPECT_EQ(rule.bind_host, "127.0.0.1");
    EXPECT_EQ(rule.bind_port, local_port);
    EXPECT_EQ(rule.target_port, echo.port());
    EXPECT_TRUE(rule.auto_start);
    EXPECT_FALSE(forward::port_open(local_port)) << "nothing listens before the host's session";

    // The host's session, from the hosts page.
    const auto hosts_page = sidebar_entry(mirror, "호스트");
    mirror.click(hosts_page);
    const auto card = mirror.place([&]() -> const ui_toolkit::AccessNode* {
        for (const auto& n : mirror.w.last_output().access)
            if (n.label.starts_with(kHostLabel) && n.rect.min.x > kSidebarRight) return &n;
        return nullptr;
    });
    ASSERT_TRUE(card && sftp_steps::click_changing(scenario, hosts_page, *card)) << scenario.log();
    ASSERT_TRUE(steps::connect_from_drawer(scenario, mirror, kHostLabel));
    ASSERT_TRUE(sshd.wait_for_log("Accepted publickey for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << "\n"
        << scenario.log();
    ASSERT_TRUE(run.wait_for_shot(testing::connection_steps::terminal_text_shown)) << "the shell's prompt shows\n"
        << scenario.log();
    // The rule starts before the terminal opens: its port listens by now.
    ASSERT_TRUE(forward::port_open(local_port)) << scenario.log();
    const std::string bytes = sftp_steps::binary_bytes(256 * 1024, 5);
    const std::string back = forward::round_trip(local_port, bytes);
    EXPECT_EQ(back.size(), bytes.size());
    EXPECT_TRUE(back == bytes) << "the echo comes back byte for byte";
    EXPECT_TRUE(sshd.wait_for_log("target 127.0.0.1 port " + std::to_string(echo.port()), std::chrono::seconds(10)))
        << "the bytes went through the server\n"
        << sshd.log();
    scenario.shoot("forward-running");

    // Back on the hosts page the session is listed in the host's drawer;
    // "연결 끊기" ends it, and the forward with it.
    const auto vault_tab = mirror.node(AccessRole::ListItem, "볼트");
    {
        auto session = testing::open_session(mirror.w.app->selected_host);
        session.title = kHostLabel;
        session.status = vorlinth_sessions::SessionState::Connected;
        mirror.w.app->session_registry.sessions.push_back(std::move(session));
    }
    const auto disconnect = mirror.button("연결 끊기");
    ASSERT_TRUE(disconnect && scenario.click_until(vault_tab, [](const auto& shot) {
        return shot.pixel(500, 400).r > 200;
    })) << "the vault's tab shows the hosts page\n"
        << scenario.log();
    scenario.shoot("session-in-drawer");
    // The drawer's "연결 끊기" asks first; the question's own one ends it.
    mirror.click(disconnect);
    // The question draws last: its "연결 끊기" is the last of the name.
    const auto confirm = mirror.place([&]() -> const ui_toolkit::AccessNode* {
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : mirror.w.last_output().access)
            if (n.role == AccessRole::Button && n.label == "연결 끊기") last = &n;
        return last && last->rect.min != disconnect->min ? last : nullptr;
    });
    ASSERT_TRUE(confirm && sftp_steps::click_changing(scenario, disconnect, *confirm)) << scenario.log();
    scenario.shoot("disconnect-asked");
    ASSERT_TRUE(sftp_steps::click_changing(scenario, confirm, *confirm)) << scenario.log();
    EXPECT_TRUE(testing::wait_until([&] { return !forward::port_open(local_port); }, std::chrono::seconds(30)))
        << "the local port closes with the session\n"
        << scenario.log();
    scenario.shoot("disconnected");
    EXPECT_TRUE(forward::round_trip(local_port, "after").empty());
}

}  // namespace port_forward_scenario_x11_test
}  // namespace vorlinth_desktop
