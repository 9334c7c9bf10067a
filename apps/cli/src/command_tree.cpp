#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "families.hpp"
#include "usage_messages.hpp"
#include "vorlinth_cli/cli.hpp"

namespace vorlinth_cli {
namespace detail {
namespace {

constexpr std::array<std::string_view, 3> kGlobalOptions = {"--data-file", "--debug", "--json"};

// Thrown from the `help` command as soon as it has its words, before CLI11
// checks what the rest of the command line lacks.
struct HelpRequest {
    const CLI::App* parent;
    std::vector<std::string> names;
};

// CLI11 reads "--name=" as the option without its value and then takes the
// next word as the value. Handing it the empty value as a word of its own
// keeps "--comment= --json" an empty comment and the --json a flag.
std::vector<std::string> split_empty_values(std::span<const std::string> args) {
    std::vector<std::string> words;
    bool options_end = false;
    for (const auto& arg : args) {
        options_end = options_end || arg == "--";
        if (!options_end && arg.size() > 3 && arg.starts_with("--") && arg.ends_with('=') &&
            arg.find('=') == arg.size() - 1) {
            words.push_back(arg.substr(0, arg.size() - 1));
            words.emplace_back();
        } else {
            words.push_back(arg);
        }
    }
    return words;
}

// The index of the first word at or after `i` that is not a global option.
std::size_t skip_global_options(std::span<const std::string> args, std::size_t i) {
    while (i < args.size()) {
        if (args[i] == "--debug" || args[i] == "--json" || args[i].starts_with("--data-file=")) {
            ++i;
        } else if (args[i] == "--data-file") {
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

// The deepest command that CLI11 had entered, for the usage of its error.
const CLI::App* deepest_selected(const CLI::App& root) {
    const CLI::App* app = &root;
    while (true) {
        const auto selected = app->get_subcommands();
        if (selected.empty()) return app;
        app = selected.front();
    }
}

void add_help_command(CLI::App& parent) {
    CLI::App* help = parent.add_subcommand("help", "Print this message or the help of the given subcommand(s)");
    // Every word after `help` names a command, even one that matches a
    // command of a level above.
    help->prefix_command();
    help->parse_complete_callback([&parent, help] { throw HelpRequest{&parent, help->remaining()}; });
}

// Every command with nested commands takes at most one of them and answers
// `help`. A missing one is refused when the records are built, after CLI11 has
// reported any word that names no command.
void finish_parents(CLI::App& app) {
    const auto subcommands = app.get_subcommands([](CLI::App*) { return true; });
    if (subcommands.empty()) return;
    for (CLI::App* sub : subcommands)
        finish_parents(*sub);
    app.require_subcommand(0, 1);
    add_help_command(app);
}

class CommandTree {
public:
    CommandTree() : root_(std::string("Secure SSH workspace client"), std::string(kProgramName)), commands_(root_) {
        root_.set_version_flag("-V,--version", fmt::format("{} {}", kProgramName, VORLINTH_VERSION));
        declare_global_options(root_);
        add_transfer_commands(commands_);
        add_inventory_commands(commands_);
        add_host_commands(commands_);
        add_identity_commands(commands_);
        add_snippet_commands(commands_);
        add_log_commands(commands_);
        add_host_password_commands(commands_);
        add_terminal_commands(commands_);
        add_sftp_command(commands_);
        add_forward_command(commands_);
        finish_parents(root_);
    }

    CliParse parse(std::span<const std::string> args) {
        if (auto answer = answer_before_matching(args)) return std::move(*answer);
        const auto words = split_empty_values(args);
        std::vector<std::string> reversed(words.rbegin(), words.rend());
        try {
            root_.parse(reversed);
        } catch (const HelpRequest& request) {
            return help_command(request);
        } catch (const CLI::CallForHelp&) {
            // The help of the command it was asked on, its usage naming the
            // whole path to it.
            return CliExit{0, help_of(deepest_selected(root_)), ""};
        } catch (const CLI::CallForAllHelp&) {
            return CliExit{0, root_.help("", CLI::AppFormatMode::All), ""};
        } catch (const CLI::CallForVersion& version) {
            return CliExit{0, std::string(version.what()) + "\n", ""};
        } catch (const CLI::ParseError& error) {
            // CLI11's own exit codes never leave: every refusal is status 2.
            const CLI::App* app = deepest_selected(root_);
            return usage_error(describe(error, app, args), app);
        }
        return map();
    }

private:
    // The program without arguments, or a parent command with nothing after
    // it, shows that command's help as its refusal. `help` straight after a
    // parent asks for help even where the parent takes a positional value
    // first (`sftp help get`), which CLI11 would fill with the word "help".
    std::optional<CliExit> answer_before_matching(std::span<const std::string> args) const {
        if (args.empty()) return CliExit{2, "", help_of(&root_)};
        const std::size_t i = skip_global_options(args, 0);
        if (i >= args.size()) return std::nullopt;
        const CLI::App* command = find_subcommand(root_, args[i]);
        if (command == nullptr || subcommands_of(*command).empty()) return std::nullopt;
        if (i + 1 == args.size()) return CliExit{2, "", help_of(command)};
        if (args[i + 1] == "help") {
            return help_command(HelpRequest{command, std::vector<std::string>(args.begin() + i + 2, args.end())});
        }
        return std::nullopt;
    }

    static CliExit help_command(const HelpRequest& request) {
        const CLI::App* target = request.parent;
        for (std::size_t i = skip_global_options(request.names, 0); i < request.names.size();
             i = skip_global_options(request.names, i + 1)) {
            const std::string& name = request.names[i];
            const CLI::App* sub = find_subcommand(*target, name);
            if (sub == nullptr || sub->get_name() == "help") {
                return usage_error(fmt::format("unrecognized subcommand '{}'", name), target);
            }
            target = sub;
        }
        return CliExit{0, help_of(target), ""};
    }

    CliParse map() const {
        std::vector<const CLI::App*> chain{&root_};
        while (true) {
            const auto selected = chain.back()->get_subcommands();
            if (selected.empty()) break;
            chain.push_back(selected.front());
        }
        Cli cli;
        for (std::string_view name : kGlobalOptions) {
            const CLI::Option* given = nullptr;
            for (const CLI::App* app : chain) {
                const CLI::Option* option = app->get_option(std::string(name));
                if (option->count() == 0) continue;
                if (given != nullptr || option->count() > 1) {
                    return usage_error(fmt::format("the argument '{}' cannot be used multiple times", name), app);
                }
                given = option;
            }
            if (given == nullptr) continue;
            if (name == "--debug") {
                cli.debug = true;
            } else if (name == "--json") {
                cli.json = true;
            } else if (given->results().front().empty()) {
                return usage_error("invalid value '' for '--data-file <DATA_FILE>': a path must not be empty",
                                   chain.back());
            } else {
                cli.data_file = std::filesystem::path(given->results().front());
            }
        }
        auto command = commands_.build();
        if (!command) return usage_error(command.error().message, command.error().command);
        cli.command = std::move(*command);
        return cli;
    }

    CLI::App root_;
    RootCommands commands_;
};

}  // namespace
}  // namespace detail

CliParse parse_command_line(std::span<const std::string> args) {
    try {
        detail::CommandTree tree;
        return tree.parse(args);
    } catch (const CLI::ConstructionError& fault) {
        // Two declarations that CLI11 cannot hold together: a fault of the
        // tree, never of the input.
        fmt::print(stderr, "the command tree is malformed: {}\n", fault.what());
        std::abort();
    }
}

std::string command_path(const CliCommand& command) {
    return std::visit(
        [](const auto& record) {
            std::string path(record.kName);
            if constexpr (requires { record.command.index(); }) {
                std::visit([&path](const auto& nested) { path += fmt::format(" {}", nested.kName); }, record.command);
            }
            return path;
        },
        command);
}

}  // namespace vorlinth_cli
