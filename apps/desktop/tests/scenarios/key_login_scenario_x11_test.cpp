// A host made in the host editor that logs in with a key file, in the built
// program through X input alone: "새 호스트", the address, port, label and
// user typed, "SSH 키" with the key file's path typed through the picker's
// "직접 입력", "저장"; the host's "연결" in its drawer, the unknown server
// key trusted, and the test sshd logs the key in ("Accepted publickey")
// without a password asked. The key file is registered where it lies: no
// file the program keeps holds its private half. A key with a passphrase
// takes it in the editor to be read, is asked for it again at the
// connection (it was not kept), and the passphrase is nowhere afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "connection_steps.hpp"
#include "generated_key_steps.hpp"
#include "host_editor_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace key_login_scenario_x11_test {

namespace steps = host_editor_steps;
namespace connection = testing::connection_steps;
using ui_toolkit::AccessRole;

struct KeyHost {
    std::string label;
    std::uint16_t port = 0;
    std::string user;
    std::filesystem::path key;
    std::string passphrase;  // typed in the editor when not empty
};

// The host editor from the hosts screen's "새 호스트" to "저장", in the
// program and its mirror step by step; false (the test failed) at the
// first step whose effect never showed.
bool add_host_with_key(testing::ScenarioOnX& scenario, steps::HeadlessMirror& mirror, const KeyHost& host) {
    if (!steps::open_new_host(scenario, mirror)) return false;
    if (!steps::type_in_both(scenario, mirror, "IP 또는 호스트 이름", "127.0.0.1")) return false;
    // The port's field holds "22": its text is replaced.
    if (!steps::type_into_field(scenario, mirror.field("포트"), std::to_string(host.port), true)) return false;
    mirror.w.app->host_editor.form.port = std::to_string(host.port);
    if (!steps::type_in_both(scenario, mirror, "표시 이름", host.label)) return false;
    scenario.shoot("editor-general");

    // The login tab: the dialog changes its height, so its rows move.
    const auto login_tab = mirror.button("인증 정보");
    mirror.click(login_tab);
    const auto user = mirror.field("사용자 이름");
    if (!user || !sftp_steps::click_changing(scenario, login_tab, *user)) {
        ADD_FAILURE() << "\"인증 정보\" shows the login tab\n" << scenario.log();
        return false;
    }
    if (!steps::type_in_both(scenario, mirror, "사용자 이름", host.user)) return false;
    // The picker's "직접 입력", for a path of the user's own.
    const auto own_path = generated_key_steps::key_picker_entry(scenario, mirror, "직접 입력");
    if (!own_path) return false;
    mirror.click(own_path);
    const auto key_field = mirror.field("개인 키 파일");
    if (!key_field || !sftp_steps::click_changing(scenario, own_path, *key_field)) {
        ADD_FAILURE() << "\"직접 입력\" shows the key path's field\n" << scenario.log();
        return false;
    }
    if (!steps::type_in_both(scenario, mirror, "개인 키 파일", host.key.string())) return false;
    if (!host.passphrase.empty() && !steps::type_in_both(scenario, mirror, "키 암호문 (저장 안 함)", host.passphrase))
        return false;
    scenario.shoot("editor-login");

    // "저장" reads the key file off the frame, its buttons resting (no
    // longer blue) meanwhile: the save is seen in the data file.
    const auto save = mirror.button("저장");
    mirror.click(save);
    EXPECT_TRUE(testing::wait_until([&] {
        mirror.w.frame();
        return !mirror.w.app->host_editor_open;
    })) << "the mirror's editor saved";
    mirror.settle();
    // The host is created before its login is written.
    const auto host_stored = [&](const auto&) {
        const auto hosts = vorlinth_vault_service::VaultService::open(scenario.run.data_file()).search_hosts(std::nullopt);
        return hosts && !hosts->empty() &&
               hosts->front().authentication.is<vorlinth_domain::HostAuthentication::StoredIdentity>();
    };
    if (!scenario.click_until(save, host_stored)) {
        ADD_FAILURE() << "\"저장\" saves and closes the editor\n" << scenario.log();
        return false;
    }
    return true;
}

// The unknown server key trusted once its question shows.
// Where the question about the server's unknown key shows "trust".
std::optional<ui_toolkit::Rect> trust_place(const test_support::SshdServer& sshd, const std::string& label) {
    const auto key = generated_key_steps::sshd_host_key(sshd);
    EXPECT_TRUE(key) << sshd.host_public_key();
    if (!key) return std::nullopt;
    return connection::host_key_places(label, "127.0.0.1", sshd.port(), *key).trust;
}

bool trust_server(testing::ScenarioOnX& scenario, const test_support::SshdServer& sshd, const std::string& label) {
    const auto trust = trust_place(sshd, label);
    if (!trust || !scenario.run.wait_for_shot([&](const auto& shot) { return steps::blue_at(shot, trust); })) {
        scenario.shoot("no-host-key-question");
        ADD_FAILURE() << "the unknown server key is asked\n" << scenario.log();
        return false;
    }
    scenario.shoot("host-key-asked");
    return scenario.click_until(trust, [&](const auto& shot) { return !steps::blue_at(shot, trust); });
}

// The stored identity of the saved host: the user's own key file, named
// where it lies, with its public half only.
void expect_key_registered_in_place(const testing::DesktopOnXRun& run, const steps::AuthorizedKey& key,
                                    bool encrypted) {
    auto service = vorlinth_vault_service::VaultService::open(run.data_file());
    const auto hosts = service.search_hosts(std::nullopt);
    const auto identities = service.list_identities();
    ASSERT_TRUE(hosts && identities);
    ASSERT_EQ(hosts->size(), 1u);
    ASSERT_EQ(identities->size(), 1u);
    const auto& identity = identities->front();
    const auto* stored = hosts->front().authentication.get_if<vorlinth_domain::HostAuthentication::StoredIdentity>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->identity_id, identity.id);
    const auto* file = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&identity.kind.value);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, key.file.string());
    ASSERT_TRUE(identity.key);
    const auto space = key.public_line.find(' ');
    const std::string base64 = key.public_line.substr(space + 1, key.public_line.find(' ', space + 1) - space - 1);
    EXPECT_TRUE(identity.key->public_key.starts_with("ssh-ed25519 " + base64)) << identity.key->public_key;
    EXPECT_EQ(identity.key->encrypted, encrypted);
    EXPECT_FALSE(identity.key->managed) << "the user's own file is not copied";
    std::error_code ignored;
    EXPECT_FALSE(std::filesystem::exists(run.data_folder() / "keys", ignored)) << "no managed copy is made";
}

struct Case {
    const char* name;
    std::string passphrase;
};

void run_key_login(const Case& c) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    test_support::TempDir keys{"key-login-keys"};
    const auto key = steps::authorize_new_key(sshd, keys.path(), c.passphrase);
    const KeyHost host{.label = "keyed", .port = sshd.port(), .user = sshd.user(), .key = key.file,
                       .passphrase = c.passphrase};

    testing::ScenarioOnX scenario(c.name);
    auto& run = scenario.run;
    test_support::TempDir mirror_data{"key-login-mirror"};
    steps::HeadlessMirror mirror(mirror_data.path() / "vault.json");
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    scenario.shoot("started");

    ASSERT_TRUE(add_host_with_key(scenario, mirror, host));
    {
        SCOPED_TRACE("the saved host");
        expect_key_registered_in_place(run, key, !c.passphrase.empty());
    }
    ASSERT_TRUE(steps::connect_from_drawer(scenario, mirror, host.label));
    if (!c.passphrase.empty()) {
        // The passphrase was used to read the key and not kept: the
        // connection asks for it before it connects.
        const auto field = steps::passphrase_prompt_field(
            host.label, host.user + "@127.0.0.1:" + std::to_string(host.port));
        ASSERT_TRUE(field);
        ASSERT_TRUE(run.wait_for_shot([&](const auto& shot) { return steps::field_focused(shot, *field); }))
            << "the passphrase is asked\n"
            << scenario.log();
        ASSERT_TRUE(run.x->type(c.passphrase));
        ASSERT_TRUE(run.wait_for_shot([&](const auto& shot) { return testing::password_dots_shown(shot, *field); }));
        scenario.shoot("passphrase-asked");
        ASSERT_TRUE(run.x->type("\n"));
        // The answer closes the dialog; the server's key may be asked in its
        // place before a picture shows none between them.
        const auto next_question = trust_place(sshd, host.label);
        ASSERT_TRUE(run.wait_for_shot([&](const auto& shot) {
            return !connection::session_dialog_shown(shot) || steps::blue_at(shot, next_question);
        })) << scenario.log();
    }
    ASSERT_TRUE(trust_server(scenario, sshd, host.label)) << scenario.log();

    ASSERT_TRUE(sshd.wait_for_log("Accepted publickey for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << "\n"
        << scenario.log();
    EXPECT_TRUE(run.wait_for_shot(connection::terminal_text_shown))
        << "the shell's prompt shows";
    EXPECT_FALSE(connection::session_dialog_shown(run.shot())) << "nothing more is asked";
    scenario.shoot("prompt");
    EXPECT_EQ(connection::times_logged(sshd, "password"), 0u) << sshd.log();

    // Nothing secret was kept: no password or passphrase entry, and no file
    // the program keeps holds the private key's body or the passphrase.
    auto service = vorlinth_vault_service::VaultService::open(run.data_file());
    const auto hosts = service.search_hosts(std::nullopt);
    const auto identities = service.list_identities();
    ASSERT_TRUE(hosts && identities && hosts->size() == 1 && identities->size() == 1);
    vorlinth_secrets::OsSecretStore store;
    for (const auto& account : {vorlinth_secrets::host_password_account(hosts->front().id),
                                vorlinth_secrets::identity_passphrase_account(identities->front().id)}) {
        const auto secret = store.read_secret(account);
        ASSERT_TRUE(secret) << account;
        EXPECT_FALSE(*secret) << account << " holds nothing";
    }
    run.child.reset();
    for (const auto& line : steps::private_key_body(key.file))
        EXPECT_FALSE(scenario.on_disk(line)) << "the private key is copied: " << line;
    if (!c.passphrase.empty()) {
        EXPECT_FALSE(scenario.on_disk(c.passphrase));
    }
}

TEST(KeyLoginScenarioOnX11, AHostMadeInTheEditorWithAKeyFileLogsInByKeyAndKeepsNoCopyOfIt) {
    run_key_login({"key-login", ""});
}

TEST(KeyLoginScenarioOnX11, AKeyWithAPassphraseIsAskedForItAtTheConnectionAndKeepsItNowhere) {
    run_key_login({"key-login-passphrase", "scenario key passphrase"});
}

}  // namespace key_login_scenario_x11_test
}  // namespace vorlinth_desktop
