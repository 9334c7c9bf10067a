#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_cli/parser_thread.hpp"
#include "vorlinth_cli/run.hpp"

int main(int argc, char** argv) {
    // Notes of the one-time move of earlier versions' folders, shown as this
    // program shows its notes: one line each on standard error.
    kestrune_paths::set_migration_message_sink(
        [](std::string_view message) { fmt::print(stderr, "vorlinth: settings folder: {}\n", message); });
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        auto parsed = vorlinth_cli::parse_on_parser_thread(args);
        if (auto* exit = std::get_if<vorlinth_cli::CliExit>(&parsed)) {
            std::fputs(exit->out.c_str(), stdout);
            std::fputs(exit->err.c_str(), stderr);
            return exit->status;
        }
        return vorlinth_cli::run_and_report(std::get<vorlinth_cli::Cli>(parsed));
    } catch (const std::exception& failure) {
        fmt::print(stderr, "Error: {}\n", failure.what());
        return 1;
    }
}
