#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/validation_error.hpp"

namespace vorlinth_domain {

struct SnippetVariable;

// The distinct placeholder names of a script ("{{name}}"), in the order of
// their first appearance. A "{{" without a later "}}", a "}}" after the last
// placeholder, or a name outside [A-Za-z_][A-Za-z0-9_]{0,63} fails with
// `InvalidSnippetVariable`.
std::expected<std::vector<std::string>, ValidationError> parse_snippet_placeholders(std::string_view script);

// The parser's verdict without its list.
std::expected<void, ValidationError> validate_snippet_placeholders(std::string_view script);

// The variables must name the script's placeholders one to one and in order
// (`InvalidSnippetVariableDefinitions`), and each must meet the rules of its
// kind (`InvalidSnippetVariable` with its name).
std::expected<void, ValidationError> validate_snippet_variables(std::string_view script,
                                                                const std::vector<SnippetVariable>& variables);

// One "text" variable per placeholder, labelled with its name.
std::vector<SnippetVariable> variables_from_placeholders(const std::vector<std::string>& placeholders);

}  // namespace vorlinth_domain
