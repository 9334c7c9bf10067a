// Quick connect with a key the program makes, in the built program through
// X input alone: the header's search read as "user@127.0.0.1:PORT", "연결",
// "SSH 키", the picker's "새 개인 키 생성" (with a passphrase typed when the
// case has one) and the panel's button; once the key is in the keys folder
// and the data file, its public half is given to the test sshd, and
// "저장 후 접속", the unknown server key trusted, logs in by that key. The
// private file is the OpenSSH format, encrypted exactly when a passphrase
// was given, and the passphrase is kept nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "connection_steps.hpp"
#include "generated_key_steps.hpp"
#include "host_editor_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace generated_key_scenario_x11_test {

namespace steps = host_editor_steps;
namespace connection = testing::connection_steps;
using ui_toolkit::AccessRole;

// The one identity of the data file, once there is one.
std::optional<vorlinth_domain::Identity> stored_identity(const testing::DesktopOnXRun& run) {
    std::error_code ignored;
    if (!std::filesystem::exists(run.data_file(), ignored)) return std::nullopt;
    const auto identities = vorlinth_vault_service::VaultService::open(run.data_file()).list_identities();
    if (!identities || identities->size() != 1) return std::nullopt;
    return identities->front();
}

std::filesystem::path identity_file(const vorlinth_domain::Identity& identity) {
    const auto* file = std::get_if<vorlinth_domain::IdentityKind::PrivateKey>(&identity.kind.value);
    return file ? std::filesystem::path(file->path) : std::filesystem::path();
}

// The quick connect dialog of `target` opened from the header, in the
// program and its mirror.
bool open_key_quick_connect(testing::ScenarioOnX& scenario, steps::HeadlessMirror& mirror, const std::string& target) {
    const auto places = testing::quick_connect_places(target);
    if (!places.found()) {
        ADD_FAILURE() << "the quick connect widgets are placed";
        return false;
    }
    const auto connect_blue = [&](const ui_toolkit::Image& shot) {
        const auto p =
            shot.pixel(static_cast<int>(places.connect->min.x) + 5, static_cast<int>(places.connect->center().y));
        return p.b > p.r + 60;
    };
    if (!scenario.type_into(places.field, target) || !scenario.run.wait_for_shot(connect_blue)) {
        ADD_FAILURE() << "the header reads the target\n" << scenario.log();
        return false;
    }
    if (!scenario.click_until(places.connect, [&](const auto& shot) { return steps::blue_at(shot, places.save); })) {
        ADD_FAILURE() << "\"연결\" opens the quick connect dialog\n" << scenario.log();
        return false;
    }
    open_quick_connect(*mirror.w.app, target);
    mirror.settle();
    scenario.shoot("quick-connect");
    return true;
}

// The picker's "새 개인 키 생성", the passphrase typed when there is one, and
// the panel's button; true once the key is in the data file. Its buttons
// rest while the key is made off the frame: a click that took shows as the
// button's blue gone (resting, or the panel closed when it is done).
bool generate_key(testing::ScenarioOnX& scenario, steps::HeadlessMirror& mirror, const std::string& passphrase) {
    const auto new_key = generated_key_steps::key_picker_entry(scenario, mirror, "새 개인 키 생성");
    if (!new_key) return false;
    mirror.click(new_key);
    const auto make = mirror.button("새 개인 키 생성");
    if (!make || !sftp_steps::click_changing(scenario, new_key, *make)) {
        ADD_FAILURE() << "\"새 개인 키 생성\" shows the new key's panel\n" << scenario.log();
        return false;
    }
    if (!passphrase.empty() && !steps::type_in_both(scenario, mirror, "키 암호문 (저장 안 함)", passphrase))
        return false;
    // The passphrase's field and the panel lie in one column: the panel
    // has not moved.
    const auto button = mirror.button("새 개인 키 생성");
    if (!scenario.run.wait_for_shot([&](const auto& shot) { return steps::blue_at(shot, button); })) {
        ADD_FAILURE() << "the panel's button can be clicked\n" << scenario.log();
        return false;
    }
    scenario.shoot("new-key-panel");
    if (!scenario.click_until(button, [&](const auto& shot) { return !steps::blue_at(shot, button); })) {
        ADD_FAILURE() << "the panel's button takes the click\n" << scenario.log();
        return false;
    }
    if (!testing::wait_until([&] { return stored_identity(scenario.run).has_value(); },
                             std::chrono::seconds(60))) {
        ADD_FAILURE() << "the generated key is stored\n" << scenario.log();
        return false;
    }
    // The mirror's form as the program's is now; the mirror makes no key of
    // its own.
    auto& form = mirror.w.app->host_editor.form;
    const auto identity = stored_identity(scenario.run);
    form.new_key_panel_open = false;
    form.key_manual_entry = false;
    form.login_method = forms::LoginMethod::KeyFile;
    form.key_path = identity_file(*identity).string();
    mirror.settle();
    return true;
}

// The unknown server key's question trusted once it shows, answering the
// key's passphrase first if the connection asks for it (the same as
// typed, as a person would).
bool answer_connection(testing::ScenarioOnX& scenario, const test_support::SshdServer& sshd, const std::string& title,
                       const std::string& target, const std::string& passphrase) {
    const auto key = generated_key_steps::sshd_host_key(sshd);
    if (!key) {
        ADD_FAILURE() << sshd.host_public_key();
        return false;
    }
    const auto trust = connection::host_key_places(title, "127.0.0.1", sshd.port(), *key).trust;
    const auto asked = steps::passphrase_prompt_field(title, target);
    if (!trust || !asked) return false;
    auto& run = scenario.run;
    const auto trust_asked = [&](const auto& shot) { return steps::blue_at(shot, trust); };
    const auto passphrase_asked = [&](const auto& shot) { return steps::field_focused(shot, *asked); };
    if (!run.wait_for_shot([&](const auto& shot) { return trust_asked(shot) || passphrase_asked(shot); })) {
        scenario.shoot("nothing-asked");
        ADD_FAILURE() << "the connection asks about the server key\n" << scenario.log();
        return false;
    }
    if (!trust_asked(run.shot()) && passphrase_asked(run.shot())) {
        EXPECT_FALSE(passphrase.empty()) << "a passphrase is asked for a key that has none";
        if (!run.x->type(passphrase) ||
            !run.wait_for_shot([&](const auto& shot) { return testing::password_dots_shown(shot, *asked); }))
            return false;
        scenario.shoot("passphrase-asked");
        if (!run.x->type("\n") || !run.wait_for_shot(trust_asked)) {
            ADD_FAILURE() << "the server key is asked after the passphrase\n" << scenario.log();
            return false;
        }
    }
    scenario.shoot("host-key-asked");
    return scenario.click_until(trust, [&](const auto& shot) { return !trust_asked(shot); });
}

// The private file as ssh-keygen reads it: the OpenSSH format, its mode the
// owner's only, readable with `passphrase` and (when there is one) not with
// another.
void expect_private_file(const std::filesystem::path& file, const std::string& public_line,
                         const std::string& passphrase) {
    const std::string text = test_support::read_file(file);
    EXPECT_TRUE(text.starts_with("-----BEGIN OPENSSH PRIVATE KEY-----\n")) << text.substr(0, 40);
    const auto perms = std::filesystem::status(file).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    const auto right = test_support::run_process({"ssh-keygen", "-y", "-P", passphrase, "-f", file.string()});
    EXPECT_EQ(right.exit_code, 0) << right.err;
    EXPECT_TRUE(public_line.starts_with(right.out.substr(0, right.out.find_last_not_of("\n") + 1)))
        << right.out << " vs " << public_line;
    if (!passphrase.empty()) {
        const auto wrong = test_support::run_process({"ssh-keygen", "-y", "-P", "wrong", "-f", file.string()});
        EXPECT_NE(wrong.exit_code, 0) << "the key is encrypted";
    }
}

struct Case {
    const char* name;
    std::string passphrase;
};

void run_generated_key(const Case& c) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());

    testing::ScenarioOnX scenario(c.name);
    auto& run = scenario.run;
    test_support::TempDir mirror_data{"generated-key-mirror"};
    steps::HeadlessMirror mirror(mirror_data.path() / "vault.json");
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    scenario.shoot("started");

    ASSERT_TRUE(open_key_quick_connect(scenario, mirror, target));
    ASSERT_TRUE(generate_key(scenario, mirror, c.passphrase));
    const auto identity = stored_identity(run);
    ASSERT_TRUE(identity && identity->key);
    const auto file = identity_file(*identity);
    EXPECT_EQ(file.parent_path(), run.data_folder() / "keys") << "made in the keys folder";
    EXPECT_TRUE(identity->key->managed);
    EXPECT_EQ(identity->key->encrypted, !c.passphrase.empty());
    std::string public_line = test_support::read_file(file.string() + ".pub");
    while (!public_line.empty() && (public_line.back() == '\n' || public_line.back() == '\r'))
        public_line.pop_back();
    EXPECT_TRUE(public_line.starts_with("ssh-ed25519 ")) << public_line;
    EXPECT_TRUE(identity->key->public_key.starts_with(public_line.substr(0, public_line.rfind(' '))))
        << identity->key->public_key;
    std::ofstream(sshd.dir() / "authorized_keys", std::ios::app) << public_line << '\n';
    {
        SCOPED_TRACE("the generated private file");
        expect_private_file(file, public_line, c.passphrase);
    }

    // "저장 후 접속" saves the host with the new key and connects.
    const auto save = mirror.button("저장 후 접속");
    ASSERT_TRUE(run.wait_for_shot([&](const auto& shot) { return steps::blue_at(shot, save); }))
        << "the dialog can be saved\n"
        << scenario.log();
    scenario.shoot("key-generated");
    // The host is created before its login is written.
    const auto host_stored = [&](const auto&) {
        const auto hosts = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
        return hosts && hosts->size() == 1 &&
               hosts->front().authentication.is<vorlinth_domain::HostAuthentication::StoredIdentity>();
    };
    ASSERT_TRUE(scenario.click_until(save, host_stored)) << "\"저장 후 접속\" saves the host\n" << scenario.log();
    auto service = vorlinth_vault_service::VaultService::open(run.data_file());
    const auto hosts = service.search_hosts(std::nullopt);
    ASSERT_TRUE(hosts && hosts->size() == 1);
    const auto& host = hosts->front();
    const auto* stored = host.authentication.get_if<vorlinth_domain::HostAuthentication::StoredIdentity>();
    ASSERT_TRUE(stored) << "the host logs in with the generated key";
    EXPECT_EQ(stored->identity_id, identity->id);

    ASSERT_TRUE(answer_connection(scenario, sshd, host.name, target, c.passphrase)) << scenario.log();
    ASSERT_TRUE(sshd.wait_for_log("Accepted publickey for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << "\n"
        << scenario.log();
    // The server key's question fades first: its light face is no prompt.
    EXPECT_TRUE(run.wait_for_shot([](const auto& shot) {
        return !connection::session_dialog_shown(shot) && connection::terminal_text_shown(shot);
    })) << "the shell's prompt shows, nothing more asked\n"
        << scenario.log();
    scenario.shoot("prompt");
    // The session is the shell's: a typed line runs there.
    const auto out = run.home / "generated-key-echo.txt";
    const std::string word = "generated-" + std::to_string(sshd.port());
    const int before_echo = connection::terminal_ink(run.shot());
    EXPECT_TRUE(run.x->click_until(400, 400, [&] {
        if (!run.x->type("echo " + word + " > " + out.string() + "\n")) return false;
        return testing::wait_until(
            [&] {
                std::error_code ignored;
                return std::filesystem::exists(out, ignored) && test_support::read_file(out).starts_with(word);
            },
            std::chrono::seconds(10));
    })) << scenario.log();
    // The typed line and the shell's next prompt show in the tab.
    EXPECT_TRUE(run.wait_for_shot(
        [&](const auto& shot) { return connection::terminal_ink(shot) > before_echo + 200; }))
        << "the shell's output shows in the tab";
    scenario.shoot("echo");
    EXPECT_EQ(connection::times_logged(sshd, "password"), 0u) << sshd.log();

    // The passphrase is kept nowhere: not in the Secret Service, not in any
    // file the program keeps (the data file and the keys folder among them).
    vorlinth_secrets::OsSecretStore store;
    const auto secret = store.read_secret(vorlinth_secrets::identity_passphrase_account(identity->id));
    ASSERT_TRUE(secret);
    EXPECT_FALSE(*secret) << "no passphrase is stored";
    run.child.reset();
    if (!c.passphrase.empty()) {
        EXPECT_FALSE(scenario.on_disk(c.passphrase));
    }
}

TEST(GeneratedKeyScenarioOnX11, QuickConnectWithAGeneratedKeyLogsInByIt) {
    run_generated_key({"generated-key", ""});
}

TEST(GeneratedKeyScenarioOnX11, AGeneratedKeyWithAPassphraseIsEncryptedAndThePassphraseKeptNowhere) {
    run_generated_key({"generated-key-passphrase", "generated key passphrase"});
}

}  // namespace generated_key_scenario_x11_test
}  // namespace vorlinth_desktop
