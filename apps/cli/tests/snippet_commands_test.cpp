/*
 * Checks snippets on two levels. The first tests call check_snippet_variables() directly with a
 * script, the variables it had and the new secret and choice declarations, and compare the merged
 * list or the error text. The later ones run whole commands against the fixture's data file, where
 * each command builds on what the previous ones stored. Values for secrets can be typed only at a
 * terminal, so the last test drives a pane and waits for each prompt before it types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_console_fixture.hpp"
#include "run/snippet_declarations.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The snippet commands: how declarations merge with what a snippet has, what
// each command prints, and secrets entered only at the hidden prompt.
namespace vorlinth_cli::testing {
namespace {

using vorlinth_domain::SnippetVariable;
using vorlinth_domain::SnippetVariableKind;

// Spells out all fields of a variable, so an expected value can be compared as a whole and an
// unwanted default or option shows up too.
SnippetVariable declared(std::string name, std::string label, SnippetVariableKind kind,
                         std::optional<std::string> default_value = std::nullopt,
                         std::vector<std::string> options = {}) {
    return {std::move(name), std::move(label), kind, std::move(default_value), std::move(options)};
}

// Runs the check without any earlier variables, so the outcome depends on the script and the new
// declarations alone.
std::string error_of(std::string_view script, const std::vector<std::string>& secrets,
                     const std::vector<ChoiceVariable>& choices) {
    auto result = check_snippet_variables(script, {}, secrets, choices);
    return result ? "accepted" : result.error().text();
}

TEST(SnippetDeclarations, ANewScriptKeepsWhatRemainingPlaceholdersDeclared) {
    const std::vector<SnippetVariable> existing = {
        declared("host", "Target host", SnippetVariableKind::Text, "web1"),
        declared("mode", "Mode", SnippetVariableKind::Choice, "fast", {"fast", "slow"}),
        declared("gone", "Gone", SnippetVariableKind::Secret),
    };
    // "gone" has no placeholder in the new script and drops out, while host and mode keep label,
    // default and options. The unknown "fresh" becomes a text variable that uses its name as
    // label.
    auto merged = check_snippet_variables("ssh {{host}} run {{mode}} {{fresh}}", existing, {}, {});
    ASSERT_TRUE(merged.has_value()) << merged.error().text();
    EXPECT_EQ(*merged, (std::vector<SnippetVariable>{existing[0], existing[1],
                                                     declared("fresh", "fresh", SnippetVariableKind::Text)}));

    // New options: a default among them stays, otherwise the first one.
    auto kept = check_snippet_variables("{{mode}}", existing, {}, {{"mode", {"slow", "fast"}}});
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->at(0).default_value, "fast");
    // The old default "fast" is not among a and b, so the first new option takes its place; the
    // label "Mode" survives the change.
    auto replaced = check_snippet_variables("{{mode}}", existing, {}, {{"mode", {"a", "b"}}});
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->at(0), declared("mode", "Mode", SnippetVariableKind::Choice, "a", {"a", "b"}));

    // A secret loses its default and options.
    auto secret = check_snippet_variables("{{host}}", existing, {"host"}, {});
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(secret->at(0), declared("host", "Target host", SnippetVariableKind::Secret));
}

TEST(SnippetDeclarations, NamesMustBePlaceholdersAndOfOneKind) {
    // b is a placeholder and passes, so the error names z, the one that is not in the script.
    EXPECT_EQ(error_of("echo {{a}} {{b}}", {"b", "z"}, {}), "secret variable z is not a script placeholder");
    EXPECT_EQ(error_of("echo {{a}}", {"a"}, {{"a", {"x"}}}), "variable a cannot be both secret and choice");
    EXPECT_EQ(error_of("echo {{a}}", {}, {{"q", {"x"}}}), "choice variable q is not a script placeholder");
    EXPECT_EQ(error_of("echo {{a", {}, {}), "snippet variable unclosed placeholder is invalid");
    EXPECT_EQ(error_of("echo {{a}}", {"a"}, {}), "accepted");
}

class SnippetCommands : public CliConsole {
protected:
    std::filesystem::path script(const std::string& name, const std::string& text) {
        const auto path = home / name;
        test_support::write_file(path, text);
        return path;
    }
    // Returns standard output and uses EXPECT, since the ASSERT macros can't be used in a function
    // that returns a value. After a failure the test goes on with whatever was printed.
    std::string ok(const std::vector<std::string>& args) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }
    // Returns the error output and insists on exit code 1. A snippet that is not found ends with
    // 3, so that case calls run() itself.
    std::string failure(const std::vector<std::string>& args) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 1) << result.out;
        return result.err;
    }
    // Opens the data file anew on each call, so it sees what the last command saved. An unknown
    // name gives "missing", which then shows up in the failed comparison.
    std::string id_of(const std::string& name) {
        auto snippet = vorlinth_vault_service::VaultService::open(data_file).find_snippet_by_reference(name);
        return snippet ? snippet->id.hyphenated() : "missing";
    }
};

TEST_F(SnippetCommands, AddShowEditRenderRemoveWithPackages) {
    EXPECT_TRUE(ok({"snippets", "package-add", "Ops"}).starts_with("Added snippet package Ops ("));
    // Package names are compared without regard to case, so OPS collides with Ops; the error
    // repeats the name as typed.
    EXPECT_EQ(failure({"snippets", "package-add", "OPS"}), "Error: a snippet package named OPS already exists\n");
    const auto file = script("deploy.sh", "cd {{dir}} && ./run {{mode}}");
    EXPECT_TRUE(ok({"snippets", "add", "deploy", "--file", file.string(), "--package", "ops", "--description",
                    "line\tone\ntwo\x1b[2J\rX", "--choice-variable", "mode=fast, slow,,"})
                    .starts_with("Added snippet deploy ("));
    const std::string id = id_of("deploy");
    // In this view tab and newline stay as they are, while the escape character and the carriage
    // return are written out, so a stored description can't control the terminal.
    EXPECT_EQ(ok({"snippets", "show", "DEPLOY"}),
              "Name: deploy\nID: " + id +
                  "\nDescription: line\tone\ntwo\\u{1b}[2J\\u{d}X\nVariables: dir, mode\n"
                  "  dir\tText\tdir\n  mode\tChoice\tmode\n--- script ---\n"
                  "cd {{dir}} && ./run {{mode}}\n");
    // The 20 characters after the ID are a tab, "deploy" (6), another tab and "line one two" (12).
    // In a list the tab and newline of the description turn into spaces, so a snippet stays on one
    // row.
    EXPECT_EQ(ok({"snippets", "list", "--package", "Ops"}).substr(0, id.size() + 20), id + "\tdeploy\tline one two");

    // The last value of a name wins; the choice's default is its first option.
    EXPECT_EQ(ok({"snippets", "render", "deploy", "--var", "dir=/a", "--var", "dir=/b=c", "--var", "other=1"}),
              "cd /b=c && ./run fast\n");
    EXPECT_EQ(failure({"snippets", "render", "deploy"}), "Error: snippet variable dir has no value\n");
    // Unlike names of snippets and packages, options are matched exactly: FAST is not fast.
    EXPECT_EQ(failure({"snippets", "render", "deploy", "--var", "dir=x", "--var", "mode=FAST"}),
              "Error: snippet variable mode has an invalid value\n");

    // A new script keeps the choice, gains a text variable, and the package goes.
    const auto edited = script("edited.sh", "./run {{mode}} {{user}}\n");
    // The ID is the same as before the rename, so references by ID keep working after an edit.
    EXPECT_TRUE(ok({"snippets", "edit", "deploy", "--file", edited.string(), "--name", "deploy2", "--clear-package"})
                    .starts_with("Updated snippet deploy2 (" + id + ")"));
    EXPECT_EQ(ok({"snippets", "show", id}),
              "Name: deploy2\nID: " + id +
                  "\nDescription: line\tone\ntwo\\u{1b}[2J\\u{d}X\nVariables: mode, user\n"
                  "  mode\tChoice\tmode\n  user\tText\tuser\n--- script ---\n"
                  "./run {{mode}} {{user}}\n");
    EXPECT_EQ(ok({"snippets", "list", "--package", "Ops"}), "");
    // dir was a placeholder of the old script only; declarations are checked against the script
    // now stored.
    EXPECT_EQ(failure({"snippets", "edit", "deploy2", "--secret-variable", "dir"}),
              "Error: secret variable dir is not a script placeholder\n");
    EXPECT_EQ(failure({"snippets", "add", "x", "--file", (home / "absent.sh").string()}),
              "Error: cannot read snippet file " + (home / "absent.sh").string() + ": No such file or directory\n");

    // The first 30 characters end just before the ID, which is not compared here.
    EXPECT_EQ(ok({"snippets", "package-edit", "ops", "Tools"}).substr(0, 30), "Updated snippet package Tools ");
    EXPECT_EQ(ok({"snippets", "package-remove", "TOOLS"}),
              "Removed snippet package TOOLS; its snippets are now unfiled\n");
    EXPECT_EQ(ok({"snippets", "package-list"}), "");
    EXPECT_EQ(ok({"snippets", "remove", "DEPLOY2"}), "Removed snippet DEPLOY2\n");
    const auto gone = run({"snippets", "show", "deploy2"});
    EXPECT_EQ(gone.exit_code, 3);
    EXPECT_EQ(gone.err, "Error: snippet was not found\n");
}

TEST_F(SnippetCommands, SecretsAreAskedAtTheHiddenPromptOnly) {
    const auto file = script("login.sh", "login {{user}} {{token}} {{pin}}");
    ok({"snippets", "add", "login", "--file", file.string(), "--secret-variable", "token", "--secret-variable", "pin"});
    // Supplying a secret as an argument is refused outright, because it would end up in the shell
    // history and in the list of processes.
    EXPECT_EQ(failure({"snippets", "render", "login", "--var", "user=u", "--var", "token=t"}),
              "Error: secret variable token must not be supplied through --var; enter it at the hidden prompt\n");

    auto pane = terminal();
    // Both secrets are asked for although the user name is missing; the
    // missing value is reported after the prompts.
    pane->type(command_line({"snippets", "render", "login"}));
    // Waiting for the prompt matters: text typed before the program turns echo off could appear on
    // the screen and upset the count below.
    ASSERT_TRUE(pane->wait_for_text("token:"));
    pane->type("tok-value");
    ASSERT_TRUE(pane->wait_for_text("pin:"));
    pane->type("1234");
    ASSERT_EQ(status_of(*pane), 1);
    EXPECT_NE(pane->capture().find("Error: snippet variable user has no value"), std::string::npos);

    // Clears the first run's prompts from the screen; otherwise the next wait could be satisfied
    // by the old "token:" and type too early.
    pane->type("clear");
    pane->type(command_line({"snippets", "render", "login", "--var", "user=ann"}));
    ASSERT_TRUE(pane->wait_for_text("token:"));
    pane->type("tok-value");
    ASSERT_TRUE(pane->wait_for_text("pin:"));
    pane->type("1234");
    ASSERT_EQ(status_of(*pane), 0) << pane->capture();
    const std::string screen = pane->capture();
    // Typed without echo, then printed as part of the rendered text.
    EXPECT_EQ(count(screen, "tok-value"), 1u) << screen;
    EXPECT_NE(screen.find("login ann tok-value 1234"), std::string::npos) << screen;
}

}  // namespace
}  // namespace vorlinth_cli::testing
