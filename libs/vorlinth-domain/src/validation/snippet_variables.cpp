/*
 * Checks the variable definitions of a snippet against its script, and builds plain definitions
 * from a list of placeholder names. The script is parsed first, then the definitions are matched
 * to the placeholders by count and position, and last come the rules of each variable by its kind.
 * The parser's order of first appearance is thus the order the definitions must keep.
 */
#include <algorithm>

#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/snippet_placeholders.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

namespace {

bool is_blank(std::string_view text) {
    return trim_ws(text).empty();
}

// The label, default and kind rules of one variable.
bool variable_is_valid(const SnippetVariable& variable) {
    if (is_blank(variable.label) || char_count(variable.label) > limits::kSnippetVariableLabelMaxChars ||
        has_control(variable.label) || !is_valid_utf8(variable.label)) {
        return false;
    }
    if (variable.default_value) {
        const std::string& value = *variable.default_value;
        // A default is measured in bytes and may hold line breaks; of the control characters just
        // NUL is refused here.
        if (value.size() > limits::kSnippetDefaultValueMaxBytes || value.find('\0') != std::string::npos ||
            !is_valid_utf8(value)) {
            return false;
        }
    }
    // Text and secret variables are settled here, since they may have no options; a secret may
    // have no default either. A choice goes on to the checks of its options.
    switch (variable.kind) {
        case SnippetVariableKind::Text:
            return variable.options.empty();
        case SnippetVariableKind::Secret:
            return !variable.default_value && variable.options.empty();
        case SnippetVariableKind::Choice:
            break;
    }
    const auto& options = variable.options;
    if (options.empty() || options.size() > limits::kSnippetMaxChoiceOptions) return false;
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (is_blank(*it) || char_count(*it) > limits::kSnippetChoiceOptionMaxChars || has_control(*it) ||
            !is_valid_utf8(*it)) {
            return false;
        }
        // Searches the options before this one; find returns its end, it, when none is equal. The
        // comparison is exact, so "Yes" and "yes" may stand side by side.
        if (std::find(options.begin(), it, *it) != it) return false;
    }
    // A choice needs no default, but a given one must equal an option exactly: with "dev" and
    // "prod", the default "Prod" fails.
    return !variable.default_value ||
           std::find(options.begin(), options.end(), *variable.default_value) != options.end();
}

}  // namespace

std::expected<void, ValidationError> validate_snippet_variables(std::string_view script,
                                                                const std::vector<SnippetVariable>& variables) {
    auto placeholders = parse_snippet_placeholders(script);
    if (!placeholders) return std::unexpected(std::move(placeholders).error());
    // Equal sizes are what allows the loop below to index both lists with the same i.
    if (variables.size() > limits::kSnippetMaxVariables || variables.size() != placeholders->size()) {
        return std::unexpected(ValidationError(Kind::InvalidSnippetVariableDefinitions));
    }
    for (std::size_t i = 0; i < variables.size(); ++i) {
        // For "{{host}} {{port}}" the definitions must be host, then port; the reverse order
        // fails. As the parsed names are unique and well formed, a match proves the same of the
        // definitions.
        if (variables[i].name != (*placeholders)[i]) {
            return std::unexpected(ValidationError(Kind::InvalidSnippetVariableDefinitions));
        }
    }
    for (const auto& variable : variables) {
        if (!variable_is_valid(variable))
            return std::unexpected(ValidationError::invalid_snippet_variable(variable.name));
    }
    return {};
}

// Keeps the order of the names, so definitions made from a script's parsed placeholders line up
// with it again in validate_snippet_variables. The label starts out as the name itself.
std::vector<SnippetVariable> variables_from_placeholders(const std::vector<std::string>& placeholders) {
    std::vector<SnippetVariable> variables;
    variables.reserve(placeholders.size());
    for (const auto& name : placeholders) {
        SnippetVariable variable;
        variable.name = name;
        variable.label = name;
        variable.kind = SnippetVariableKind::Text;
        variables.push_back(std::move(variable));
    }
    return variables;
}

}  // namespace vorlinth_domain
