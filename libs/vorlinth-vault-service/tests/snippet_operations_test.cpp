/*
 * Runs the snippet operations of the vault service against a seeded vault: create, update, look
 * up, list and delete. A test fills an AppData, hands it to the vault with seed(), calls the
 * service, then compares the returned value with what load() reads back. For refused calls it
 * takes bytes() beforehand and expects the same bytes afterwards, so a failed operation must not
 * rewrite the store. Seeding has to come before the service calls, and the position of entries in
 * the seed matters, because the first vault is the default and the first stored name wins a
 * lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seeded_vault.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

using seeded_vault::make_vault;
using seeded_vault::SeededVault;
using seeded_vault::uuid_forms;

// The script has no placeholders, so the empty variable list agrees with it.
Snippet make_snippet(const Uuid& vault_id, std::string name, std::optional<Uuid> package = std::nullopt) {
    Snippet snippet;
    snippet.id = Uuid::new_v4();
    snippet.vault_id = vault_id;
    snippet.package_id = package;
    snippet.name = std::move(name);
    snippet.script = "uptime";
    return snippet;
}

// Fills the package directly, without going through the service's name and duplicate checks.
SnippetPackage make_package(const Uuid& vault_id, std::string name) {
    return {Uuid::new_v4(), vault_id, std::move(name)};
}

std::vector<std::string> names_of(const std::vector<Snippet>& snippets) {
    std::vector<std::string> names;
    for (const auto& snippet : snippets)
        names.push_back(snippet.name);
    return names;
}

// Two vaults, each with a package; "deploy" in the first vault.
struct SnippetSeed {
    AppData data;
    SnippetSeed() {
        // Order matters twice: the first vault is the default one for new snippets, and the
        // packages on the next line need the vault ids made here.
        data.vaults = {make_vault("Personal"), make_vault("Team")};
        data.snippet_packages = {make_package(data.vaults[0].id, "ops"), make_package(data.vaults[1].id, "team")};
        data.snippets = {make_snippet(data.vaults[0].id, "deploy")};
    }
    // Refers to a fixed position in data, so tests may add packages behind these two but not in
    // front of them.
    const SnippetPackage& ops() const { return data.snippet_packages[0]; }
    const SnippetPackage& team() const { return data.snippet_packages[1]; }
};

TEST(SnippetCreate, StoresTrimmedFieldsWithTextVariablesInTheDefaultVault) {
    SeededVault vault;
    SnippetSeed seed;
    vault.seed(seed.data);
    const auto& service = vault.service();

    // The CR LF in the script is stored as a line feed, and {{unit}} used twice yields one
    // variable. Without declarations that variable is of kind Text, labelled with its own name,
    // with no default.
    const auto created =
        service.create_snippet(" restart ", " restarts it ", "systemctl restart {{unit}}\r\n{{unit}}", seed.ops().id);
    ASSERT_TRUE(created.has_value()) << created.error().message();
    EXPECT_EQ(created->name, "restart");
    EXPECT_EQ(created->description, "restarts it");
    EXPECT_EQ(created->script, "systemctl restart {{unit}}\n{{unit}}");
    EXPECT_EQ(created->vault_id, seed.data.vaults[0].id);
    EXPECT_EQ(created->package_id, seed.ops().id);
    ASSERT_EQ(created->variables.size(), 1u);
    EXPECT_EQ(created->variables[0], (SnippetVariable{"unit", "unit", SnippetVariableKind::Text, std::nullopt, {}}));
    EXPECT_EQ(vault.load().snippets.back(), *created);

    const std::string before = vault.bytes();
    // The duplicate check works on the trimmed name and ignores ASCII case, so " Deploy " collides
    // with "deploy".
    const auto taken = service.create_snippet(" Deploy ", "", "echo", std::nullopt);
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error(), VaultError::duplicate_snippet(" Deploy "));  // as passed in
    EXPECT_EQ(vault.bytes(), before);
    // Upper and lower case of a letter outside ASCII count as different names here, although
    // listing sorts them as equal.
    ASSERT_TRUE(service.create_snippet("\xC3\x84", "", "echo", std::nullopt).has_value());
    EXPECT_TRUE(service.create_snippet("\xC3\xA4", "", "echo", std::nullopt).has_value());
}

TEST(SnippetCreate, ChecksThePackageByIdAndItsVault) {
    SeededVault vault;
    SnippetSeed seed;
    // A package whose name is the text of another id must not stand in for it.
    const Uuid unknown = Uuid::new_v4();
    // If the package were resolved like a text reference, which also matches names, this entry
    // would be found and the unknown id accepted.
    seed.data.snippet_packages.push_back(make_package(seed.data.vaults[0].id, unknown.hyphenated()));
    vault.seed(seed.data);
    const auto& service = vault.service();
    const std::string before = vault.bytes();

    // The new snippet goes into the default vault, while this package belongs to the second one.
    const auto cross = service.create_snippet("a", "", "echo", seed.team().id);
    ASSERT_FALSE(cross.has_value());
    EXPECT_EQ(cross.error().kind(), VaultError::Kind::CrossVaultSnippetPackage);
    const auto missing = service.create_snippet("b", "", "echo", unknown);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), VaultError(StorageError::not_found("snippet package")));
    EXPECT_EQ(vault.bytes(), before);
}

TEST(SnippetUpdate, RegeneratesTheVariablesAndKeepsIdAndVault) {
    SeededVault vault;
    SnippetSeed seed;
    // Placed in the second vault, so the update below would show it if the snippet were moved to
    // the default vault.
    Snippet old = make_snippet(seed.data.vaults[1].id, "backup", seed.team().id);
    old.script = "tar czf {{target}} {{source}}";
    old.variables = {{"target", "Target file", SnippetVariableKind::Choice, "a.tgz", {"a.tgz", "b.tgz"}},
                     {"source", "Source", SnippetVariableKind::Secret, std::nullopt, {}}};
    seed.data.snippets.push_back(old);
    vault.seed(seed.data);
    const auto& service = vault.service();

    // Passing no package unfiles the snippet; it does not mean "leave as it is".
    const auto updated = service.update_snippet("BACKUP", "Backup", "", "tar czf {{target}} {{dir}}", std::nullopt);
    ASSERT_TRUE(updated.has_value()) << updated.error().message();
    EXPECT_EQ(updated->id, old.id);
    EXPECT_EQ(updated->vault_id, old.vault_id);
    EXPECT_EQ(updated->package_id, std::nullopt);
    // The variables are rebuilt from the new script. Even "target", which appears in both scripts,
    // loses its label, kind, default and options.
    const std::vector<SnippetVariable> text_only = {{"target", "target", SnippetVariableKind::Text, std::nullopt, {}},
                                                    {"dir", "dir", SnippetVariableKind::Text, std::nullopt, {}}};
    EXPECT_EQ(updated->variables, text_only);
    EXPECT_EQ(vault.load().snippets.back(), *updated);

    // The package must lie in the snippet's own vault.
    const auto cross = service.update_snippet("backup", "backup", "", "echo", seed.ops().id);
    ASSERT_FALSE(cross.has_value());
    EXPECT_EQ(cross.error().kind(), VaultError::Kind::CrossVaultSnippetPackage);
}

TEST(SnippetUpdate, ChecksTheScriptFirstThenTheReferenceThenTheName) {
    SeededVault vault;
    SnippetSeed seed;
    seed.data.snippets.push_back(make_snippet(seed.data.vaults[0].id, "status"));
    vault.seed(seed.data);
    const auto& service = vault.service();
    const std::string before = vault.bytes();

    // Both the script and the reference are bad here; the validation error shows that the script
    // is checked before the lookup.
    const auto bad_script = service.update_snippet("nothing", "x", "", "echo {{", std::nullopt);
    ASSERT_FALSE(bad_script.has_value());
    EXPECT_EQ(bad_script.error().kind(), VaultError::Kind::Validation);
    // References are matched without trimming, so the leading space makes this a miss, unlike new
    // names, which are trimmed first.
    const auto no_match = service.update_snippet(" status", "x", "", "echo", std::nullopt);
    ASSERT_FALSE(no_match.has_value());
    EXPECT_EQ(no_match.error(), VaultError(StorageError::not_found("snippet")));
    // The new name collides with "deploy" after trimming and ignoring case, yet the error carries
    // the text as passed in.
    const auto taken = service.update_snippet("status", "DEPLOY ", "", "echo", std::nullopt);
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error(), VaultError::duplicate_snippet("DEPLOY "));
    EXPECT_EQ(vault.bytes(), before);

    // A snippet's own entry is left out of the duplicate check, otherwise changing just the case
    // of a name would be impossible.
    EXPECT_EQ(service.update_snippet("status", "STATUS", "", "echo", std::nullopt)->name, "STATUS");
}

TEST(SnippetReference, FindsByEveryIdFormAndByNameFirstStoredWinning) {
    SeededVault vault;
    SnippetSeed seed;
    // Same name as the first snippet except for case, but in another vault. A lookup by name
    // returns the first one, so this one can be reached by its id alone.
    seed.data.snippets.push_back(make_snippet(seed.data.vaults[1].id, "DEPLOY"));
    vault.seed(seed.data);
    const auto& service = vault.service();
    const Snippet& team_deploy = seed.data.snippets[1];

    for (const std::string& form : uuid_forms(team_deploy.id)) {
        const auto found = service.find_snippet_by_reference(form);
        ASSERT_TRUE(found.has_value()) << form;
        EXPECT_EQ(found->id, team_deploy.id) << form;
    }
    EXPECT_EQ(service.find_snippet_by_reference("Deploy")->id, seed.data.snippets[0].id);
    EXPECT_EQ(service.find_snippet_package_by_reference("TEAM")->id, seed.team().id);
    // Package references are not trimmed either; the trailing space turns a match into a miss.
    const auto no_package = service.find_snippet_package_by_reference("team ");
    ASSERT_FALSE(no_package.has_value());
    EXPECT_EQ(no_package.error(), VaultError(StorageError::not_found("snippet package")));
}

TEST(SnippetList, SortsByUnicodeLowerCaseKeepingTiesAndFiltersByPackage) {
    SeededVault vault;
    AppData seed;
    seed.vaults = {make_vault("Personal"), make_vault("Team")};
    const SnippetPackage ops = make_package(seed.vaults[0].id, "ops");
    seed.snippet_packages = {ops};
    // Stored out of order and across two vaults, so neither the stored order nor a per-vault
    // grouping gives the expected list.
    seed.snippets = {make_snippet(seed.vaults[0].id, "gamma", ops.id), make_snippet(seed.vaults[1].id, "\xC3\xA4rger"),
                     make_snippet(seed.vaults[0].id, "Beta"),          make_snippet(seed.vaults[0].id, "alpha", ops.id),
                     make_snippet(seed.vaults[0].id, "\xC3\x84RGER"),  make_snippet(seed.vaults[0].id, "alp")};
    vault.seed(seed);

    // With no package given, snippets from both vaults are merged. "alp" precedes "alpha" as its
    // prefix, "Beta" sorts as "beta", and the two names starting with a letter outside ASCII come
    // after "gamma".
    const auto all = vault.service().list_snippets();
    ASSERT_TRUE(all.has_value());
    // "ärger" and "ÄRGER" lower-case alike and keep their stored order.
    EXPECT_EQ(names_of(*all),
              (std::vector<std::string>{"alp", "alpha", "Beta", "gamma", "\xC3\xA4rger", "\xC3\x84RGER"}));
    // The filter keeps the same sorting: "gamma" is stored before "alpha" but listed after it.
    const auto in_ops = vault.service().list_snippets(ops.id);
    ASSERT_TRUE(in_ops.has_value());
    EXPECT_EQ(names_of(*in_ops), (std::vector<std::string>{"alpha", "gamma"}));
}

TEST(SnippetDelete, RemovesByReferenceAndReportsAMissOnceGone) {
    SeededVault vault;
    SnippetSeed seed;
    vault.seed(seed.data);
    ASSERT_TRUE(vault.service().delete_snippet("DEPLOY").has_value());
    EXPECT_TRUE(vault.load().snippets.empty());
    const std::string before = vault.bytes();
    // Deleting again is an error, not a silent success, and it leaves the stored bytes as they
    // were.
    const auto again = vault.service().delete_snippet("deploy");
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), VaultError(StorageError::not_found("snippet")));
    EXPECT_EQ(vault.bytes(), before);
}

}  // namespace
}  // namespace vorlinth_vault_service
