/*
 * Runs the snippet subcommands against the vault. run_snippets visits the parsed command, and
 * overload resolution picks the run() for its record; each one returns the first error it meets
 * and otherwise prints its result to stdout. Add and Edit pass the script through read_script and
 * check_snippet_variables before they write, so a bad file or declaration leaves the vault
 * unchanged. Render is the one that prompts, and it wipes the values and the rendered text
 * afterwards.
 */
#include "run/snippet_runners.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "run/console.hpp"
#include "run/runner_support.hpp"
#include "run/snippet_declarations.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"
#include "vorlinth_vault_service/snippet_rendering.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::Snippet;
using vorlinth_domain::SnippetVariable;
using vorlinth_domain::SnippetVariableKind;
using vorlinth_domain::Uuid;

// The cap of a script file: room past the largest script, so that a script a
// little too long is told so by the script rule.
constexpr std::uint64_t kScriptFileMaxBytes = 2 * vorlinth_domain::limits::kSnippetScriptMaxBytes;

// A line end after text that does not end with one.
void print_closed(std::string_view text) {
    fmt::print("{}", text);
    // The empty test has to come first, since back() on an empty string is undefined; empty text
    // prints as one blank line.
    if (text.empty() || text.back() != '\n') fmt::print("\n");
}

// With no default label, a compiler can warn when a new kind is not handled. Text breaks out to
// the final return, which also covers a value outside the enumeration.
std::string_view kind_word(SnippetVariableKind kind) {
    switch (kind) {
        case SnippetVariableKind::Secret:
            return "Secret";
        case SnippetVariableKind::Choice:
            return "Choice";
        case SnippetVariableKind::Text:
            break;
    }
    return "Text";
}

// The whole script file as UTF-8. Only a regular file is read, and only a
// little more than the largest script: anything longer fails the script rule
// anyway.
std::expected<std::string, CommandError> read_script(const std::filesystem::path& path) {
    // Puts the cause under one heading that names the file, so each way to fail below reads the
    // same.
    const auto failure = [&](std::string cause) {
        return std::unexpected(CommandError(std::move(cause))
                                   .wrapped(fmt::format("cannot read snippet file {}", printable(path.string()))));
    };
    auto script = vorlinth_domain::read_regular_file(path, kScriptFileMaxBytes);
    if (!script) {
        // An operating system error is worded from its error code; the other kinds of read failure
        // bring their own message.
        if (const auto* os = script.error().get_if<vorlinth_domain::FileReadError::Os>())
            return failure(std::strerror(os->error.code.value()));
        return failure(script.error().message());
    }
    // Checked here so that the message names the file, before the text reaches the placeholder
    // parser or the vault.
    if (!vorlinth_domain::is_valid_utf8(*script)) return failure("the file is not UTF-8 text");
    return std::move(*script);
}

// Three outcomes: an empty optional when no package was named, the id when the reference resolves,
// and an error when it does not. Callers must test the outer result before they read the optional.
std::expected<std::optional<Uuid>, CommandError> package_id(const RunContext& context,
                                                            const std::optional<std::string>& reference) {
    if (!reference) return std::nullopt;
    auto package = checked(context.vault.find_snippet_package_by_reference(*reference));
    if (!package) return std::unexpected(package.error());
    return package->id;
}

CommandResult run(const RunContext& context, const snippets::List& command) {
    auto package = package_id(context, command.package);
    if (!package) return std::unexpected(package.error());
    auto list = checked(context.vault.list_snippets(*package));
    if (!list) return std::unexpected(list.error());
    for (const Snippet& snippet : *list) {
        // Rows are separated by line ends and columns by tabs, so these characters inside a
        // description would break the table. Each one is replaced by one space in a copy: "a\r\nb"
        // becomes "a", two spaces, "b".
        std::string description = snippet.description;
        for (char& c : description)
            if (c == '\r' || c == '\n' || c == '\t') c = ' ';
        fmt::print("{}\t{}\t{}\n", snippet.id.hyphenated(), printable(snippet.name), printable(description));
    }
    return {};
}

CommandResult run(const RunContext& context, const snippets::Add& command) {
    auto package = package_id(context, command.package);
    if (!package) return std::unexpected(package.error());
    auto script = read_script(command.file);
    if (!script) return std::unexpected(script.error());
    // A new snippet has no earlier declarations, so the existing list is empty. This must run
    // before the script is moved into the vault call below.
    auto variables = check_snippet_variables(*script, {}, command.secret_variables, command.choice_variables);
    if (!variables) return std::unexpected(variables.error());
    auto snippet = checked(context.vault.create_snippet(command.name, command.description, std::move(*script), *package,
                                                        std::move(*variables)));
    if (!snippet) return std::unexpected(snippet.error());
    fmt::print("Added snippet {} ({})\n", printable(snippet->name), snippet->id.hyphenated());
    return {};
}

CommandResult run(const RunContext& context, const snippets::Show& command) {
    auto snippet = checked(context.vault.find_snippet_by_reference(command.snippet));
    if (!snippet) return std::unexpected(snippet.error());
    fmt::print("Name: {}\nID: {}\nDescription: {}\n", printable(snippet->name), snippet->id.hyphenated(),
               printable_lines(snippet->description));
    // Prints the placeholder names on one line first; the effective variables after them add the
    // kind and the label of each.
    auto placeholders = vorlinth_vault_service::snippet_placeholders(*snippet);
    if (!placeholders) return std::unexpected(CommandError(vorlinth_vault_service::VaultError(placeholders.error())));
    // The names are joined before printable() sees them, so the whole line is treated at once.
    fmt::print("Variables: {}\n", printable(fmt::format("{}", fmt::join(*placeholders, ", "))));
    auto variables = vorlinth_vault_service::effective_snippet_variables(*snippet);
    if (!variables) return std::unexpected(CommandError(vorlinth_vault_service::VaultError(variables.error())));
    for (const SnippetVariable& variable : *variables)
        fmt::print("  {}\t{}\t{}\n", printable(variable.name), kind_word(variable.kind), printable(variable.label));
    fmt::print("--- script ---\n");
    // The script is printed as stored, without printable(), and gets a closing line end if it has
    // none.
    print_closed(snippet->script);
    return {};
}

// Starts from the stored snippet and lays only the given options over it, so whatever the command
// leaves out keeps its value.
CommandResult run(const RunContext& context, const snippets::Edit& command) {
    auto current = checked(context.vault.find_snippet_by_reference(command.snippet));
    if (!current) return std::unexpected(current.error());
    // Three cases: clear_package unfiles the snippet and wins over a named package, a named
    // package replaces the current one, and with neither the current one stays.
    std::optional<Uuid> package = current->package_id;
    if (command.clear_package) {
        package.reset();
    } else if (command.package) {
        auto resolved = package_id(context, command.package);
        if (!resolved) return std::unexpected(resolved.error());
        package = *resolved;
    }
    std::string script = current->script;
    if (command.file) {
        auto read = read_script(*command.file);
        if (!read) return std::unexpected(read.error());
        script = std::move(*read);
    }
    // Runs even when no new file is given, so a command can change the declarations alone: the
    // stored script is checked again with the new secret and choice names.
    auto existing = vorlinth_vault_service::effective_snippet_variables(*current);
    if (!existing) return std::unexpected(CommandError(vorlinth_vault_service::VaultError(existing.error())));
    auto variables = check_snippet_variables(script, *existing, command.secret_variables, command.choice_variables);
    if (!variables) return std::unexpected(variables.error());
    // Addressed by the id of the snippet found above, not by the reference as typed, so the
    // snippet that was read is the one updated.
    auto snippet = checked(context.vault.update_snippet(current->id.hyphenated(), command.name.value_or(current->name),
                                                        command.description.value_or(current->description),
                                                        std::move(script), package, std::move(*variables)));
    if (!snippet) return std::unexpected(snippet.error());
    fmt::print("Updated snippet {} ({})\n", printable(snippet->name), snippet->id.hyphenated());
    return {};
}

CommandResult run(const RunContext& context, const snippets::Remove& command) {
    if (auto removed = context.vault.delete_snippet(command.snippet); !removed)
        return std::unexpected(CommandError(removed.error()));
    // Repeats the reference as the user typed it, since no snippet was loaded to take a name from.
    fmt::print("Removed snippet {}\n", printable(command.snippet));
    return {};
}

// Values typed at hidden prompts are wiped once the command is done with them.
struct WipedValues {
    vorlinth_vault_service::SnippetValues values;
    // Runs on every return from Render, a failed later prompt included. It overwrites the values;
    // the names in the map are left alone.
    ~WipedValues() {
        for (auto& [name, value] : values)
            vorlinth_secrets::wipe(value.data(), value.size());
    }
};

CommandResult run(const RunContext& context, const snippets::Render& command) {
    auto snippet = checked(context.vault.find_snippet_by_reference(command.snippet));
    if (!snippet) return std::unexpected(snippet.error());
    auto variables = vorlinth_vault_service::effective_snippet_variables(*snippet);
    if (!variables) return std::unexpected(CommandError(vorlinth_vault_service::VaultError(variables.error())));
    WipedValues given;
    // A name assigned twice keeps its last value: a=1 followed by a=2 leaves 2.
    for (const SnippetAssignment& assignment : command.variables)
        given.values.insert_or_assign(assignment.name, assignment.value);
    // Only secrets are asked for here. Other variables without an assignment are left for
    // render_snippet to settle.
    for (const SnippetVariable& variable : *variables) {
        if (variable.kind != SnippetVariableKind::Secret) continue;
        // A command line can end up in shell history and process listings, so a secret given there
        // is refused instead of used.
        if (given.values.contains(variable.name))
            return std::unexpected(CommandError(
                fmt::format("secret variable {} must not be supplied through --var; enter it at the hidden prompt",
                            variable.name)));
        // The prompt shows the label, while the answer is filed under the variable's name, the key
        // the assignments use too.
        auto answer = prompt_hidden(fmt::format("{}: ", printable(variable.label)));
        if (!answer) return std::unexpected(CommandError(answer.error()));
        given.values.insert_or_assign(variable.name, std::string(answer->view()));
    }
    auto text = vorlinth_vault_service::render_snippet(*snippet, given.values);
    if (!text) return std::unexpected(CommandError(vorlinth_vault_service::VaultError(text.error())));
    print_closed(*text);
    // The rendered text can hold the secrets just typed, and WipedValues covers only the separate
    // values, so this buffer is wiped by hand once it has been printed.
    vorlinth_secrets::wipe(text->data(), text->size());
    return {};
}

CommandResult run(const RunContext& context, const snippets::PackageList&) {
    auto packages = checked(context.vault.list_snippet_packages());
    if (!packages) return std::unexpected(packages.error());
    for (const auto& package : *packages)
        fmt::print("{}\t{}\n", package.id.hyphenated(), printable(package.name));
    return {};
}

CommandResult run(const RunContext& context, const snippets::PackageAdd& command) {
    auto package = checked(context.vault.create_snippet_package(command.name));
    if (!package) return std::unexpected(package.error());
    // Name and id come from the package the vault returned, not from the command.
    fmt::print("Added snippet package {} ({})\n", printable(package->name), package->id.hyphenated());
    return {};
}

CommandResult run(const RunContext& context, const snippets::PackageEdit& command) {
    auto package = checked(context.vault.rename_snippet_package(command.package, command.name));
    if (!package) return std::unexpected(package.error());
    fmt::print("Updated snippet package {} ({})\n", printable(package->name), package->id.hyphenated());
    return {};
}

CommandResult run(const RunContext& context, const snippets::PackageRemove& command) {
    if (auto removed = context.vault.delete_snippet_package(command.package); !removed)
        return std::unexpected(CommandError(removed.error()));
    fmt::print("Removed snippet package {}; its snippets are now unfiled\n", printable(command.package));
    return {};
}

}  // namespace

// A subcommand type without a matching run() overload fails to compile here, so a new one cannot
// be forgotten.
CommandResult run_snippets(const RunContext& context, const Snippets& command) {
    return std::visit([&](const auto& nested) { return run(context, nested); }, command.command);
}

}  // namespace vorlinth_cli
