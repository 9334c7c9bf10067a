#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_cli::testing {

// The program run as a person runs it: as a child process for what asks
// nothing, and at a terminal (tmux) for hidden prompts, both against a
// private Secret Service of this test process.
class CliConsole : public CliRun {
protected:
    void SetUp() override {
        CliRun::SetUp();
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
        auto& service = test_support::SecretServiceSession::shared();
        ASSERT_TRUE(service.ok()) << service.error();
    }

    // A terminal whose credential store is the private one, or one that
    // refuses every operation.
    std::unique_ptr<test_support::TmuxSession> terminal(bool working_store = true) {
        const std::string bus = working_store ? test_support::SecretServiceSession::shared().bus_address()
                                              : std::string("unix:path=/nonexistent");
        return std::make_unique<test_support::TmuxSession>(
            std::vector<std::pair<std::string, std::string>>{{"HOME", home.path().string()},
                                                             {"DBUS_SESSION_BUS_ADDRESS", bus},
                                                             {"XDG_DATA_HOME", (home / "share").string()}},
            250, 40);
    }

    // The program's command line for the pane, ending in a status marker.
    std::string command_line(const std::vector<std::string>& args) const {
        std::string line = std::string(VORLINTH_CLI_PROGRAM) + " --data-file '" + data_file.string() + "'";
        for (const auto& arg : args)
            line += " '" + arg + "'";
        return line + "; echo status=$?";
    }

    // Waits for the status marker of the last command and gives its number.
    static std::optional<int> status_of(test_support::TmuxSession& pane) {
        std::optional<int> status;
        pane.wait_for([&](const std::string& screen) {
            // The typed line holds "status=$?"; the shell's answer has digits.
            for (auto at = screen.find("status="); at != std::string::npos; at = screen.find("status=", at + 1))
                if (at + 7 < screen.size() && std::isdigit(static_cast<unsigned char>(screen[at + 7])))
                    status = std::stoi(screen.substr(at + 7));
            return status.has_value();
        });
        return status;
    }

    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }

    // The stored secret of an account, or none.
    static std::optional<std::string> stored_secret(const std::string& account) {
        vorlinth_secrets::OsSecretStore store;
        auto secret = store.read_secret(account);
        EXPECT_TRUE(secret.has_value()) << secret.error().message();
        if (!secret || !*secret) return std::nullopt;
        return std::string((*secret)->view());
    }
};

}  // namespace vorlinth_cli::testing
