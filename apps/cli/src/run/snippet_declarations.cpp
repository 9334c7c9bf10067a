/*
 * Works out the variables to store with a script. A throwaway snippet is built to parse the
 * placeholders, the earlier declarations are laid over them, and the command line's secrets and
 * choices come last, so they win. Names are checked before any kind is changed, and all work is
 * done on a local list, so a failure leaves the caller's data as it was.
 */
#include "run/snippet_declarations.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "vorlinth_vault_service/vault_error.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::SnippetVariable;
using vorlinth_domain::SnippetVariableKind;

// `List&` takes on the argument's constness, so one template serves const and mutable lists. The
// first match wins when a name occurs twice.
template <typename List, typename Name>
auto find_named(List& list, std::string_view name, Name name_of) {
    return std::find_if(list.begin(), list.end(), [&](const auto& item) { return name_of(item) == name; });
}

// The written return type matters: without it the lambda would return a copy of the name for each
// item compared.
constexpr auto variable_name = [](const SnippetVariable& variable) -> const std::string& { return variable.name; };
constexpr auto choice_name = [](const ChoiceVariable& choice) -> const std::string& { return choice.name; };

}  // namespace

std::expected<std::vector<SnippetVariable>, CommandError> check_snippet_variables(
    std::string_view script, const std::vector<SnippetVariable>& existing, const std::vector<std::string>& secret_names,
    const std::vector<ChoiceVariable>& choices) {
    // The id and the name are fillers for a snippet that is never stored; only its parsed
    // variables are kept.
    auto trial = vorlinth_domain::Snippet::with_placeholder_variables(vorlinth_domain::Uuid{}, "validation", "",
                                                                      std::string(script), std::nullopt);
    if (!trial) return std::unexpected(CommandError(vorlinth_vault_service::VaultError(trial.error())));
    std::vector<SnippetVariable> merged = std::move(trial->variables);
    // The whole earlier declaration is taken over, kind included: a variable stored as Secret
    // stays Secret when only the script changes and no secret is named again.
    for (SnippetVariable& variable : merged) {
        const auto kept = find_named(existing, variable.name, variable_name);
        if (kept != existing.end()) variable = *kept;
    }
    const auto is_placeholder = [&](std::string_view name) {
        return find_named(merged, name, variable_name) != merged.end();
    };
    // Looking for the overlap in this loop is enough, since a name in both lists is found from
    // either side.
    for (const std::string& name : secret_names) {
        if (!is_placeholder(name))
            return std::unexpected(CommandError(fmt::format("secret variable {} is not a script placeholder", name)));
        if (find_named(choices, name, choice_name) != choices.end())
            return std::unexpected(CommandError(fmt::format("variable {} cannot be both secret and choice", name)));
    }
    for (const ChoiceVariable& choice : choices) {
        if (!is_placeholder(choice.name))
            return std::unexpected(
                CommandError(fmt::format("choice variable {} is not a script placeholder", choice.name)));
    }
    for (SnippetVariable& variable : merged) {
        if (std::find(secret_names.begin(), secret_names.end(), variable.name) != secret_names.end()) {
            variable.kind = SnippetVariableKind::Secret;
            // An inherited default or option list would no longer fit a secret, so both are
            // dropped.
            variable.default_value.reset();
            variable.options.clear();
        } else if (const auto choice = find_named(choices, variable.name, choice_name); choice != choices.end()) {
            variable.kind = SnippetVariableKind::Choice;
            variable.options = choice->options;
            const bool default_offered =
                variable.default_value && std::find(variable.options.begin(), variable.options.end(),
                                                    *variable.default_value) != variable.options.end();
            // A default outside the options gives way to the first one: with options dev and prod,
            // "staging" becomes "dev" while "prod" stays. front() needs at least one option.
            if (!default_offered) variable.default_value = variable.options.front();
        }
    }
    return merged;
}

}  // namespace vorlinth_cli
