#include <algorithm>

#include "vorlinth_cli/values.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cli {
namespace {

bool is_snippet_name(std::string_view name) {
    if (name.empty()) return false;
    if (!vorlinth_domain::is_ascii_letter(name.front()) && name.front() != '_') return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return vorlinth_domain::is_ascii_alphanumeric(c) || c == '_'; });
}

}  // namespace

std::expected<PermissionMode, std::string> parse_permission_mode(std::string_view text) {
    const std::string_view digits = vorlinth_domain::trim_ws(text);
    const bool octal = (digits.size() == 3 || digits.size() == 4) &&
                       std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; });
    if (!octal) return std::unexpected(std::string("permission mode must be 3 or 4 octal digits, such as 0644"));
    std::uint32_t bits = 0;
    for (char c : digits)
        bits = bits * 8 + static_cast<std::uint32_t>(c - '0');
    return PermissionMode{bits};
}

std::expected<SnippetAssignment, std::string> parse_snippet_assignment(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) return std::unexpected(std::string("snippet variables must use name=value"));
    std::string_view name = text.substr(0, equals);
    if (!is_snippet_name(name)) {
        return std::unexpected(std::string("snippet variable names use letters, digits, and underscores"));
    }
    return SnippetAssignment{std::string(name), std::string(text.substr(equals + 1))};
}

std::expected<EnvironmentVariable, std::string> parse_environment_assignment(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return std::unexpected(std::string("environment variables must use NAME=value"));
    }
    EnvironmentVariable variable{std::string(vorlinth_domain::trim_ws(text.substr(0, equals))),
                                 std::string(text.substr(equals + 1))};
    if (auto valid = vorlinth_domain::validate_environment_variable(variable); !valid) {
        return std::unexpected(valid.error().message());
    }
    return variable;
}

std::expected<ChoiceVariable, std::string> parse_choice_variable(std::string_view text) {
    auto assignment = parse_snippet_assignment(text);
    if (!assignment) return std::unexpected(std::move(assignment.error()));
    ChoiceVariable choice{std::move(assignment->name), {}};
    std::string_view rest = assignment->value;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view piece = vorlinth_domain::trim_ws(rest.substr(0, comma));
        if (!piece.empty()) choice.options.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (choice.options.empty()) {
        return std::unexpected(std::string("choice variables require name=option1,option2"));
    }
    return choice;
}

}  // namespace vorlinth_cli
