#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <filesystem>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Hidden prompts at a real terminal: the label shows, the typed secret does
// not, and the terminal's settings are the same afterwards however the
// program ends.
namespace {

namespace fs = std::filesystem;

class CliPrompt : public ::testing::Test {
protected:
    test_support::TempDir home{"vorlinth-cli-prompt"};
    fs::path data_file = home / "vault.json";

    void SetUp() override {
        if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
        auto vault = vorlinth_vault_service::VaultService::open(data_file);
        ASSERT_TRUE(vault.create_host_in_default_vault("web", "192.0.2.10", 22, "deploy", std::nullopt));
    }

    std::string password_set() const {
        return std::string(VORLINTH_CLI_PROGRAM) + " --data-file " + data_file.string() + " password-set web";
    }

    // Runs `stty -a` in the pane into a file and gives what it wrote.
    std::string stty_in(test_support::TmuxSession& terminal, const std::string& name) {
        const auto file = home / name;
        // The quotes keep the typed line itself from matching the marker.
        terminal.type("stty -a > " + file.string() + "; echo saved-'" + name + "'");
        EXPECT_TRUE(terminal.wait_for_text("saved-" + name + "\n"));
        return test_support::read_file(file);
    }

    // The screen once the shell has printed the status of the last command.
    static std::optional<std::string> wait_for_status(test_support::TmuxSession& pane) {
        // The typed line holds "status=$?"; the shell's answer has digits.
        return pane.wait_for([](const std::string& text) {
            for (auto at = text.find("status="); at != std::string::npos; at = text.find("status=", at + 1))
                if (at + 7 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 7]))) return true;
            return false;
        });
    }

    std::unique_ptr<test_support::TmuxSession> terminal() {
        // No session bus: storing the typed password fails after the prompt,
        // which is all these tests need of it.
        return std::make_unique<test_support::TmuxSession>(
            std::vector<std::pair<std::string, std::string>>{{"HOME", home.path().string()},
                                                             {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
                                                             {"XDG_DATA_HOME", (home / "share").string()}},
            250, 30);
    }
};

TEST_F(CliPrompt, HiddenPromptShowsLabelEchoesNothingAndRestoresTheTerminal) {
    auto pane = terminal();
    const std::string before = stty_in(*pane, "before");
    pane->type(password_set() + "; echo status=$?");
    ASSERT_TRUE(pane->wait_for_text("SSH password:"));
    pane->type("hunter2-secret");
    const auto screen = wait_for_status(*pane);
    ASSERT_TRUE(screen) << pane->capture();
    EXPECT_EQ(screen->find("hunter2-secret"), std::string::npos) << *screen;
    EXPECT_EQ(screen->find("status=0"), std::string::npos) << *screen;
    EXPECT_EQ(stty_in(*pane, "after"), before);
}

TEST_F(CliPrompt, TerminalIsRestoredWhenKilledMidPrompt) {
    auto pane = terminal();
    const std::string before = stty_in(*pane, "before");
    pane->type(password_set() + "; echo status=$?");
    ASSERT_TRUE(pane->wait_for_text("SSH password:"));
    const auto children = pane->shell_children();
    ASSERT_EQ(children.size(), 1u);
    ASSERT_EQ(::kill(children.front(), SIGTERM), 0);
    ASSERT_TRUE(pane->wait_for_text("status=143")) << pane->capture();
    EXPECT_EQ(stty_in(*pane, "after"), before);
}

TEST_F(CliPrompt, AnEmptyPasswordIsRefusedBeforeTheStoreIsTouched) {
    auto pane = terminal();
    pane->type(password_set() + "; echo status=$?");
    ASSERT_TRUE(pane->wait_for_text("SSH password:"));
    pane->type("");
    ASSERT_TRUE(pane->wait_for_text("status=1")) << pane->capture();
    EXPECT_NE(pane->capture().find("Error: password must contain 1 to 4096 bytes without NUL characters"),
              std::string::npos)
        << pane->capture();
}

// Answers typed before their prompts appear are read, not thrown away when
// the prompt switches echo off.
TEST_F(CliPrompt, AnswersTypedAheadAreKept) {
    auto pane = terminal();
    const std::string passphrase = "typed ahead of time";
    const auto sealed = home / "ahead.vlth";
    pane->type(std::string(VORLINTH_CLI_PROGRAM) + " --data-file " + data_file.string() + " export native " +
               sealed.string() + "; echo status=$?\n" + passphrase + "\n" + passphrase);
    const auto screen = wait_for_status(*pane);
    ASSERT_TRUE(screen) << pane->capture();
    EXPECT_NE(screen->find("status=0"), std::string::npos) << *screen;
    EXPECT_TRUE(fs::exists(sealed));
}

TEST(CliPromptWithoutConsole, FailsWithTheConsoleError) {
    test_support::TempDir home{"vorlinth-cli-noconsole"};
    const auto data_file = home / "vault.json";
    ASSERT_TRUE(vorlinth_vault_service::VaultService::open(data_file).create_host_in_default_vault(
        "web", "192.0.2.10", 22, "deploy", std::nullopt));
    test_support::ProcessOptions options;
    options.stdin_data = "typed-on-stdin\n";
    options.env = {{"HOME", home.path().string()}, {"XDG_DATA_HOME", (home / "share").string()}};
    const auto result = test_support::run_process(
        {"setsid", "-w", VORLINTH_CLI_PROGRAM, "--data-file", data_file.string(), "password-set", "web"},
        std::chrono::seconds(30), options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: cannot open the console: No such device or address\n");
}

}  // namespace
