#pragma once

#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support/temp_dir.hpp"
#include "test_support/tmux.hpp"

namespace vorlinth_cli::testing {

// The program in a terminal of its own, its hidden prompts answered in order;
// standard output and error go to files.
struct PaneResult {
    int status = -1;
    std::string out;
    std::string err;
    std::string screen;
};

inline PaneResult run_in_pane(const std::filesystem::path& home, const std::vector<std::string>& args,
                              const std::vector<std::pair<std::string, std::string>>& answers) {
    test_support::TmuxSession pane({{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "share").string()}}, 250, 30);
    std::string line = VORLINTH_CLI_PROGRAM;
    for (const auto& arg : args)
        line += " '" + arg + "'";
    const auto out = home / "pane.out";
    const auto err = home / "pane.err";
    pane.type(line + " >" + out.string() + " 2>" + err.string() + "; echo status-$?");
    for (const auto& [prompt, answer] : answers) {
        if (!pane.wait_for_text(prompt)) return {-1, "", "", pane.capture()};
        pane.type(answer);
    }
    PaneResult result;
    // The typed line holds "status-$?"; the shell's answer has a digit.
    const auto screen = pane.wait_for([&](const std::string& text) {
        for (auto at = text.find("status-"); at != std::string::npos; at = text.find("status-", at + 1)) {
            if (at + 7 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 7]))) {
                result.status = std::stoi(text.substr(at + 7));
                return true;
            }
        }
        return false;
    });
    result.screen = screen.value_or(pane.capture());
    result.out = test_support::read_file(out);
    result.err = test_support::read_file(err);
    return result;
}

}  // namespace vorlinth_cli::testing
