#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kestrune_paths/app_dirs.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_cli::testing {

// A person's home of their own: HOME and the data folder in a fresh folder.
class CliRun : public ::testing::Test {
protected:
    test_support::TempDir home{"vorlinth-cli-home"};
    std::filesystem::path data_file = home / "data" / "vault.json";
    // The program's working folder; the test's own when unset.
    std::optional<std::filesystem::path> cwd;
    // How long one run may take before it is killed and reported as failed
    // (exit code -1): only a bound for a hung program, never a speed check.
    std::chrono::seconds child_limit{60};

    test_support::ProcessResult run(std::vector<std::string> args, bool with_data_file = true,
                                    std::map<std::string, std::string> extra_env = {}, std::string stdin_data = {}) {
        return run_from(cwd, std::move(args), with_data_file, std::move(extra_env), std::move(stdin_data));
    }

    // As run, in the working folder `folder` (the test's own when unset)
    // rather than `cwd`: for runs on threads of their own.
    test_support::ProcessResult run_from(std::optional<std::filesystem::path> folder, std::vector<std::string> args,
                                         bool with_data_file = true, std::map<std::string, std::string> extra_env = {},
                                         std::string stdin_data = {}) const {
        test_support::ProcessOptions options = process_options(std::move(folder), std::move(extra_env));
        options.stdin_data = std::move(stdin_data);
        return test_support::run_process(program_arguments(std::move(args), with_data_file), child_limit, options);
    }

    // The program's command line: the program, this home's data file unless
    // `with_data_file` is off, then `args`.
    std::vector<std::string> program_arguments(std::vector<std::string> args, bool with_data_file = true) const {
        if (with_data_file) args.insert(args.begin(), {"--data-file", data_file.string()});
        args.insert(args.begin(), VORLINTH_CLI_PROGRAM);
        return args;
    }

    // The environment and working folder a run gets: this home's, with
    // `extra_env` added.
    test_support::ProcessOptions process_options(std::optional<std::filesystem::path> folder = std::nullopt,
                                                 std::map<std::string, std::string> extra_env = {}) const {
        test_support::ProcessOptions options;
        options.env = {{"HOME", home.path().string()}, {"XDG_DATA_HOME", (home / "share").string()}};
        // A data home the environment names (the test program's private one)
        // would win over this home's.
        options.unset_env = {"SPDLOG_LEVEL", "LOCALAPPDATA", "KESTRUNE_DATA_HOME"};
        options.cwd = std::move(folder);
        for (auto& [name, value] : extra_env) {
            options.env[name] = value;
            std::erase(options.unset_env, name);
        }
        return options;
    }

    void SetUp() override { std::filesystem::create_directories(data_file.parent_path()); }

    // A file or folder of the data folder ("diagnostics-v2/queue") as the
    // program finds it in this home. Not through this process's own record
    // of its folders: the first test to read that would fix it for every
    // later test of the program.
    std::filesystem::path data_folder_path(const std::filesystem::path& name) const {
        const auto dirs = kestrune_paths::build_app_dirs(
            kestrune_paths::Environment{{"HOME", home.path().string()}, {"XDG_DATA_HOME", (home / "share").string()}},
            std::nullopt);
        EXPECT_TRUE(dirs.has_value());
        return dirs ? dirs->file_path(name) : std::filesystem::path();
    }
};

}  // namespace vorlinth_cli::testing
