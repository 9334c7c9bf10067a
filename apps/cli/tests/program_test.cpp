/*
 * Starts the built executable as a child process and compares its exit status and both output
 * streams with fixed expectations. run_cli puts the program path in front of the arguments and
 * hands the list to run_process, so parsing, choice of stream and exit code are covered together.
 * Help that was asked for goes to standard output with status 0, while help shown because a
 * command was left out goes to standard error with status 2.
 */
#include <gtest/gtest.h>

#include "test_support/process.hpp"

// The built program, run as a person runs it: exit statuses and streams.
namespace {

test_support::ProcessResult run_cli(std::vector<std::string> args) {
    args.insert(args.begin(), VORLINTH_CLI_PROGRAM);
    return test_support::run_process(args);
}

TEST(CliProgram, NoArgumentsShowsRootHelpAsRefusal) {
    const auto result = run_cli({});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Usage: vorlinth-cli"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("forward"), std::string::npos);
}

TEST(CliProgram, VersionAndHelpOnStandardOutput) {
    for (const char* flag : {"-V", "--version"}) {
        const auto result = run_cli({flag});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "vorlinth-cli 0.3.15\n");
        EXPECT_EQ(result.err, "");
    }
    const auto help = run_cli({"-h"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Secure SSH workspace client"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const auto sftp = run_cli({"help", "sftp"});
    EXPECT_EQ(sftp.exit_code, 0);
    EXPECT_NE(sftp.out.find("Usage: vorlinth-cli sftp"), std::string::npos) << sftp.out;
    EXPECT_NE(sftp.out.find("chmod"), std::string::npos);
    EXPECT_EQ(sftp.err, "");
    const auto nested = run_cli({"sftp", "help", "get"});
    EXPECT_EQ(nested.exit_code, 0);
    EXPECT_NE(nested.out.find("--resume"), std::string::npos) << nested.out;
    const auto option = run_cli({"connect", "--help"});
    EXPECT_EQ(option.exit_code, 0);
    EXPECT_NE(option.out.find("Forward the selected local SSH agent for this terminal session only"),
              std::string::npos);
}

TEST(CliProgram, ParentAloneShowsItsHelpAsRefusal) {
    for (const char* parent : {"diagnostics", "export", "import", "sync", "snippets", "logs", "sftp"}) {
        // The leading --json does not count as input for the parent, so the reply is still its
        // help, as plain text on standard error.
        const auto result = run_cli({"--json", parent});
        EXPECT_EQ(result.exit_code, 2) << parent;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(std::string("Usage: vorlinth-cli ") + parent), std::string::npos) << result.err;
    }
    // With a global option after it, the parent was given something: the
    // missing nested command is an ordinary refusal.
    const auto logs = run_cli({"logs", "--json"});
    EXPECT_EQ(logs.exit_code, 2);
    EXPECT_NE(logs.err.find("a subcommand is required"), std::string::npos) << logs.err;
}

TEST(CliProgram, RefusalsAndAcceptedCommands) {
    // --auth belongs to the sftp level: it is refused after the nested command list and accepted
    // between the host and list.
    const auto refused = run_cli({"sftp", "web", "list", "--auth", "key"});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("--auth"), std::string::npos) << refused.err;

    const auto accepted = run_cli({"--json", "sftp", "web", "--auth", "key", "list"});
    // Status 3 shows that parsing succeeded and the run got as far as looking up the host. The
    // error stays plain text even with --json.
    EXPECT_EQ(accepted.exit_code, 3);
    EXPECT_EQ(accepted.out, "");
    EXPECT_EQ(accepted.err, "Error: host was not found\n");
}

}  // namespace
