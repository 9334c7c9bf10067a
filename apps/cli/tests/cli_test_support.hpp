#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_cli/cli.hpp"

namespace vorlinth_cli::testing {

inline CliParse parse(const std::vector<std::string>& args) {
    return parse_command_line(args);
}

// The record of an accepted command line; a refusal fails the test with the
// parser's message.
inline Cli accepted(const std::vector<std::string>& args) {
    auto result = parse(args);
    if (auto* exit = std::get_if<CliExit>(&result)) {
        ADD_FAILURE() << "refused (" << exit->status << "): " << exit->err;
        return Cli{};
    }
    return std::get<Cli>(std::move(result));
}

template <typename R>
R command_of(const std::vector<std::string>& args) {
    Cli cli = accepted(args);
    if (auto* record = std::get_if<R>(&cli.command)) return std::move(*record);
    ADD_FAILURE() << "parsed as " << command_path(cli.command);
    return R{};
}

// A refusal: status 2, nothing on standard output, the message on the error stream.
inline std::string refusal(const std::vector<std::string>& args) {
    auto result = parse(args);
    if (std::holds_alternative<Cli>(result)) {
        ADD_FAILURE() << "accepted as " << command_path(std::get<Cli>(result).command);
        return {};
    }
    const auto& exit = std::get<CliExit>(result);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.out, "");
    return exit.err;
}

inline std::string joined(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& arg : args)
        line += (line.empty() ? "" : " ") + ("'" + arg + "'");
    return line;
}

// The command names under "Subcommands:" of a help text, without `help`.
inline std::vector<std::string> listed_commands(const std::string& help) {
    std::vector<std::string> names;
    const auto start = help.find("Subcommands:\n");
    if (start == std::string::npos) return names;
    std::size_t line = start + 13;
    while (line < help.size()) {
        const auto end = help.find('\n', line);
        const std::string text = help.substr(line, end - line);
        if (text.empty()) break;
        const auto first = text.find_first_not_of(' ');
        const std::string name = text.substr(first, text.find(' ', first) - first);
        if (name != "help") names.push_back(name);
        if (end == std::string::npos) break;
        line = end + 1;
    }
    return names;
}

}  // namespace vorlinth_cli::testing
