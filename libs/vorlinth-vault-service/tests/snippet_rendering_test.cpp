/*
 * Covers how placeholders in a snippet script are filled in, and how variable declarations and
 * packages are kept in the vault. The rendering tests need no store: they build a snippet in
 * memory and compare one string, which is either the text or the error. The fixture-based tests go
 * through the service and read the vault back. Both halves rest on one rule, that the declared
 * variables and the placeholders in the script name the same set, and that a snippet without
 * declarations gets text variables made from its placeholders.
 */
#include "vorlinth_vault_service/snippet_rendering.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seeded_vault.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

// Leaving out the variables gives an undeclared snippet, whose placeholders then stand for its
// variables.
Snippet snippet_of(std::string script, std::vector<SnippetVariable> variables = {}) {
    Snippet snippet;
    snippet.id = Uuid::new_v4();
    snippet.name = "s";
    snippet.script = std::move(script);
    snippet.variables = std::move(variables);
    return snippet;
}

// Uses the name as the label too, which is the form the service gives to variables it derives from
// a script. Comparisons with derived variables depend on that.
SnippetVariable variable(std::string name, SnippetVariableKind kind = SnippetVariableKind::Text,
                         std::optional<std::string> default_value = std::nullopt,
                         std::vector<std::string> options = {}) {
    return {name, name, kind, std::move(default_value), std::move(options)};
}

// Folds both outcomes into one string, so a test can state the expected text or the expected error
// message in the same way.
std::string rendered(const Snippet& snippet, const SnippetValues& values) {
    auto text = render_snippet(snippet, values);
    return text ? *text : "error: " + text.error().message();
}

TEST(SnippetRender, FillsEveryPlaceholderFromValuesThenDefaults) {
    const Snippet undeclared = snippet_of("cd {{dir}} && ls {{dir}}");
    // One value fills both places, and a value for a name that the script lacks is ignored rather
    // than refused.
    EXPECT_EQ(rendered(undeclared, {{"dir", "/srv"}, {"unused", "x"}}), "cd /srv && ls /srv");
    EXPECT_EQ(rendered(undeclared, {}), "error: snippet variable dir has no value");

    // Replacement runs over the text one variable at a time, a before b. With a set to {{b}}, the
    // first step gives "echo {{b}} {{b}}" and the second, with b set to x, gives "echo x x".
    const Snippet declared = snippet_of("echo {{a}} {{b}}", {variable("a", SnippetVariableKind::Text, "deflt"),
                                                             variable("b", SnippetVariableKind::Secret)});
    EXPECT_EQ(rendered(declared, {{"b", "s3cret"}}), "echo deflt s3cret");
    EXPECT_EQ(rendered(declared, {{"a", ""}, {"b", "x"}}), "echo  x");  // an empty value wins over the default
    // A value naming a later variable is replaced when that variable comes.
    EXPECT_EQ(rendered(declared, {{"a", "{{b}}"}, {"b", "x"}}), "echo x x");
    // A value holding its own placeholder is not expanded again.
    EXPECT_EQ(rendered(declared, {{"a", "{{a}}"}, {"b", "x"}}), "echo {{a}} x");
}

TEST(SnippetRender, RefusesValuesOverTheLimitWithNulOrOutsideTheChoices) {
    const Snippet snippet = snippet_of(
        "run {{v}} {{mode}}", {variable("v"), variable("mode", SnippetVariableKind::Choice, "fast", {"fast", "slow"})});
    // The limit itself is allowed. The length is 4 for "run ", the value, and 5 for " fast", which
    // comes from the default of the choice.
    EXPECT_EQ(rendered(snippet, {{"v", std::string(kSnippetValueMaxBytes, 'x')}}).size(),
              4 + kSnippetValueMaxBytes + 5);
    const std::string invalid_v = "error: snippet variable v has an invalid value";
    EXPECT_EQ(rendered(snippet, {{"v", std::string(kSnippetValueMaxBytes + 1, 'x')}}), invalid_v);
    // The explicit length keeps the NUL and the byte after it in the string; without it the value
    // would be a harmless "a".
    EXPECT_EQ(rendered(snippet, {{"v", std::string("a\0b", 3)}}), invalid_v);
    // Choices are compared exactly, so another case of a listed option is refused.
    EXPECT_EQ(rendered(snippet, {{"v", "x"}, {"mode", "Fast"}}), "error: snippet variable mode has an invalid value");
    EXPECT_EQ(rendered(snippet, {{"v", "x"}, {"mode", "slow"}}), "run x slow");
}

TEST(SnippetRender, DeclarationsThatNoLongerMatchTheScriptFail) {
    // The script asks for "new" while the declaration names "old". This is an error and does not
    // fall back to text variables, as an empty declaration list would.
    const Snippet stale = snippet_of("echo {{new}}", {variable("old")});
    auto variables = effective_snippet_variables(stale);
    ASSERT_FALSE(variables.has_value());
    EXPECT_EQ(variables.error().message(), "snippet variable definitions do not match the script placeholders");
    // Placeholders come in order of first appearance with repeats dropped, not sorted by name.
    EXPECT_EQ(snippet_placeholders(snippet_of("{{b}} {{a}} {{b}}")), (std::vector<std::string>{"b", "a"}));
}

// GoogleTest builds a new fixture for each test, so the vault starts out empty every time.
struct SnippetStore : ::testing::Test {
    seeded_vault::SeededVault vault;
    const VaultService& service() { return vault.service(); }
};

TEST_F(SnippetStore, DeclaredVariablesAreStoredAndMustMatchThePlaceholders) {
    auto secret = variable("token", SnippetVariableKind::Secret);
    // A label that differs from the name shows that the stored declaration is the one passed in
    // and not one derived from the script.
    secret.label = "API token";
    auto created = service().create_snippet("deploy", "", "curl -H {{token}} {{url}}", std::nullopt,
                                            std::vector<SnippetVariable>{secret, variable("url")});
    ASSERT_TRUE(created.has_value()) << created.error().message();
    EXPECT_EQ(vault.load().snippets.at(0).variables.at(0), secret);

    const std::string before = vault.bytes();
    // The new script no longer uses {{token}}, so a declaration too many is refused just like a
    // missing one.
    auto mismatched = service().update_snippet("deploy", "deploy", "", "curl {{url}}", std::nullopt,
                                               std::vector<SnippetVariable>{secret, variable("url")});
    ASSERT_FALSE(mismatched.has_value());
    EXPECT_EQ(vault.bytes(), before);
    // Without declarations an update takes the placeholders as text variables.
    auto plain = service().update_snippet("deploy", "deploy", "", "curl {{url}}", std::nullopt);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->variables, std::vector<SnippetVariable>{variable("url")});
}

TEST_F(SnippetStore, PackagesAreListedByNameRenamedAndRemovedLeavingTheirSnippetsUnfiled) {
    // Packages of every vault are listed together.
    AppData seeded;
    seeded.vaults = {seeded_vault::make_vault("Personal"), seeded_vault::make_vault("Team")};
    vault.seed(seeded);
    // "beta" is created first, so the listing has to sort to put "Alpha" in front.
    for (const char* name : {"beta", "Alpha"})
        ASSERT_TRUE(service().create_snippet_package(name).has_value()) << name;
    // create_snippet_package takes no vault, so the package for the second vault is added to the
    // loaded data, which is then seeded again as a whole.
    AppData data = vault.load();
    data.snippet_packages.push_back(*SnippetPackage::create(data.vaults[1].id, "alpha"));
    vault.seed(data);
    std::vector<std::string> names;
    const auto listed = service().list_snippet_packages();
    ASSERT_TRUE(listed.has_value());
    for (const auto& package : *listed)
        names.push_back(package.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "beta"}));

    auto duplicate = service().create_snippet_package(" BETA ");
    ASSERT_FALSE(duplicate.has_value());
    // The message quotes the name untrimmed, hence the double spaces, although the comparison used
    // the trimmed form.
    EXPECT_EQ(duplicate.error().message(), "a snippet package named  BETA  already exists");

    // A copy, so its id stays usable after the package is renamed.
    auto beta = *service().find_snippet_package_by_reference("beta");
    ASSERT_TRUE(service().create_snippet("ls", "", "ls", beta.id).has_value());
    // The reference ignores case and the new name is trimmed. Keeping the id is what leaves the
    // filed snippet attached.
    auto renamed = service().rename_snippet_package("BETA", "  Beta tools ");
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->name, "Beta tools");
    EXPECT_EQ(renamed->id, beta.id);
    // Its own name in another case is no duplicate; another package's name is.
    EXPECT_TRUE(service().rename_snippet_package("beta tools", "BETA TOOLS").has_value());
    EXPECT_FALSE(service().rename_snippet_package("beta tools", "ALPHA").has_value());

    // The package is removed by the text of its id, which still works after two renames.
    ASSERT_TRUE(service().delete_snippet_package(beta.id.hyphenated()).has_value());
    data = vault.load();
    EXPECT_EQ(data.snippet_packages.size(), 2u);
    ASSERT_EQ(data.snippets.size(), 1u);
    // Deleting a package clears the link in its snippets and keeps the snippets themselves.
    EXPECT_FALSE(data.snippets[0].package_id.has_value());
    auto missing = service().delete_snippet_package("beta tools");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(), "snippet package was not found");
}

}  // namespace
}  // namespace vorlinth_vault_service
