/*
 * Creates snippet packages and snippets, checking texts and placeholders before a record gets its
 * id. A snippet's variables either come from the caller and are checked against the script, or are
 * derived from the placeholders in the script; both ways end in Snippet::create(). Name and
 * description limits count characters, while the script limit counts bytes.
 */
#include "validation/trim.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_domain/snippet_placeholders.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {

using Kind = ValidationError::Kind;

std::expected<SnippetPackage, ValidationError> SnippetPackage::create(Uuid vault_id, std::string name) {
    SnippetPackage package;
    package.name = VL_TRY(require_non_empty(std::move(name), labels::kSnippetPackageName));
    // Packages share the snippet's name limit and its error.
    if (char_count(package.name) > limits::kSnippetNameMaxChars) {
        return std::unexpected(ValidationError(Kind::InvalidSnippetName));
    }
    package.id = Uuid::new_v4();
    package.vault_id = vault_id;
    return package;
}

std::expected<Snippet, ValidationError> Snippet::create(Uuid vault_id, std::string name, std::string description,
                                                        std::string script, std::optional<Uuid> package_id,
                                                        std::vector<SnippetVariable> variables) {
    Snippet snippet;
    snippet.name = VL_TRY(require_non_empty(std::move(name), labels::kSnippetName));
    if (char_count(snippet.name) > limits::kSnippetNameMaxChars) {
        return std::unexpected(ValidationError(Kind::InvalidSnippetName));
    }

    // Trimming comes before counting, so outer blanks do not use up the limit. An empty
    // description is accepted, unlike an empty name.
    detail::trim_in_place(description);
    if (char_count(description) > limits::kSnippetDescriptionMaxChars || !is_valid_utf8(description)) {
        return std::unexpected(ValidationError(Kind::InvalidSnippetDescription));
    }
    snippet.description = std::move(description);

    // The byte limit applies to the script as stored, after line ends are normalised.
    snippet.script = normalize_line_endings(std::move(script));
    // The script is not trimmed, so one made only of spaces is not empty and passes this test.
    if (snippet.script.empty() || snippet.script.size() > limits::kSnippetScriptMaxBytes ||
        snippet.script.find('\0') != std::string::npos || !is_valid_utf8(snippet.script)) {
        return std::unexpected(ValidationError(Kind::InvalidSnippetScript));
    }
    // The placeholders are checked on the normalised script first; only then are the variables
    // compared with it.
    VL_TRY_VOID(validate_snippet_placeholders(snippet.script));
    VL_TRY_VOID(validate_snippet_variables(snippet.script, variables));

    snippet.id = Uuid::new_v4();
    snippet.vault_id = vault_id;
    snippet.package_id = package_id;
    // The list can be moved only now, because the check above still reads it.
    snippet.variables = std::move(variables);
    return snippet;
}

std::expected<Snippet, ValidationError> Snippet::with_placeholder_variables(Uuid vault_id, std::string name,
                                                                            std::string description, std::string script,
                                                                            std::optional<Uuid> package_id) {
    // Line ends are normalised before parsing, so the placeholders are read from the form of text
    // that create() stores.
    script = normalize_line_endings(std::move(script));
    // A malformed placeholder is reported before create() looks at the name.
    const auto placeholders = VL_TRY(parse_snippet_placeholders(script));
    return Snippet::create(vault_id, std::move(name), std::move(description), std::move(script), package_id,
                           variables_from_placeholders(placeholders));
}

}  // namespace vorlinth_domain
