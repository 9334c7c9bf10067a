/*
 * Turns a snippet's script into final text by putting values in place of {{name}} placeholders.
 * The variable list comes from the snippet or, when it has none, from the script itself, and
 * render_snippet then picks, checks and inserts one value per variable. Failures come back as a
 * ValidationError.
 */
#include "vorlinth_vault_service/snippet_rendering.hpp"

#include <algorithm>

#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/snippet_placeholders.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

bool value_fits(const SnippetVariable& variable, std::string_view value) {
    if (value.size() > kSnippetValueMaxBytes || value.find('\0') != std::string_view::npos) return false;
    if (variable.kind != SnippetVariableKind::Choice) return true;
    return std::find(variable.options.begin(), variable.options.end(), value) != variable.options.end();
}

// The search resumes behind the inserted value, so a value that holds the pattern does not loop
// forever: with {{a}} set to x, "{{a}}-{{a}}" matches at 0, then at 2. The pattern must not be
// empty.
void replace_all(std::string& text, std::string_view pattern, std::string_view value) {
    for (auto at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + value.size()))
        text.replace(at, pattern.size(), value);
}

}  // namespace

std::expected<std::vector<std::string>, ValidationError> snippet_placeholders(const Snippet& snippet) {
    return parse_snippet_placeholders(snippet.script);
}

std::expected<std::vector<SnippetVariable>, ValidationError> effective_snippet_variables(const Snippet& snippet) {
    if (!snippet.variables.empty()) {
        VL_TRY_VOID(validate_snippet_variables(snippet.script, snippet.variables));
        return snippet.variables;
    }
    return variables_from_placeholders(VL_TRY(parse_snippet_placeholders(snippet.script)));
}

std::expected<std::string, ValidationError> render_snippet(const Snippet& snippet, const SnippetValues& values) {
    const std::vector<SnippetVariable> variables = VL_TRY(effective_snippet_variables(snippet));
    std::string text = snippet.script;
    for (const SnippetVariable& variable : variables) {
        const auto given = values.find(variable.name);
        // A given value wins over the default even when it is empty; only a name absent from the
        // map falls back.
        const std::string* value = given != values.end()    ? &given->second
                                   : variable.default_value ? &*variable.default_value
                                                            : nullptr;
        if (value == nullptr) return std::unexpected(ValidationError::missing_snippet_variable(variable.name));
        if (!value_fits(variable, *value))
            return std::unexpected(ValidationError::invalid_snippet_variable_value(variable.name));
        replace_all(text, "{{" + variable.name + "}}", *value);
    }
    return text;
}

}  // namespace vorlinth_vault_service
