/*
 * Runs the forward rule calls of the vault service against a seeded data file and checks both the
 * returned rule and what the file then holds. A test fills a ForwardSeed, writes it with seed(),
 * calls the service, and reads the outcome back through load(). Refusals are checked by comparing
 * bytes() from before and after the call, so the earlier snapshot has to follow the last
 * successful write. Most calls attach the rule to the host from app(), since a rule cannot be
 * created for a host that is not stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seeded_vault.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

using seeded_vault::make_host;
using seeded_vault::make_vault;
using seeded_vault::SeededVault;

struct ForwardSeed {
    AppData data;
    ForwardSeed() {
        // The vault comes first because both hosts take its id, and app() depends on "app" staying
        // at index 0.
        data.vaults = {make_vault()};
        data.hosts = {make_host(data.vaults[0].id, "app"), make_host(data.vaults[0].id, "db")};
    }
    const Host& app() const { return data.hosts[0]; }
};

TEST(ForwardCreate, StoresRulesWithoutUniquenessOrBindChecks) {
    SeededVault vault;
    ForwardSeed seed;
    vault.seed(seed.data);
    const auto& service = vault.service();

    // Once " web " is trimmed, this rule and the twin below share host, name, kind, bind address
    // and port. Both must succeed, which shows that none of these acts as a unique key.
    const auto first = service.create_forward_rule(seed.app().id, " web ", ForwardRuleKind::Local, "0.0.0.0", 8080,
                                                   std::string("localhost"), 80, true, false);
    const auto twin = service.create_forward_rule(seed.app().id, "web", ForwardRuleKind::Local, "0.0.0.0", 8080,
                                                  std::string("localhost"), 80, false, false);
    // Port 0 is accepted as a bind port, while the next test has it refused as a target port.
    const auto port_zero = service.create_forward_rule(seed.app().id, "socks", ForwardRuleKind::Dynamic, "127.0.0.1", 0,
                                                       {}, {}, false, false);
    ASSERT_TRUE(first.has_value()) << first.error().message();
    ASSERT_TRUE(twin.has_value()) << twin.error().message();
    ASSERT_TRUE(port_zero.has_value()) << port_zero.error().message();
    EXPECT_EQ(first->name, "web");
    EXPECT_EQ(first->host_id, seed.app().id);
    EXPECT_FALSE(first->allow_non_loopback);  // stored as given, whatever the bind host
    // Whole rules are compared in order, so this also fixes that new rules are appended and that
    // the returned values, ids included, are the stored ones.
    EXPECT_EQ(vault.load().forwards, (std::vector<ForwardRule>{*first, *twin, *port_zero}));
}

TEST(ForwardCreate, RefusesAnUnknownHostAndBadTargetsWritingNothing) {
    SeededVault vault;
    ForwardSeed seed;
    vault.seed(seed.data);
    const auto& service = vault.service();
    // One snapshot serves the unknown host and the whole table below, since none of those calls
    // may write.
    const std::string before = vault.bytes();

    // The other arguments form a valid Local rule, so only the random host id can cause the
    // refusal.
    const auto no_host = service.create_forward_rule(Uuid::new_v4(), "web", ForwardRuleKind::Local, "127.0.0.1", 8080,
                                                     std::string("localhost"), 80, false, false);
    ASSERT_FALSE(no_host.has_value());
    EXPECT_EQ(no_host.error(), VaultError(StorageError::not_found("host")));

    struct Case {
        const char* what;
        ForwardRuleKind kind;
        std::optional<std::string> target_host;
        std::optional<std::uint16_t> target_port;
    };
    // A Dynamic rule may carry no part of a target, so either half alone is refused. Local and
    // Remote need a port that is present and not 0. The rows share one error kind, so only the
    // text in `what` tells which of them failed.
    const std::vector<Case> cases = {
        {"dynamic with a target host", ForwardRuleKind::Dynamic, "localhost", std::nullopt},
        {"dynamic with a target port", ForwardRuleKind::Dynamic, std::nullopt, 80},
        {"local without a target port", ForwardRuleKind::Local, "localhost", std::nullopt},
        {"remote with target port 0", ForwardRuleKind::Remote, "localhost", 0},
    };
    for (const Case& c : cases) {
        const auto rule = service.create_forward_rule(seed.app().id, "web", c.kind, "127.0.0.1", 8080, c.target_host,
                                                      c.target_port, false, false);
        ASSERT_FALSE(rule.has_value()) << c.what;
        EXPECT_EQ(rule.error(), VaultError(ValidationError(ValidationError::Kind::InvalidForwardTarget))) << c.what;
    }
    EXPECT_EQ(vault.bytes(), before);
}

TEST(ForwardUpdate, KeepsIdAndHostAndLeavesTheRuleAloneOnBadValues) {
    SeededVault vault;
    ForwardSeed seed;
    vault.seed(seed.data);
    const auto& service = vault.service();
    const auto rule = service.create_forward_rule(seed.app().id, "web", ForwardRuleKind::Local, "127.0.0.1", 8080,
                                                  std::string("localhost"), 80, false, false);
    ASSERT_TRUE(rule.has_value());

    // The update takes a full set of values, not a patch: the rule turns from Local with a target
    // into Dynamic with none, yet keeps its id and its host.
    const auto changed = service.update_forward_rule(rule->id, "socks", ForwardRuleKind::Dynamic, "0.0.0.0", 1080,
                                                     std::nullopt, std::nullopt, true, true);
    ASSERT_TRUE(changed.has_value()) << changed.error().message();
    EXPECT_EQ(changed->id, rule->id);
    EXPECT_EQ(changed->host_id, seed.app().id);
    EXPECT_EQ(vault.load().forwards, std::vector<ForwardRule>{*changed});

    // Taken after the successful update, so the final comparison covers just the two refusals that
    // follow.
    const std::string before = vault.bytes();
    // A single blank counts as an empty name, and the error names the field instead of quoting the
    // input.
    const auto bad = service.update_forward_rule(rule->id, " ", ForwardRuleKind::Dynamic, "0.0.0.0", 1080, std::nullopt,
                                                 std::nullopt, true, true);
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error(), VaultError(ValidationError::empty("forward name")));
    const auto missing = service.update_forward_rule(Uuid::new_v4(), "x", ForwardRuleKind::Dynamic, "0.0.0.0", 1080,
                                                     std::nullopt, std::nullopt, true, true);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), VaultError(StorageError::not_found("forward")));
    EXPECT_EQ(vault.bytes(), before);

    // The deletion comes after the byte comparison because it changes the file. Deleting the same
    // id again is an error, so a caller cannot treat a repeated delete as success.
    ASSERT_TRUE(service.delete_forward_rule(rule->id).has_value());
    EXPECT_TRUE(vault.load().forwards.empty());
    const auto again = service.delete_forward_rule(rule->id);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), VaultError(StorageError::not_found("forward")));
}

}  // namespace
}  // namespace vorlinth_vault_service
