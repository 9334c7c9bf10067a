#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_cli/cli.hpp"

// The texts the program shows for the command tree: help, and refusals with
// the usage of the command they concern.
namespace vorlinth_cli::detail {

std::vector<const CLI::App*> subcommands_of(const CLI::App& app);
const CLI::App* find_subcommand(const CLI::App& app, std::string_view name);

// The help of one command, its usage line naming the whole command path.
std::string help_of(const CLI::App* app);

// A refusal: status 2, the message and the command's usage on the error stream.
CliExit usage_error(const std::string& message, const CLI::App* app);

// CLI11's message for a refused command line, said more plainly where it can be.
std::string describe(const CLI::ParseError& error, const CLI::App* app, std::span<const std::string> args);

}  // namespace vorlinth_cli::detail
