/*
 * Carries `snippets` and one nested command, held in SnippetsCommand inside the Snippets record.
 * Add and Edit take a path to a file rather than the snippet's text. Variables arrive already
 * split into name and value or name and options, so code that uses these records does not parse
 * "=" or "," again.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlinth_cli/values.hpp"

// `snippets` and its nested commands on snippets and their packages.
namespace vorlinth_cli {

namespace snippets {
struct List {
    static constexpr std::string_view kName = "list";
    std::optional<std::string> package;
};
struct Add {
    static constexpr std::string_view kName = "add";
    std::string name;
    std::string description;
    std::optional<std::string> package;
    std::filesystem::path file;
    std::vector<std::string> secret_variables;
    // One entry per variable: "env=dev,prod" becomes the name env with the options dev and prod.
    std::vector<ChoiceVariable> choice_variables;
};
struct Show {
    static constexpr std::string_view kName = "show";
    std::string snippet;
};
struct Edit {
    static constexpr std::string_view kName = "edit";
    std::string snippet;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> package;
    bool clear_package = false;
    std::optional<std::filesystem::path> file;
    // Unlike the optionals above, these two lists have no "not given" state: an empty list is the
    // same whether nothing was typed or nothing is wanted.
    std::vector<std::string> secret_variables;
    std::vector<ChoiceVariable> choice_variables;
};
struct Remove {
    static constexpr std::string_view kName = "remove";
    std::string snippet;
};
struct Render {
    static constexpr std::string_view kName = "render";
    std::string snippet;
    // A vector rather than a map, so order and repeated names survive up to the reader.
    std::vector<SnippetAssignment> variables;
};
struct PackageList {
    static constexpr std::string_view kName = "package-list";
};
struct PackageAdd {
    static constexpr std::string_view kName = "package-add";
    std::string name;
};
struct PackageEdit {
    static constexpr std::string_view kName = "package-edit";
    std::string package;
    std::string name;
};
struct PackageRemove {
    static constexpr std::string_view kName = "package-remove";
    std::string package;
};
}  // namespace snippets
using SnippetsCommand =
    std::variant<snippets::List, snippets::Add, snippets::Show, snippets::Edit, snippets::Remove, snippets::Render,
                 snippets::PackageList, snippets::PackageAdd, snippets::PackageEdit, snippets::PackageRemove>;

struct Snippets {
    static constexpr std::string_view kName = "snippets";
    SnippetsCommand command;
};

}  // namespace vorlinth_cli
