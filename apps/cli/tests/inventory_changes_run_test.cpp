/*
 * Runs the inventory subcommands as whole programs and checks exit status, printed text and what
 * reached the data file. Tests build their data with ok(), whose returned line gives id_in() the
 * new id, and probe refusals with fails(), which wants the exact message. State is read back
 * through the program with listing() or from the data file with service() and stored_host(). Runs
 * within a test share that file, so later steps depend on what earlier ones left. Where extra text
 * is expected on standard error, or only the status matters, tests call run() directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/secret_service.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The subcommands that change vaults, tags, groups and hosts, run as a person
// runs them.
namespace {

using vorlinth_cli::testing::CliRun;
using vorlinth_domain::Host;

// A credential store that cannot be reached.
const std::map<std::string, std::string> kNoCredentialStore = {
    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}};

// The helpers use EXPECT checks, so a failed step is reported and the test carries on with
// whatever came back. The arguments are printed with most failures, because one test makes many
// similar calls.
class InventoryRun : public CliRun {
protected:
    // Runs a change that must succeed and gives its standard output.
    std::string ok(std::vector<std::string> args) {
        // Success here also means a silent standard error. A change that works but prints a
        // warning fails this helper, so such runs go through run() instead.
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 0) << ::testing::PrintToString(args) << result.err;
        EXPECT_EQ(result.err, "") << ::testing::PrintToString(args);
        return result.out;
    }

    // The id in "... (<id>)\n".
    static std::string id_in(const std::string& line) {
        // Searches from the end, so a parenthesis inside the name does no harm: "Added host a(b)
        // (<id>)" still yields the id. 36 is the length of a UUID written with hyphens. A line
        // without a parenthesis gives an empty string.
        const auto open = line.rfind('(');
        return open == std::string::npos ? std::string() : line.substr(open + 1, 36);
    }

    // Runs a change that must fail before or at the data file, with this status and message.
    void fails(std::vector<std::string> args, int status, const std::string& message) {
        // Standard output must be empty and standard error must hold the one error line and
        // nothing else. In these tests status 1 goes with a refused value or state, 3 with
        // something not found, 4 with an ambiguous name and 2 with a command line that does not
        // parse.
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, status) << ::testing::PrintToString(args);
        EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
        EXPECT_EQ(result.err, "Error: " + message + "\n") << ::testing::PrintToString(args);
    }

    nlohmann::json listing(const std::string& key) {
        // The key serves twice, as the subcommand to run and as the member to take from the
        // printed JSON document. "hosts" runs the hosts listing and returns its "hosts" array.
        const auto result = run({"--json", key});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return nlohmann::json::parse(result.out)[key];
    }

    // Opens the data file anew on each call, so the result reflects what the most recent program
    // run wrote.
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(data_file);
    }

    // A missing host is reported as a failure and replaced by a default Host, so callers can go on
    // to read fields without touching an empty optional.
    Host stored_host(const std::string& reference) const {
        auto host = service().find_host_by_reference(reference);
        EXPECT_TRUE(host.has_value()) << reference;
        return host.value_or(Host{});
    }
};

TEST_F(InventoryRun, VaultsAreAddedRenamedAndRemovedOnlyWhenEmptyAndNotLast) {
    // No vault is called nowhere, yet the answer is about --confirm: the option is checked before
    // the name is looked up. With --confirm the same name gives status 3 further down.
    fails({"vault-remove", "nowhere"}, 1, "vault removal requires --confirm and succeeds only when the vault is empty");
    const auto work = ok({"vault-add", "Work"});
    EXPECT_EQ(work, "Created vault Work (" + id_in(work) + ")\n");
    // Vault names are unique without regard to case, and the message repeats the name as typed,
    // WORK, rather than the stored Work.
    fails({"vault-add", "WORK"}, 1, "a vault named WORK already exists");
    ok({"vault-add", "Team"});
    // rfind with position 0 can only match at the start, so comparing it with 0 is a "starts with"
    // test. It is used where the id that follows does not matter.
    EXPECT_EQ(ok({"vault-edit", "team", "Crew"}).rfind("Updated vault Crew (", 0), 0u);
    ok({"tag-add", "prod"});  // into the first vault, Work

    fails({"vault-remove", "work", "--confirm"}, 1, "vault is still referenced and cannot be removed");
    fails({"vault-remove", "nowhere", "--confirm"}, 3, "vault was not found");
    // The confirmation echoes the reference as typed, CREW, although the vault is stored as Crew.
    EXPECT_EQ(ok({"vault-remove", "CREW", "--confirm"}), "Removed vault CREW\n");
    // Taking the tag away empties Work, so the next attempt gets past the "still referenced" check
    // and meets the rule that one vault must remain.
    ok({"tag-remove", "prod"});
    fails({"vault-remove", "work", "--confirm"}, 1, "the last vault cannot be removed");
    // A vault can also be named by its id. --json leaves this confirmation as plain text, unlike
    // that of host-upsert.
    EXPECT_EQ(ok({"--json", "vault-edit", id_in(work), "Home"}), "Updated vault Home (" + id_in(work) + ")\n");
}

TEST_F(InventoryRun, RenamingAndRemovingATagRewritesHostAndGroupListsInAnyCase) {
    const auto prod = ok({"tag-add", "Prod"});
    ok({"tag-add", "web"});
    // The group gets the tag as PROD and the host gets it as prod, while it is registered as Prod.
    // The rename below has to find both spellings.
    ok({"group-add", "servers", "--tag", "PROD"});
    ok({"host-add", "app", "app.example", "-u", "deploy"});
    ok({"host-organize", "app", "--tag", "web", "--tag", "prod"});

    // Prod cannot take the name of the other tag, web, even in different case. Nothing is renamed,
    // so the following edit still finds prod.
    fails({"tag-edit", "prod", "WEB"}, 1, "a tag named WEB already exists");
    // The rename keeps the tag's id. In the host's list the new name takes the old one's place, so
    // web stays first.
    EXPECT_EQ(ok({"tag-edit", "PROD", "production"}), "Updated tag production (" + id_in(prod) + ")\n");
    EXPECT_EQ(listing("groups")[0]["tags"], nlohmann::json({"production"}));
    EXPECT_EQ(listing("hosts")[0]["tags"], nlohmann::json({"web", "production"}));

    EXPECT_EQ(ok({"tag-remove", "Production"}), "Removed tag Production\n");
    EXPECT_EQ(listing("groups")[0]["tags"], nlohmann::json::array());
    EXPECT_EQ(listing("hosts")[0]["tags"], nlohmann::json({"web"}));
    // The tag is gone from the registry as well as from the lists, so a second removal finds
    // nothing.
    fails({"tag-remove", "production"}, 3, "tag was not found");
}

TEST_F(InventoryRun, GroupChainAndProxyAreSetInheritedOrDirect) {
    ok({"group-add", "web"});
    const auto b1 = id_in(ok({"host-add", "b1", "b1.example", "-u", "root"}));
    const auto b2 = id_in(ok({"host-add", "b2", "b2.example", "-u", "root"}));

    fails({"group-chain", "web"}, 1, "group-chain requires --jump, --clear, or --inherit");
    // B2 finds the host stored as b2. The order of the --jump options is the order of the hops,
    // which the groups listing shows as ids joined by a comma.
    EXPECT_EQ(ok({"group-chain", "web", "--jump", "b1", "--jump", "B2"}),
              "Group web default Jump Host Chain contains 2 hop(s)\n");
    EXPECT_NE(ok({"groups"}).find("\tchain=" + b1 + "," + b2 + "\t"), std::string::npos);
    // "Direct" and "inherit" are two separate states: --clear stores a chain without hops, which
    // overrides the parent, while --inherit hands the decision back to the parent group. The
    // listing has to tell them apart.
    EXPECT_EQ(ok({"group-chain", "web", "--clear"}), "Group web default Jump Host Chain is direct\n");
    EXPECT_NE(ok({"groups"}).find("\tchain=direct\t"), std::string::npos);
    EXPECT_EQ(ok({"group-chain", "WEB", "--inherit"}), "Group web default Jump Host Chain inherits from its parent\n");
    EXPECT_NE(ok({"groups"}).find("\tchain=inherit\t"), std::string::npos);
    // The command line already refuses the options together.
    EXPECT_EQ(run({"group-chain", "web", "--clear", "--jump", "b1"}).exit_code, 2);
    EXPECT_EQ(run({"group-chain", "web", "--inherit", "--clear"}).exit_code, 2);
    fails({"group-chain", "web", "--jump", "nowhere"}, 3, "jump host was not found");

    EXPECT_EQ(ok({"group-proxy", "web", "--kind", "http-connect", "--address", "proxy.example", "--port", "3128"}),
              "Group web default proxy uses HttpConnect proxy.example:3128\n");
    EXPECT_EQ(ok({"group-proxy", "web", "--direct"}), "Group web default proxy is direct\n");
    EXPECT_NE(ok({"groups"}).find("\tproxy=direct\t"), std::string::npos);
    EXPECT_EQ(ok({"group-proxy", "web", "--inherit"}), "Group web default proxy inherits from its parent\n");
    EXPECT_EQ(run({"group-proxy", "web", "--inherit", "--direct"}).exit_code, 2);
    // An address made of white space counts as empty, so it is refused before anything is stored.
    fails({"group-proxy", "web", "--kind", "socks5", "--address", " ", "--port", "1080"}, 1,
          "proxy address must not be empty");
}

TEST_F(InventoryRun, GroupDefaultsKeepWhatIsNotGivenAndClearWhatIsAsked) {
    ok({"tag-add", "a"});
    ok({"tag-add", "b"});
    const auto web = ok({"group-add", "web", "--username", "ops", "--port", "2222", "--tag", "a"});
    EXPECT_EQ(web, "Added group web (" + id_in(web) + ")\n");
    ok({"group-add", "child", "--parent", "WEB"});

    // Only --tag is given, so the tag list becomes just b and the user name from group-add stays
    // ops. Giving --tag replaces the list rather than adding to it.
    EXPECT_EQ(ok({"group-edit", "web", "--tag", "b"}), "Updated group web (" + id_in(web) + ")\n");
    auto groups = listing("groups");
    EXPECT_EQ(groups[0]["tags"], nlohmann::json({"b"}));
    EXPECT_EQ(groups[0]["username"], "ops");
    EXPECT_EQ(groups[1]["parent_id"], id_in(web));
    // --replace-tags without any --tag empties the list, and --clear-port turns the port into
    // null. Leaving an option out would have kept the old value instead.
    ok({"group-edit", "web", "--replace-tags", "--clear-port", "--name", "www"});
    ok({"group-edit", "child", "--clear-parent"});
    // The earlier JSON is a snapshot from before the edits, so the listing has to be fetched
    // again.
    groups = listing("groups");
    EXPECT_EQ(groups[0]["tags"], nlohmann::json::array());
    EXPECT_EQ(groups[0]["port"], nullptr);
    EXPECT_EQ(groups[0]["name"], "www");
    EXPECT_EQ(groups[1]["parent_id"], nullptr);
    // A group as its own parent is the shortest possible cycle.
    fails({"group-edit", "www", "--parent", "www"}, 1, "group hierarchy contains a cycle");

    fails({"group-terminal-defaults", "www"}, 1, "choose at least one protocol, environment, or theme setting");
    EXPECT_EQ(ok({"group-terminal-defaults", "www", "--env", "A=1", "--protocol", "mosh"}),
              "Group www terminal defaults: protocol=Mosh, environment=1 variable(s), theme=inherit\n");
    // Only the theme is named, so the protocol and the variable set one call earlier must come
    // back unchanged in the summary.
    EXPECT_EQ(ok({"group-terminal-defaults", "www", "--theme", "high-contrast"}),
              "Group www terminal defaults: protocol=Mosh, environment=1 variable(s), theme=HighContrast\n");
    // Clearing and inheriting differ for the environment too: --clear-environment leaves a set of
    // its own with 0 variables, while --inherit-environment below removes the set so that the
    // parent decides.
    EXPECT_EQ(ok({"group-terminal-defaults", "www", "--clear-environment", "--inherit-protocol"}),
              "Group www terminal defaults: protocol=inherit, environment=0 variable(s), theme=HighContrast\n");
    EXPECT_EQ(ok({"group-terminal-defaults", "www", "--inherit-environment"}),
              "Group www terminal defaults: protocol=inherit, environment=inherit, theme=HighContrast\n");

    EXPECT_EQ(ok({"group-startup", "www", "--command", "make run"}), "Group www startup saved\n");
    EXPECT_EQ(ok({"group-startup", "www", "--clear"}), "Group www startup cleared\n");
    fails({"group-startup", "www", "--directory", " "}, 1,
          "workspace startup directory is empty, contains controls, or exceeds 4096 bytes");
    // The path is stored without the surrounding spaces.
    EXPECT_EQ(ok({"group-sftp-path", "www", "--path", " /srv/www "}), "Group www SFTP start path /srv/www\n");
    EXPECT_EQ(ok({"group-sftp-path", "www", "--clear"}), "Group www SFTP start path cleared\n");
    EXPECT_EQ(run({"group-identity", "www"}).exit_code, 2);  // "--identity" or "--clear" is required
    fails({"group-identity", "www", "--identity", "nobody"}, 3, "identity was not found");
    EXPECT_EQ(ok({"group-identity", "www", "--clear"}), "Group www default Identity cleared\n");
}

TEST_F(InventoryRun, AGroupsPortAndUserNameReachTheHostsThatInheritThem) {
    ok({"group-add", "web", "--username", "ops", "--port", "2222"});
    ok({"host-add", "app", "app.example", "-u", "root", "--group", "web"});
    // The summary shows the values in effect, ops and 2222 from the group. The host's own root and
    // 22 stay stored underneath, which shows once the group is gone.
    EXPECT_EQ(ok({"host-organize", "app", "--inherit-username", "--inherit-port"}),
              "Organized app: ops@app.example:2222 tags=\n");
    const auto host = listing("hosts")[0];
    EXPECT_EQ(host["username"], "ops");
    EXPECT_EQ(host["port"], 2222);

    // The group goes; its host stays, on its own settings again.
    const auto removed = run({"group-remove", "WEB"}, true, kNoCredentialStore);
    EXPECT_EQ(removed.exit_code, 0) << removed.err;
    EXPECT_EQ(removed.out, "Removed group WEB\n");
    // The group's id is taken from the host listing fetched before the removal. Only the start of
    // the warning is compared, since the rest is the credential store's own error text.
    const std::string warning = "Warning: removed Group " + host["group_id"].get<std::string>() +
                                ", but could not remove its proxy credential: OS credential store operation failed: ";
    EXPECT_EQ(removed.err.rfind(warning, 0), 0u) << removed.err;
    EXPECT_EQ(listing("groups"), nlohmann::json::array());
    const auto alone = listing("hosts")[0];
    EXPECT_EQ(alone["group_id"], nullptr);
    EXPECT_EQ(alone["username"], "root");
    EXPECT_EQ(alone["port"], 22);
}

TEST_F(InventoryRun, HostAddShowsTheDuplicateReviewOnStandardErrorUntilOverridden) {
    const auto zeta = id_in(ok({"host-add", "zeta", "10.0.0.7", "-u", "root"}));
    // alpha differs from zeta only in name and user, and the shared address and port alone already
    // call for --allow-duplicate.
    const auto alpha = id_in(ok({"host-add", "alpha", "10.0.0.7", "-u", "admin", "--allow-duplicate"}));
    // The new host matches zeta in user, address and port, and alpha in address and port plus the
    // name in any case. The review lists both with their reasons.
    const auto refused = run({"host-add", "Alpha", "10.0.0.7", "-u", "root"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out, "");
    // The same SSH target comes before the same address and port, whatever the names.
    EXPECT_EQ(refused.err, "Possible duplicate Hosts:\n- zeta (" + zeta +
                               ") root@10.0.0.7:22 [same SSH target]\n- alpha (" + alpha +
                               ") admin@10.0.0.7:22 [same address and port, same display name]\n" +
                               "Error: review the candidates and repeat with --allow-duplicate to create anyway\n");
    // Still two hosts, so the refused add stored nothing. The same command with --allow-duplicate
    // then succeeds.
    EXPECT_EQ(listing("hosts").size(), 2u);
    EXPECT_EQ(ok({"host-add", "Alpha", "10.0.0.7", "-u", "root", "--allow-duplicate"}).rfind("Added host Alpha (", 0),
              0u);
    fails({"host-add", "x", "x.example", "-u", "root", "--group", "nowhere"}, 3, "group was not found");
}

TEST_F(InventoryRun, HostEditReviewsEvenWithoutChangesAndStoresWhenAllowed) {
    ok({"host-add", "a", "10.0.0.1", "-u", "root"});
    const auto b = id_in(ok({"host-add", "b", "10.0.0.1", "-u", "root", "--allow-duplicate"}));
    // No field is changed, but b already shares user, address and port with a, and an edit
    // compares the host with the others all the same.
    const auto refused = run({"host-edit", "b"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("Possible duplicate Hosts:\n- a ("), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("Error: review the candidates and repeat with --allow-duplicate to update anyway\n"),
              std::string::npos);
    // Port 2200 takes the host away from the target it shared with a, so no override is needed.
    // Going back to port 22 in the next call restores the clash and needs --allow-duplicate again.
    EXPECT_EQ(ok({"host-edit", "B", "--name", "c", "--port", "2200"}), "Updated host c (" + b + ")\n");
    EXPECT_EQ(ok({"host-edit", "c", "--address", "10.0.0.1", "--port", "22", "--allow-duplicate"}),
              "Updated host c (" + b + ")\n");
    fails({"host-edit", "c", "--port", "0"}, 1, "SSH port must be greater than zero");
}

TEST_F(InventoryRun, HostUpsertCreatesThenLeavesThenUpdatesKeepingTheStoredName) {
    // The first run creates the host; the same command again finds nothing to change and says so,
    // with the same id.
    const auto created = ok({"host-upsert", "Web", "10.0.0.1", "-u", "root"});
    const auto id = id_in(created);
    EXPECT_EQ(created, "created Web (" + id + ")\n");
    EXPECT_EQ(ok({"host-upsert", "Web", "10.0.0.1", "-u", "root"}), "unchanged Web (" + id + ")\n");
    // The host is found by name in any case and updated in place. The id and the stored spelling
    // Web are kept, although WEB was typed.
    EXPECT_EQ(ok({"host-upsert", "WEB", "10.0.0.2", "-u", "root", "-p", "2222"}), "updated Web (" + id + ")\n");
    EXPECT_EQ(ok({"--json", "host-upsert", "web", "10.0.0.2", "-u", "root", "-p", "2222"}),
              "{\n  \"format\": \"vorlinth-cli\",\n  \"id\": \"" + id +
                  "\",\n  \"name\": \"Web\",\n  \"result\": \"unchanged\",\n  \"version\": 1\n}\n");

    // Another group is another place: a new host.
    ok({"group-add", "g"});
    // The lookup covers only the group that was named. Group g holds no host called web, so one is
    // created there, with the name as typed.
    EXPECT_EQ(ok({"host-upsert", "web", "10.0.0.2", "-u", "root", "--group", "G"}).rfind("created web (", 0), 0u);
    // A second web outside any group makes the name ambiguous for the next upsert, which gives
    // status 4 and asks for the id instead of picking one.
    ok({"host-add", "web", "10.0.0.3", "-u", "root", "--allow-duplicate"});
    fails({"host-upsert", "WEB", "10.0.0.4", "-u", "root"}, 4, "2 hosts are named WEB in this group; use the host id");
    // The host from the first upsert, the one in group g and the one just added make three, so the
    // ambiguous upsert created nothing.
    EXPECT_EQ(listing("hosts").size(), 3u);
}

// What no connection could use is refused as typed, naming the field, and
// nothing is stored; a host already stored with such a value is kept, read
// and still changed in its other fields.
TEST_F(InventoryRun, AddressesAndUserNamesThatCanNeverConnectAreRefusedAsTyped) {
    constexpr const char* kSpaces = "host address must not contain white space or control characters";
    constexpr const char* kAddress = "host address is neither a host name nor an IPv4 or IPv6 address";
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"host-add", "a", "web server", "-u", "root"}, kSpaces},
        {{"host-add", "a", "web\nrm", "-u", "root"}, kSpaces},
        {{"host-add", "a", "web;reboot", "-u", "root"}, kAddress},
        {{"host-add", "a", "999.1.1.1", "-u", "root"}, kAddress},
        {{"host-add", "a", "web:22", "-u", "root"},
         "host address must not end in a port (\":22\"); give the port on its own with --port 22"},
        {{"host-add", "a", "[::1]:2222", "-u", "root"},
         "host address must not end in a port (\":2222\"); give the port on its own with --port 2222"},
        {{"host-add", "a", "web", "-u", "root user"}, "username must not contain white space or control characters"},
        {{"host-upsert", "a", "web server", "-u", "root"}, kSpaces},
        {{"host-upsert", "a", "web", "-u", "ro\tot"}, "username must not contain white space or control characters"},
    };
    for (const auto& [args, message] : refused)
        fails(args, 1, message);
    EXPECT_EQ(listing("hosts").size(), 0u);

    // What a connection can use passes: IPv6 bare, bracketed and zoned,
    // names with underscores, a trailing dot, padding.
    for (const char* address :
         {"::1", "[2001:db8::1]", "fe80::1%eth0", "build_agent-3.internal", "db.example.", " 10.0.0.9 "})
        ok({"host-add", std::string("h-") + address, address, "-u", "root", "--allow-duplicate"});
    const auto web = id_in(ok({"host-add", "web", "web.example", "-u", "root"}));
    // An edit applies the same rules as an add. After both refusals the stored address must still
    // be web.example.
    fails({"host-edit", "web", "--address", "web.example:2222"}, 1,
          "host address must not end in a port (\":2222\"); give the port on its own with --port 2222");
    fails({"host-edit", "web", "--username", "deploy user"}, 1,
          "username must not contain white space or control characters");
    EXPECT_EQ(stored_host(web).address, "web.example");

    // A host stored before the rule keeps its address, and its name changes.
    auto old = service().create_host_in_default_vault("old", "old host", 22, "root", std::nullopt);
    ASSERT_TRUE(old) << old.error().message();
    EXPECT_EQ(ok({"host-edit", "old", "--name", "older"}), "Updated host older (" + old->id.hyphenated() + ")\n");
    EXPECT_EQ(stored_host("older").address, "old host");
}

TEST_F(InventoryRun, HostRemoveTakesTheStoredPasswordsFirstAndKeepsTheHostWhenThatFails) {
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    const auto id = id_in(ok({"host-add", "web", "web.example", "-u", "root"}));
    const auto host_id = *vorlinth_domain::Uuid::parse(id);

    // The passwords are removed before the host. If the credential store cannot be reached the
    // command stops with status 1 and the host stays, so no password is left behind without its
    // host.
    const auto unreachable = run({"host-remove", "web"}, true, kNoCredentialStore);
    EXPECT_EQ(unreachable.exit_code, 1);
    EXPECT_EQ(unreachable.err.rfind("Error: OS credential store operation failed: ", 0), 0u) << unreachable.err;
    EXPECT_EQ(listing("hosts").size(), 1u);

    // The secrets are written from the test process and removed by the program it starts, so both
    // have to reach the same credential store. The program is given its address through the
    // environment.
    vorlinth_secrets::OsSecretStore store;
    ASSERT_TRUE(store.write_secret(vorlinth_secrets::host_password_account(host_id), "login secret").has_value());
    ASSERT_TRUE(store.write_secret(vorlinth_secrets::host_proxy_password_account(host_id), "proxy secret").has_value());
    const auto removed = run({"host-remove", "WEB"}, true, {{"DBUS_SESSION_BUS_ADDRESS", keyring.bus_address()}});
    EXPECT_EQ(removed.exit_code, 0) << removed.err;
    EXPECT_EQ(removed.out, "Removed host WEB\n");
    // The outer value() belongs to the read and the inner optional to the secret. A false here
    // means that the read worked and found no entry, so a failed read cannot pass for a removed
    // password.
    EXPECT_FALSE(store.read_secret(vorlinth_secrets::host_password_account(host_id)).value().has_value());
    EXPECT_FALSE(store.read_secret(vorlinth_secrets::host_proxy_password_account(host_id)).value().has_value());
    EXPECT_EQ(listing("hosts").size(), 0u);
}

TEST_F(InventoryRun, HostAppearanceAndTerminalDefaultsPrintTheStoredValues) {
    ok({"host-add", "web", "web.example", "-u", "root"});
    // The options take lower-case words, while the confirmation prints the stored value under its
    // own name, as in database and Database.
    EXPECT_EQ(ok({"host-appearance", "WEB", "--icon", "database", "--color", "rose"}),
              "Updated appearance for web: Database Rose\n");

    fails({"host-terminal-defaults", "web"}, 1,
          "choose at least one protocol, environment, theme, or inheritance setting");
    // An inheritance switch on its own counts as a setting, so this call is accepted where the one
    // without options was refused. Protocol, environment and theme are printed as they stand.
    EXPECT_EQ(ok({"host-terminal-defaults", "web", "--no-inherit-theme"}),
              "Host web terminal defaults: protocol=Ssh, environment=0 variable(s), theme=Workspace\n");
    // A variable is split at its first equals sign only, so "B=x=y" becomes B with the value
    // "x=y". The stored host is checked for this below.
    EXPECT_EQ(ok({"host-terminal-defaults", "web", "--env", "A=1", "--env", "B=x=y", "--protocol", "telnet"}),
              "Host web terminal defaults: protocol=Telnet, environment=2 variable(s), theme=Workspace\n");
    EXPECT_EQ(ok({"host-terminal-defaults", "web", "--theme", "high-contrast"}),
              "Host web terminal defaults: protocol=Telnet, environment=2 variable(s), theme=HighContrast\n");
    EXPECT_EQ(stored_host("web").environment[1].value, "x=y");
    EXPECT_EQ(ok({"host-terminal-defaults", "web", "--clear-environment"}),
              "Host web terminal defaults: protocol=Telnet, environment=0 variable(s), theme=HighContrast\n");
}

TEST_F(InventoryRun, StartupAndSftpPathSayWhenTheHostInheritsThem) {
    ok({"group-add", "g"});
    ok({"host-add", "loose", "loose.example", "-u", "root"});
    ok({"host-add", "member", "member.example", "-u", "root", "--group", "g"});

    // loose is in no group, so there is nothing to inherit from. --inherit is accepted, but the
    // confirmation does not mention inheritance as it does for member.
    EXPECT_EQ(ok({"host-startup", "loose", "--command", "ls", "--inherit"}), "Host loose startup saved\n");
    EXPECT_EQ(ok({"host-startup", "member", "--directory", "/srv", "--inherit"}),
              "Host member startup saved with Group inheritance\n");
    EXPECT_EQ(ok({"host-startup", "member", "--clear"}), "Host member startup cleared\n");
    // Without any option the command is treated as an empty startup command and gets that message.
    fails({"host-startup", "member"}, 1,
          "workspace startup command is empty, contains unsafe controls, or exceeds 16384 bytes");

    EXPECT_EQ(ok({"host-sftp-path", "member", "--path", " /srv/www "}), "Host member SFTP start path /srv/www\n");
    // --inherit without --path keeps the stored path and only turns inheritance on.
    EXPECT_EQ(ok({"host-sftp-path", "member", "--inherit"}),
              "Host member SFTP start path /srv/www with Group inheritance\n");
    EXPECT_EQ(ok({"host-sftp-path", "member", "--clear"}), "Host member SFTP start path cleared\n");
    // 4097 characters is one more than the limit allows.
    fails({"host-sftp-path", "member", "--path", std::string(4097, 'p')}, 1,
          "SFTP start path must not contain control characters or exceed 4096 bytes");
}

TEST_F(InventoryRun, OrganizeReplacesTagsOnlyWhenAskedAndLeavesUnnamedFlags) {
    ok({"tag-add", "A"});
    ok({"tag-add", "B"});
    ok({"group-add", "g", "--port", "2200"});
    ok({"host-add", "web", "web.example", "-u", "root"});
    // The port comes from the group. The group sets no user name, so root stays in effect although
    // the host now inherits it. The summary shows the tag as typed, b, while it is registered as
    // B.
    EXPECT_EQ(ok({"host-organize", "web", "--tag", "b", "--group", "G", "--inherit-username", "--inherit-port"}),
              "Organized web: root@web.example:2200 tags=b\n");
    // One --tag replaces the whole list, so b is gone. The next call names no tag and leaves the
    // list alone.
    EXPECT_EQ(ok({"host-organize", "web", "--tag", "A"}), "Organized web: root@web.example:2200 tags=A\n");
    EXPECT_EQ(ok({"host-organize", "web"}), "Organized web: root@web.example:2200 tags=A\n");
    // With inheritance of the port off, the host's own 22 is in effect again. The group itself is
    // kept.
    EXPECT_EQ(ok({"host-organize", "web", "--no-inherit-port"}), "Organized web: root@web.example:22 tags=A\n");
    const Host host = stored_host("web");
    EXPECT_FALSE(host.inherit_port);
    EXPECT_TRUE(host.inherit_username);  // the other flags as they were
    EXPECT_EQ(ok({"host-organize", "web", "--replace-tags", "--clear-group"}),
              "Organized web: root@web.example:22 tags=\n");
    EXPECT_FALSE(stored_host("web").inherit_username);  // nothing is inherited outside a group
    fails({"host-organize", "web", "--tag", "C"}, 1, "tag C is not registered in this vault");
}

TEST_F(InventoryRun, ChainIsShownAndSetWithNineHostsRefused) {
    ok({"host-add", "web", "web.example", "-u", "root"});
    EXPECT_EQ(ok({"host-chain", "web"}), "Jump chain for web:\n  direct connection\n");
    // Builds one command line with nine --jump options while the nine hosts are being created, so
    // the refusal is about the number of hops and not about an unknown host.
    std::vector<std::string> nine = {"host-chain", "web"};
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "j" + std::to_string(i);
        ok({"host-add", name, name + ".example", "-u", "hop"});
        nine.insert(nine.end(), {"--jump", name});
    }
    fails(nine, 1, "jump chain has 9 hosts; the maximum is 8");
    // Hosts are found in any case, and the hops keep the order in which they were given. The
    // listing shows j2 first, under its stored name.
    EXPECT_EQ(ok({"host-chain", "web", "--jump", "J2", "--jump", "j1"}), "Updated jump chain for web: 2 hop(s)\n");
    EXPECT_EQ(ok({"host-chain", "web"}),
              "Jump chain for web:\n  1. j2 (hop@j2.example:22)\n  2. j1 (hop@j1.example:22)\n");
    fails({"host-chain", "web", "--jump", "web"}, 1, "host cannot use itself as a jump host");
    // Repeats are recognised by host and not by spelling, so j1 and J1 are the same hop. The
    // message uses the stored name.
    fails({"host-chain", "web", "--jump", "j1", "--jump", "J1"}, 1, "jump host j1 appears more than once");
    EXPECT_EQ(ok({"host-chain", "web", "--clear"}), "Updated jump chain for web: 0 hop(s)\n");
}

TEST_F(InventoryRun, ProxyAndAuthCheckTheirOptionsInOrder) {
    ok({"host-add", "web", "web.example", "-u", "root"});
    EXPECT_EQ(ok({"host-proxy", "web", "--kind", "socks5", "--address", "proxy.example", "--port", "1080", "--username",
                  "bob"}),
              "Updated proxy for web: Socks5 proxy.example:1080 as bob\n");
    // A new proxy replaces the old one as a whole. No user name is given this time, so bob is gone
    // from the summary.
    EXPECT_EQ(ok({"host-proxy", "web", "--kind", "http-connect", "--address", "proxy.example", "--port", "3128"}),
              "Updated proxy for web: HttpConnect proxy.example:3128\n");
    EXPECT_EQ(ok({"host-proxy", "web", "--clear"}), "Cleared proxy for web\n");

    fails({"host-auth", "web", "password", "--identity", "x"}, 1,
          "agent/identity options do not apply to password authentication");
    fails({"host-auth", "web", "keyboard-interactive", "--agent-identity", "x"}, 1,
          "agent/identity options do not apply to keyboard-interactive authentication");
    fails({"host-auth", "web", "agent", "--identity", "x"}, 1, "--identity requires host-auth identity");
    // Both options are present, and the misplaced --agent-identity is reported, although
    // --identity would have been valid for this method.
    fails({"host-auth", "web", "identity", "--agent-identity", "x", "--identity", "y"}, 1,
          "--agent-identity requires host-auth agent");
    fails({"host-auth", "web", "identity"}, 1, "--identity is required for host-auth identity");
    // Neither the host nor the identity exists. The message shows that the identity is looked up
    // first.
    fails({"host-auth", "nowhere", "identity", "--identity", "nobody"}, 3, "identity was not found");

    // A blank agent identity is taken as none, so the host stores the backend without a
    // fingerprint.
    EXPECT_EQ(ok({"host-auth", "web", "agent", "--agent-identity", "   ", "--agent-backend", "open-ssh"}),
              "Updated authentication for web\n");
    // get_if returns a pointer into this Host, so the host is held in a named variable. A
    // temporary would be gone before the checks below.
    const Host with_agent = stored_host("web");
    const auto* agent = with_agent.authentication.get_if<vorlinth_domain::HostAuthentication::Agent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->backend, vorlinth_domain::SshAgentBackend::OpenSsh);
    EXPECT_FALSE(agent->identity_fingerprint.has_value());
    fails({"host-auth", "web", "fido2", "--agent-identity", "md5:nope"}, 1,
          "SSH agent fingerprint must use the SHA256:<base64> format");
    EXPECT_EQ(ok({"host-auth", "web", "keyboard-interactive"}), "Updated authentication for web\n");
    EXPECT_TRUE(stored_host("web").authentication.is<vorlinth_domain::HostAuthentication::KeyboardInteractive>());
}

// A name that would drive the terminal (a title change ended by BEL) is shown
// escaped wherever it is printed: confirmations, the review and errors.
TEST_F(InventoryRun, NamesAreShownWithTheirControlCharactersEscaped) {
    const std::string hostile = "ev\x1b]0;owned\x07";
    const std::string escaped = "ev\\u{1b}]0;owned\\u{7}";
    EXPECT_EQ(ok({"host-add", hostile, "10.0.0.1", "-u", "root"}).rfind("Added host " + escaped + " (", 0), 0u);
    ok({"host-add", "web", "web.example", "-u", "root"});
    // The second spelling differs only in the letters E and V, so both name the same host. Control
    // characters do not get in the way of the lookup, and the error shows the stored name escaped.
    fails({"host-chain", "web", "--jump", hostile, "--jump", "EV\x1b]0;owned\x07"}, 1,
          "jump host " + escaped + " appears more than once");
    const auto review = run({"host-add", "other", "10.0.0.1", "-u", "root"});
    EXPECT_NE(review.err.find("\n- " + escaped + " ("), std::string::npos) << review.err;
    // The raw escape character may not appear anywhere on standard error, not just in the line
    // that was matched.
    EXPECT_EQ(review.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(ok({"host-favorite", hostile}), "Host " + escaped + " is a favorite\n");
}

// A data file at the limits: 32 tags on a host, 8 hops, 16 group levels, 64
// variables; one more of each is refused.
TEST_F(InventoryRun, ListingsAndChangesAtTheLimitsCounts) {
    const auto vault = service();
    std::vector<std::string> tags;
    // Registers 33 tags, one more than a host may carry. The spare one serves the refusal at the
    // end of the test.
    for (int i = 0; i < 33; ++i) {
        tags.push_back("t" + std::to_string(i));
        ASSERT_TRUE(vault.create_tag(tags.back()).has_value());
    }
    // Starts empty, so g1 is a top-level group, and each later group goes below the one before it.
    // After the loop parent holds the id of g16, the deepest level allowed.
    std::optional<vorlinth_domain::Uuid> parent;
    for (int level = 1; level <= 16; ++level) {
        auto group = vault.create_group("g" + std::to_string(level), parent, std::nullopt, std::nullopt, {});
        ASSERT_TRUE(group.has_value()) << group.error().message();
        parent = group->id;
    }
    std::vector<std::string> hops;
    for (int i = 1; i <= 8; ++i) {
        hops.push_back("hop" + std::to_string(i));
        ASSERT_TRUE(vault.create_host_in_default_vault(hops.back(), hops.back() + ".example", 22, "hop", std::nullopt));
    }
    ASSERT_TRUE(vault.create_host_in_default_vault("target", "target.example", 22, "root", parent));
    // Takes the first 32 of the 33 tags, t0 to t31, which is exactly the limit.
    ASSERT_TRUE(vault.move_host("target", parent, {tags.begin(), tags.begin() + 32}, {}).has_value());
    ASSERT_TRUE(vault.set_host_jump_chain("target", hops).has_value());
    std::vector<vorlinth_domain::EnvironmentVariable> environment;
    for (int i = 0; i < 64; ++i)
        environment.push_back({"V" + std::to_string(i), "x"});
    ASSERT_TRUE(vault.set_host_terminal_settings("target", vorlinth_domain::HostTerminalProtocol::Ssh, environment,
                                                 vorlinth_domain::HostTerminalTheme::System, {}));

    const auto hosts = listing("hosts");
    // The iterator points into hosts, so the listing is kept in a variable of its own. The search
    // goes by name because the eight hop hosts are in the same listing.
    const auto target = std::find_if(hosts.begin(), hosts.end(), [](const auto& h) { return h["name"] == "target"; });
    ASSERT_NE(target, hosts.end());
    EXPECT_EQ((*target)["tags"].size(), 32u);
    EXPECT_EQ(listing("groups").size(), 16u);
    EXPECT_EQ(listing("tags").size(), 33u);
    const auto chain = ok({"host-chain", "target"});
    // One heading line and eight hops make nine line breaks.
    EXPECT_EQ(std::count(chain.begin(), chain.end(), '\n'), 9);
    EXPECT_NE(chain.find("\n  8. hop8 (hop@hop8.example:22)\n"), std::string::npos);
    EXPECT_EQ(ok({"host-terminal-defaults", "target", "--no-inherit-theme"}),
              "Host target terminal defaults: protocol=Ssh, environment=64 variable(s), theme=System\n");

    // g16 is on level 16, so a child of it would be on level 17.
    fails({"group-add", "g17", "--parent", "g16"}, 1, "group hierarchy exceeds 16 levels");
    std::vector<std::string> all_tags = {"host-organize", "target"};
    for (const auto& tag : tags)
        all_tags.insert(all_tags.end(), {"--tag", tag});
    // All 33 tags in one call go over the limit of 32.
    EXPECT_EQ(run(all_tags).exit_code, 1);
    EXPECT_EQ(run({"host-terminal-defaults", "target", "--env", "V64=x"}).exit_code, 0);  // replaces the 64
}

// Two programs changing one data file at once: every change survives, and a
// uniqueness check cannot be passed by both.
TEST_F(InventoryRun, TwoProgramsAddingHostsAtOnceLoseNothing) {
    constexpr int kEach = 100;
    // One list per writer, made before the threads start, so no two threads append to the same
    // vector.
    std::vector<std::vector<int>> failures(2);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 2; ++writer) {
        // writer is captured by value because the loop changes it while the threads run. The
        // captured locals outlive the threads, which are joined before the results are read.
        writers.emplace_back([&, writer] {
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
                if (run({"host-add", name, name + ".example", "-u", "root"}).exit_code != 0)
                    failures[writer].push_back(i);
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_TRUE(failures[0].empty() && failures[1].empty());
    // Two writers with 100 hosts each must leave 200. Fewer would mean that one program had
    // written over the other's change.
    EXPECT_EQ(listing("hosts").size(), 2u * kEach);

    // The six slots exist before the first thread starts, and each thread writes only to its own.
    // Growing the vector meanwhile would invalidate the references the threads hold.
    std::vector<test_support::ProcessResult> results(6);
    std::vector<std::thread> racers;
    for (auto& result : results)
        racers.emplace_back([&] { result = run({"vault-add", "Same"}); });
    for (auto& racer : racers)
        racer.join();
    // Exactly one of the six runs may succeed. That holds only if the name check and the write
    // happen as one step; otherwise two programs could both find the name free.
    EXPECT_EQ(std::count_if(results.begin(), results.end(), [](const auto& r) { return r.exit_code == 0; }), 1);
    const auto vaults = listing("vaults");
    // The exit codes tell what the programs reported and this listing tells what was stored. Both
    // have to agree on a single vault named Same.
    EXPECT_EQ(std::count_if(vaults.begin(), vaults.end(), [](const auto& v) { return v["name"] == "Same"; }), 1);
}

}  // namespace
