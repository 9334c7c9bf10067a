// A jump chain that fails at its second hop, in the built program through X
// input alone, against one test sshd that plays all three hops: "알파-서버"
// (its password asked), "jump2-wrongkey" (a key the server refuses) and
// "chain-dest". The password prompt names the host that asks and its place
// in the chain; the terminal's card names the hop that failed and its place,
// not only what to check; and the SFTP page, opened on the same chain, is
// left unconnected (the host chooser back) instead of showing the
// destination as connected. And a chain whose three keys are all unknown,
// each hop on a loopback address of its own: each question names the host
// whose key it asks about, a jump host by its name and place, the
// destination by the session's title.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "connection_steps.hpp"
#include "failure_card_look.hpp"
#include "generated_key_steps.hpp"
#include "host_editor_steps.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "sshd_logins.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace chain_failure_scenario_x11_test {

namespace steps = host_editor_steps;
namespace connection = testing::connection_steps;
using ui_toolkit::AccessRole;

constexpr const char* kAlphaPassword = "the chain's first password";
constexpr const char* kAlpha = "알파-서버";
constexpr const char* kWrongKeyHop = "jump2-wrongkey";
constexpr const char* kDestination = "chain-dest";

// The painted text of the mirror's last frame that is exactly `text`.
std::optional<ui_toolkit::Rect> painted(steps::HeadlessMirror& mirror, std::string_view text) {
    for (const auto& label : ui_toolkit::testing::painted_labels(mirror.w.last_output()))
        if (label.text == text) return label.rect;
    return std::nullopt;
}

// Ink (the dialog's dark or grey text on its light face) in `r`.
int dialog_ink(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                                 static_cast<int>(r.max.y), [](ui_toolkit::Color c) { return c.r + c.g + c.b < 450; });
}

// The chain in the data file: "알파-서버", "jump2-wrongkey" and "chain-dest"
// (through the other two, in that order) on the test sshd, each at its
// address and logging in as its `logins` entry says. False when a record
// was refused.
bool make_chain(vorlinth_vault_service::VaultService& service, const test_support::SshdServer& sshd,
                const std::array<std::string, 3>& addresses,
                const std::array<vorlinth_domain::HostAuthentication, 3>& logins) {
    const char* names[] = {kAlpha, kWrongKeyHop, kDestination};
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto host =
            service.create_host_in_default_vault(names[i], addresses[i], sshd.port(), sshd.user(), std::nullopt);
        if (!host || !service.set_host_authentication(host->id.hyphenated(), logins[i])) return false;
        ids.push_back(host->id.hyphenated());
    }
    return service.set_host_jump_chain(ids[2], {ids[0], ids[1]}).has_value();
}

// The mirror's frames until `done`, bounded.
bool mirror_until(steps::HeadlessMirror& mirror, const std::function<bool()>& done) {
    return testing::wait_until(
        [&] {
            mirror.w.frame();
            return done();
        },
        std::chrono::seconds(60));
}

TEST(ChainFailureScenarioOnX11, TheFailedHopIsNamedOnTheCardAndSftpIsLeftUnconnected) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::PamMatrix pam{"sshd", {{test_support::PamMatrix::current_user(), kAlphaPassword}}};
    ASSERT_TRUE(pam.ok()) << pam.error();
    test_support::SshdServer sshd(pam.sshd_options());
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());

    testing::ScenarioOnX scenario("chain-failure");
    auto& run = scenario.run;
    // One server, so one known key for every hop.
    testing::connection_steps::trust_server_key(run, sshd);
    {
        const auto wrong_key = run.home / "wrong_key";
        const auto made = test_support::run_process(
            {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "not authorized", "-f", wrong_key.string()});
        ASSERT_EQ(made.exit_code, 0) << made.err;
        auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        ASSERT_TRUE(make_chain(service, sshd, {"127.0.0.1", "127.0.0.1", "127.0.0.1"},
                               {vorlinth_domain::HostAuthentication{vorlinth_domain::HostAuthentication::AskPassword{}},
                                testing::key_file_authentication(wrong_key, "refused key", service),
                                testing::sshd_user_key_authentication(sshd, service)}));
    }
    run.ui_json_extra = R"(, "sftp_tab_visible": true)";
    test_support::TempDir mirror_data{"chain-failure-mirror"};
    std::filesystem::copy_file(run.data_file(), mirror_data.path() / "vault.json");
    std::filesystem::copy_file(run.data_folder() / "known_hosts", mirror_data.path() / "known_hosts");
    steps::HeadlessMirror mirror(mirror_data.path() / "vault.json");
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();

    // The destination's session from its drawer: the first hop asks for
    // its password before anything connects.
    ASSERT_TRUE(steps::connect_from_drawer(scenario, mirror, kDestination));
    const std::string asked = std::string(kAlpha) + "(경로의 1번째)";
    std::optional<ui_toolkit::Rect> asking, field;
    {
        // The mirror takes the same "연결" and meets the same prompt.
        mirror.click(mirror.button("연결", 600));
        ASSERT_TRUE(mirror_until(mirror, [&] { return (asking = painted(mirror, asked)).has_value(); }))
            << "the prompt names the first hop and its place: " << sftp_steps::described(mirror.w);
        ASSERT_TRUE(painted(mirror, target)) << "its account and address stay the subtitle";
        field = mirror.field("비밀번호 (저장 안 함)");
    }
    ASSERT_TRUE(field);
    // The program's prompt is laid out as the mirror's: its field where the
    // mirror has it (below the naming line) and text where that line is.
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return steps::field_focused(shot, *field) && dialog_ink(shot, *asking) > 40;
    })) << "the program's prompt names the hop as the mirror's does\n"
        << scenario.log();
    scenario.shoot("first-hop-asks");
    ASSERT_TRUE(run.x->type(kAlphaPassword));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return testing::password_dots_shown(shot, *field);
    })) << "the password shows as dots";
    ASSERT_TRUE(run.x->type("\n"));
    ASSERT_TRUE(sshd.wait_for_log("Accepted password for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << scenario.log();

    // The card names the hop that failed and its place in the chain, then
    // what to check there.
    const std::string line = std::string(kWrongKeyHop) +
                             "에 연결하지 못했습니다(경로의 2번째): 인증에 실패했습니다. 사용자 이름과 "
                             "비밀번호·키 설정을 확인하세요.";
    std::size_t mirror_rows = 0;
    {
        mirror.w.type(kAlphaPassword);
        mirror.w.press(ui_toolkit::Key::Enter);
        ASSERT_TRUE(mirror_until(mirror, [&] { return mirror.w.node(AccessRole::Label, line) != nullptr; }))
            << "the mirror's card names the failed hop: " << sftp_steps::described(mirror.w);
        mirror.settle();
        const auto look = testing::failure_card_look(mirror.w.presented());
        ASSERT_TRUE(look);
        mirror_rows = look->bands.size();
    }
    EXPECT_GE(mirror_rows, 4u) << "the status row, the line's two rows and \"자세히 보기\"";
    std::optional<testing::FailureCardLook> look;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        const bool failed =
            connection::failure_card_button(shot).has_value() && !connection::session_dialog_shown(shot);
        look = failed ? testing::failure_card_look(shot) : std::nullopt;
        return look && look->bands.size() == mirror_rows;
    })) << "the program's card has the mirror's rows\n"
        << scenario.log();
    scenario.shoot("card-names-the-hop");

    // The SFTP page on the same chain: the first hop asks again, the second
    // refuses, and the page is left as before, its host chooser showing.
    // The tab bar holds the session's tab too, as the mirror's does.
    mirror.w.app->sftp_tab_visible = true;
    const auto sftp_tab = mirror.place([&] { return mirror.w.node("SFTP"); });
    std::optional<ui_toolkit::Rect> chooser[3];
    std::optional<ui_toolkit::Rect> sftp_field;
    const auto local = run.home / "sftp-mirror";
    std::filesystem::create_directories(local);
    {
        sftp_steps::HeadlessSftpPage page(mirror_data.path() / "vault.json", local);
        chooser[0] = page.place([&] { return page.w.button(kAlpha); });
        chooser[1] = page.place([&] { return page.w.button(kWrongKeyHop); });
        chooser[2] = page.place([&] { return page.w.button(kDestination); });
        ASSERT_TRUE(page.connect(kDestination));
        sftp_field = page.place([&] { return page.w.node(AccessRole::TextField, "비밀번호 (저장 안 함)"); });
    }
    ASSERT_TRUE(sftp_tab && chooser[0] && chooser[1] && chooser[2] && sftp_field);
    const auto chooser_shown = [&](const ui_toolkit::Image& shot) {
        return std::ranges::all_of(chooser, [&](const auto& host) { return sftp_steps::ink(shot, *host) > 20; });
    };
    ASSERT_TRUE(scenario.click_until(sftp_tab, chooser_shown)) << "the SFTP tab shows its host chooser\n"
                                                               << scenario.log();
    const auto logins = connection::times_logged(sshd, "Accepted password for ");
    ASSERT_TRUE(scenario.click_until(
        chooser[2], [&](const ui_toolkit::Image& shot) { return steps::field_focused(shot, *sftp_field); }))
        << "the chosen chain's first hop asks for its password\n"
        << scenario.log();
    scenario.shoot("sftp-first-hop-asks");
    ASSERT_TRUE(run.x->type(kAlphaPassword));
    ASSERT_TRUE(run.wait_for_shot(
        [&](const ui_toolkit::Image& shot) { return testing::password_dots_shown(shot, *sftp_field); }));
    ASSERT_TRUE(run.x->type("\n"));
    ASSERT_TRUE(testing::wait_until([&] { return connection::times_logged(sshd, "Accepted password for ") > logins; },
                                    std::chrono::seconds(60)))
        << sshd.log() << scenario.log();
    EXPECT_TRUE(run.wait_for_shot(chooser_shown)) << "the failed connection leaves the page unconnected\n"
                                                  << scenario.log();
    scenario.shoot("sftp-unconnected");
}

// Ink of the name's row right of where the session's own title ends: a
// longer name (a hop's, with its place) reaches there, the title does not.
int ink_past(const ui_toolkit::Image& shot, const ui_toolkit::Rect& name, const ui_toolkit::Rect& title) {
    return dialog_ink(shot, {{title.max.x + 4, name.min.y}, {name.max.x + 2, name.max.y}});
}

TEST(ChainFailureScenarioOnX11, EachKeyQuestionOfAChainNamesTheHostWhoseKeyItIs) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    // One server on three addresses, so each hop has a key record of its
    // own and is asked about in turn.
    test_support::SshdOptions options;
    options.extra_config = {"ListenAddress 127.0.0.2", "ListenAddress 127.0.0.3"};
    test_support::SshdServer sshd(options);
    const auto key = generated_key_steps::sshd_host_key(sshd);
    ASSERT_TRUE(key) << sshd.host_public_key();

    testing::ScenarioOnX scenario("chain-host-keys");
    auto& run = scenario.run;
    {
        auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        const auto login = testing::sshd_user_key_authentication(sshd, service);
        ASSERT_TRUE(make_chain(service, sshd, {"127.0.0.1", "127.0.0.2", "127.0.0.3"}, {login, login, login}));
    }
    test_support::TempDir mirror_data{"chain-host-keys-mirror"};
    std::filesystem::copy_file(run.data_file(), mirror_data.path() / "vault.json");
    steps::HeadlessMirror mirror(mirror_data.path() / "vault.json");
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(steps::connect_from_drawer(scenario, mirror, kDestination));

    // Where the window has the destination's name, beside which a longer
    // name shows past its end.
    const auto title = connection::host_key_places(kDestination, "127.0.0.3", sshd.port(), *key).name;
    ASSERT_TRUE(title);
    struct Question {
        std::string address;
        std::optional<connection::HostKeyHop> hop;
        std::string step;
    };
    const Question questions[] = {{"127.0.0.1", connection::HostKeyHop{kAlpha, 1}, "first-hop-key"},
                                  {"127.0.0.2", connection::HostKeyHop{kWrongKeyHop, 2}, "second-hop-key"},
                                  {"127.0.0.3", std::nullopt, "destination-key"}};
    const auto known_hosts = run.data_folder() / "known_hosts";
    for (const Question& q : questions) {
        SCOPED_TRACE(q.address);
        const auto asked = connection::host_key_places(kDestination, q.address, sshd.port(), *key, q.hop);
        ASSERT_TRUE(asked.trust && asked.name);
        const auto named = [&](const ui_toolkit::Image& shot) {
            if (!connection::blue_face(shot, *asked.trust)) return false;
            // A hop's name runs past the title's end; the destination's
            // question shows the title alone.
            return q.hop ? ink_past(shot, *asked.name, *title) > 40 : dialog_ink(shot, *title) > 40;
        };
        ASSERT_TRUE(run.wait_for_shot(named)) << "the question names the host whose key it is\n" << scenario.log();
        scenario.shoot(q.step);
        if (!q.hop) {
            const auto longer = connection::host_key_places(kDestination, q.address, sshd.port(), *key,
                                                            connection::HostKeyHop{kDestination, 3})
                                    .name;
            ASSERT_TRUE(longer);
            EXPECT_LT(ink_past(run.shot(), *longer, *title), 10) << "the destination's question names no hop";
        }
        const std::string record = "[" + q.address + "]:" + std::to_string(sshd.port());
        ASSERT_TRUE(scenario.click_until(asked.trust,
                                         [&](const ui_toolkit::Image&) {
                                             std::error_code ignored;
                                             return std::filesystem::exists(known_hosts, ignored) &&
                                                    test_support::read_file(known_hosts).find(record) !=
                                                        std::string::npos;
                                         }))
            << "\"신뢰하고 연결\" records the key of " << record << "\n"
            << scenario.log();
    }
    EXPECT_TRUE(run.wait_for_shot(connection::terminal_text_shown)) << "the chain logs in\n" << scenario.log();
    scenario.shoot("connected");
}

}  // namespace chain_failure_scenario_x11_test
}  // namespace vorlinth_desktop
