// Deleting a host in the built program, through X input alone, with its
// secrets in the test's Secret Service: the host's card, its "삭제…", the
// question's red "삭제"; the host leaves the data file and its password and
// proxy password leave the Secret Service, while the other host keeps its
// own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace host_delete_scenario_x11_test {

bool host_delete_holds(vorlinth_secrets::SecretStore& store, const std::string& account) {
    const auto secret = store.read_secret(account);
    EXPECT_TRUE(secret) << account;
    return secret && secret->has_value();
}

TEST(HostDeleteScenarioOnX11, ADeletedHostTakesItsStoredPasswordsWithIt) {
    testing::ScenarioOnX scenario("host-delete");
    auto& run = scenario.run;
    run.cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy"});
    run.cli({"host-add", "db-01", "10.0.0.12", "-u", "deploy"});
    const auto hosts = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
    ASSERT_TRUE(hosts && hosts->size() == 2);
    const auto web = std::ranges::find(*hosts, "web-01", &vorlinth_domain::Host::name)->id;
    const auto db = std::ranges::find(*hosts, "db-01", &vorlinth_domain::Host::name)->id;

    test_support::TempDir mirror{"host-delete-mirror"};
    std::filesystem::copy_file(run.data_file(), mirror / "vault.json");
    const auto card = testing::headless_place(
        open_named_data_file(mirror / "vault.json"), [](testing::FrameWindow&) {},
        [](const testing::FrameWindow& w) -> const ui_toolkit::AccessNode* {
            for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
                if (n.role == ui_toolkit::AccessRole::ListItem && n.label == "web-01") return &n;
            return nullptr;
        });
    // The card's strip shows while it is selected; its "삭제…" is the
    // selected card's.
    const auto remove = testing::headless_place(
        open_named_data_file(mirror / "vault.json"), [&](testing::FrameWindow& w) { w.app->selected_host = web; },
        [&](const testing::FrameWindow& w) -> const ui_toolkit::AccessNode* {
            for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
                if (n.role == ui_toolkit::AccessRole::Button && n.label == "삭제…" && card &&
                    card->contains(n.rect.center()))
                    return &n;
            return nullptr;
        });
    ASSERT_TRUE(card && remove);

    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    // Both hosts' passwords and the doomed one's proxy password, as the
    // editor and the console store them.
    vorlinth_secrets::OsSecretStore store;
    for (const auto& [account, secret] : {std::pair{vorlinth_secrets::host_password_account(web), "web password"},
                                          {vorlinth_secrets::host_proxy_password_account(web), "web proxy password"},
                                          {vorlinth_secrets::host_password_account(db), "db password"}})
        ASSERT_TRUE(store.write_secret(account, secret)) << account;

    // Selected, the card shows its strip; "삭제…" asks, and the question's
    // red "삭제" deletes.
    ASSERT_TRUE(scenario.click_until(card, [&](const auto& shot) { return sftp_steps::ink(shot, *remove) > 10; }))
        << "the card shows its buttons\n"
        << scenario.log();
    ASSERT_TRUE(scenario.click_until(remove, [](const auto& shot) { return testing::red_button(shot).found(); }))
        << "\"삭제…\" asks first\n"
        << scenario.log();
    scenario.shoot("asked");
    const auto confirm = testing::red_button(run.shot());
    const auto deleted = [&] {
        const auto left = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
        return left && left->size() == 1 && left->front().id == db;
    };
    ASSERT_TRUE(run.x->click_until(confirm.cx(), confirm.cy(), deleted)) << scenario.log();
    scenario.shoot("deleted");

    EXPECT_FALSE(host_delete_holds(store, vorlinth_secrets::host_password_account(web)))
        << "the deleted host's password went with it";
    EXPECT_FALSE(host_delete_holds(store, vorlinth_secrets::host_proxy_password_account(web)))
        << "and its proxy password";
    EXPECT_TRUE(host_delete_holds(store, vorlinth_secrets::host_password_account(db))) << "the other host keeps its own";
    (void)store.delete_secret(vorlinth_secrets::host_password_account(db));
}

}  // namespace host_delete_scenario_x11_test
}  // namespace vorlinth_desktop
