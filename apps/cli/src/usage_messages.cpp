#include "usage_messages.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "command_builder.hpp"

namespace vorlinth_cli::detail {
namespace {

// Options every command takes: they stand anywhere on the line.
bool is_everywhere_option(const CLI::Option* option) {
    const std::string name = option->get_name();
    return name == "--data-file" || name == "--debug" || name == "--json" || name == "--help";
}

// A command above the one shown, as it is typed before it: its name, its own
// options' badge and the values it takes first ("sftp [OPTIONS] host"), so
// that the usage line can be typed as it stands.
std::string parent_words(const CLI::App& app) {
    std::vector<std::string> words{app.get_name()};
    const auto own = app.get_options(
        [](const CLI::Option* option) { return option->nonpositional() && !is_everywhere_option(option); });
    if (!own.empty()) words.emplace_back("[OPTIONS]");
    for (const CLI::Option* positional :
         app.get_options([](const CLI::Option* option) { return option->get_positional(); }))
        words.push_back(positional->get_name());
    return fmt::format("{}", fmt::join(words, " "));
}

std::string path_of(const CLI::App* app) {
    std::vector<std::string> words;
    for (const CLI::App* at = app; at != nullptr; at = at->get_parent()) {
        const bool parent_below_root = at != app && at->get_parent() != nullptr;
        words.push_back(parent_below_root ? parent_words(*at) : at->get_name());
    }
    std::reverse(words.begin(), words.end());
    return fmt::format("{}", fmt::join(words, " "));
}

// CLI11 names the first required argument that is missing; name them all.
std::optional<std::string> missing_arguments(const CLI::App& app) {
    const auto missing =
        app.get_options([](const CLI::Option* option) { return option->get_required() && option->count() == 0; });
    if (missing.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (const CLI::Option* option : missing) {
        const std::string name = option->get_name();
        std::string value = upper_id(name.substr(name.find_first_not_of('-')));
        std::replace(value.begin(), value.end(), '-', '_');
        if (option->get_positional()) {
            names.push_back("<" + value + ">");
        } else if (option->get_items_expected_max() == 0) {
            names.push_back(name);
        } else {
            names.push_back(fmt::format("{} <{}>", name, value));
        }
    }
    return fmt::format("the following required arguments were not provided: {}", fmt::join(names, ", "));
}

}  // namespace

std::vector<const CLI::App*> subcommands_of(const CLI::App& app) {
    return app.get_subcommands([](const CLI::App*) { return true; });
}

const CLI::App* find_subcommand(const CLI::App& app, std::string_view name) {
    for (const CLI::App* sub : subcommands_of(app)) {
        if (sub->get_name() == name) return sub;
    }
    return nullptr;
}

std::string help_of(const CLI::App* app) {
    return app->get_formatter()->make_help(app, path_of(app), CLI::AppFormatMode::Normal);
}

CliExit usage_error(const std::string& message, const CLI::App* app) {
    static const CLI::Formatter formatter;
    return CliExit{2, "",
                   fmt::format("error: {}\n\n{}\nFor more information, try '--help'.\n", message,
                               formatter.make_usage(app, path_of(app)))};
}

// CLI11 calls a word where a command was expected an unexpected argument, and
// lists such words in no useful order: name the first one on the command line.
std::string describe(const CLI::ParseError& error, const CLI::App* app, std::span<const std::string> args) {
    const std::string message = error.what();
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        if (auto missing = missing_arguments(*app)) return *missing;
    }
    const auto colon = message.find(": ");
    if (dynamic_cast<const CLI::ExtrasError*>(&error) == nullptr || subcommands_of(*app).empty() ||
        colon == std::string::npos) {
        return message;
    }
    std::vector<std::string> extras;
    std::istringstream words(message.substr(colon + 2));
    for (std::string word; words >> word;)
        extras.push_back(word);
    for (const auto& arg : args) {
        if (std::find(extras.begin(), extras.end(), arg) != extras.end()) {
            return arg.starts_with('-') ? message : fmt::format("unrecognized subcommand '{}'", arg);
        }
    }
    return message;
}

}  // namespace vorlinth_cli::detail
