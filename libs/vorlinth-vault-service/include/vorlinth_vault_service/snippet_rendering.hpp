#pragma once

#include <expected>
#include <map>
#include <string>
#include <vector>

#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/validation_error.hpp"

// A snippet turned into finished command text: which variables it has, which
// value each takes, and the substitution of its placeholders.
namespace vorlinth_vault_service {

// A value of a snippet variable is at most this many bytes.
inline constexpr std::size_t kSnippetValueMaxBytes = 16'384;

using SnippetValues = std::map<std::string, std::string, std::less<>>;

// The placeholder names of the script, each once, in order of first appearance.
std::expected<std::vector<std::string>, vorlinth_domain::ValidationError> snippet_placeholders(
    const vorlinth_domain::Snippet& snippet);

// The declared variables (checked against the script) or, when none are
// declared, one "text" variable per placeholder.
std::expected<std::vector<vorlinth_domain::SnippetVariable>, vorlinth_domain::ValidationError>
effective_snippet_variables(const vorlinth_domain::Snippet& snippet);

// The script with every placeholder replaced, variable by variable in order:
// the given value, else the default, else MissingSnippetVariable. A value
// over the limit, with a NUL, or a choice outside the options fails with
// InvalidSnippetVariableValue. Names that are no variable are ignored.
std::expected<std::string, vorlinth_domain::ValidationError> render_snippet(const vorlinth_domain::Snippet& snippet,
                                                                            const SnippetValues& values);

}  // namespace vorlinth_vault_service
