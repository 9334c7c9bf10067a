#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "run/command_error.hpp"
#include "vorlinth_cli/values.hpp"
#include "vorlinth_domain/records/vault_records.hpp"

namespace vorlinth_cli {

// The variables to store for `script`: one per placeholder, in order, each
// taking over what `existing` declared for the same name (placeholders that
// are gone lose their declarations), then the command line's declarations
// applied. A secret or choice name that is no placeholder, or a name given as
// both, fails; so does a script whose placeholders cannot be parsed.
std::expected<std::vector<vorlinth_domain::SnippetVariable>, CommandError> check_snippet_variables(
    std::string_view script, const std::vector<vorlinth_domain::SnippetVariable>& existing,
    const std::vector<std::string>& secret_names, const std::vector<ChoiceVariable>& choices);

}  // namespace vorlinth_cli
