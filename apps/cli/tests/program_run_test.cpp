#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "cli_run_fixture.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"
#include "vorlinth_domain/unique_fd.hpp"

// The built program's subcommand runs: output forms, the failure report, exit
// statuses and the recovery warning.
namespace {

namespace fs = std::filesystem;
using vorlinth_cli::testing::CliRun;

bool is_empty_folder(const fs::path& folder) {
    return fs::is_empty(folder);
}

TEST_F(CliRun, HelpTouchesNothingUnderHome) {
    fs::remove_all(home / "data");
    for (const auto& args : {std::vector<std::string>{"--help"}, {"vaults", "--help"}}) {
        const auto result = run(args, false);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.err, "");
    }
    EXPECT_TRUE(is_empty_folder(home.path()));
}

TEST_F(CliRun, RejectedCommandLinesExitTwoOnStandardError) {
    const auto unknown = run({"frobnicate"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("frobnicate"), std::string::npos) << unknown.err;

    const auto value = run({"host-appearance", "web", "--icon", "spaceship", "--color", "green"});
    EXPECT_EQ(value.exit_code, 2);
    EXPECT_EQ(value.out, "");
    EXPECT_NE(value.err.find("server"), std::string::npos) << value.err;
    EXPECT_LT(value.err.find("server"), value.err.find("router")) << value.err;
}

TEST_F(CliRun, JsonVaultListingIsTheSortedEnvelopeWhereverTheFlagStands) {
    const std::string expected = "{\n  \"format\": \"vorlinth-cli\",\n  \"vaults\": [],\n  \"version\": 1\n}\n";
    for (const auto& args : {std::vector<std::string>{"--json", "vaults"}, {"vaults", "--json"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }

    ASSERT_EQ(run({"tag-add", "prod"}).exit_code, 0);
    const auto listed = run({"--json", "vaults"});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed.out.rfind("{\n  \"format\": \"vorlinth-cli\",\n  \"vaults\": [\n    {\n      \"id\": \"", 0), 0u)
        << listed.out;
    EXPECT_NE(listed.out.find("\"name\": \"Personal\"\n    }\n  ],\n  \"version\": 1\n}\n"), std::string::npos)
        << listed.out;
    const auto text = run({"vaults"});
    EXPECT_EQ(text.exit_code, 0);
    EXPECT_EQ(text.out.size(), 36u + 1 + 8 + 1) << text.out;
    EXPECT_EQ(text.out.substr(36), "\tPersonal\n");
}

TEST_F(CliRun, ChangesPrintTheirLineAndMissingRecordsExitThree) {
    const auto added = run({"tag-add", "prod"});
    EXPECT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(added.out.rfind("Added tag prod (", 0), 0u) << added.out;

    const auto missing = run({"host-favorite", "nowhere"});
    EXPECT_EQ(missing.exit_code, 3);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "Error: host was not found\n");

    const auto other = run({"tag-add", "prod"});
    EXPECT_EQ(other.exit_code, 1);
    EXPECT_EQ(other.err.rfind("Error: ", 0), 0u);
}

TEST_F(CliRun, RecoveredDataFileWarnsOnceAfterSuccessOnly) {
    ASSERT_EQ(run({"tag-add", "one"}).exit_code, 0);
    ASSERT_EQ(run({"tag-add", "two"}).exit_code, 0);
    ASSERT_TRUE(fs::exists(data_file.string() + ".bak"));

    test_support::write_file(data_file, "{ damaged");
    const auto failed = run({"host-favorite", "nowhere"});
    EXPECT_EQ(failed.exit_code, 3) << failed.err;
    EXPECT_EQ(failed.err, "Error: host was not found\n");

    test_support::write_file(data_file, "{ damaged again");
    const auto listed = run({"vaults"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_NE(listed.out.find("\tPersonal\n"), std::string::npos);
    const std::string warning = "Warning: local metadata was recovered from a validated backup.";
    ASSERT_EQ(listed.err.rfind(warning, 0), 0u) << listed.err;
    EXPECT_EQ(listed.err.find(warning, 1), std::string::npos);
    EXPECT_NE(listed.err.find("The damaged file was preserved at " + data_file.parent_path().string()),
              std::string::npos)
        << listed.err;
    EXPECT_EQ(listed.err.back(), '\n');
    EXPECT_EQ(listed.err.find('\n'), listed.err.size() - 1);
}

TEST_F(CliRun, ChangeWhileAnotherProgramHoldsTheLockExitsFour) {
    ASSERT_EQ(run({"tag-add", "one"}).exit_code, 0);
    const std::string lock_path = data_file.string() + ".lock";
    vorlinth_domain::UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(lock.valid());
    ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);
    const auto started = std::chrono::steady_clock::now();
    const auto locked = run({"tag-add", "two"});
    const auto waited = std::chrono::steady_clock::now() - started;
    lock.reset();
    EXPECT_EQ(locked.exit_code, 4);
    EXPECT_EQ(locked.out, "");
    EXPECT_EQ(locked.err, "Error: the vault is being changed by another program; try again\n");
    EXPECT_GE(waited, std::chrono::seconds(5));
    EXPECT_EQ(run({"tag-add", "two"}).exit_code, 0);
}

class CliReports : public CliRun {
protected:
    fs::path queue_dir;

    void SetUp() override {
        CliRun::SetUp();
        // The diagnostics folders are found as the program finds them.
        ::setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
        ::unsetenv("LOCALAPPDATA");
        const auto settings_dir = vorlinth_diagnostics::diagnostics_settings_dir();
        ASSERT_TRUE(settings_dir);
        queue_dir = *vorlinth_diagnostics::diagnostics_queue_dir();
        vorlinth_diagnostics::TelemetrySettings settings;
        settings.enabled = true;
        settings.automatic = true;
        ASSERT_TRUE(vorlinth_diagnostics::save_telemetry_settings(*settings_dir, settings));
    }

    std::size_t queued() {
        if (!fs::exists(queue_dir)) return 0;
        return vorlinth_diagnostics::count_queued_reports(queue_dir, vorlinth_diagnostics::utc_now()).value_or(99);
    }

    std::string queued_text() {
        std::string all;
        for (const auto& entry : fs::directory_iterator(queue_dir))
            if (entry.path().extension() == ".json") all += test_support::read_file(entry.path());
        return all;
    }
};

TEST_F(CliReports, FailedSubcommandQueuesOneReportOfItsFamily) {
    ASSERT_EQ(run({"vaults"}).exit_code, 0);
    EXPECT_EQ(queued(), 0u);

    EXPECT_EQ(run({"host-favorite", "nowhere"}).exit_code, 3);
    EXPECT_EQ(queued(), 1u);
    EXPECT_NE(queued_text().find("VLTH_CLI_OPERATION_FAILED"), std::string::npos) << queued_text();

    const auto diagnostics = run({"diagnostics", "configure"});
    EXPECT_EQ(diagnostics.exit_code, 1);
    EXPECT_EQ(queued(), 1u);

    const auto sftp = run({"sftp", "web", "list"});
    EXPECT_EQ(sftp.exit_code, 1);
    EXPECT_EQ(queued(), 2u);
    EXPECT_NE(queued_text().find("VLTH_SFTP_OPERATION_FAILED"), std::string::npos);
}

TEST_F(CliRun, LogEventsFollowDebugAndTheEnvironmentFilter) {
    const std::string event = "debug data file " + data_file.string() + "\n";
    const auto plain = run({"vaults"});
    EXPECT_EQ(plain.out, "");
    const auto debug = run({"--debug", "vaults"});
    EXPECT_EQ(debug.out, event);
    EXPECT_EQ(debug.err, "");
    EXPECT_EQ(run({"vaults"}, true, {{"SPDLOG_LEVEL", "debug"}}).out, event);
    EXPECT_EQ(run({"--debug", "vaults"}, true, {{"SPDLOG_LEVEL", "off"}}).out, "");
    // Directives it cannot read leave the level that "--debug" chose.
    EXPECT_EQ(run({"--debug", "vaults"}, true, {{"SPDLOG_LEVEL", "loud"}, {"NO_COLOR", "1"}}).out, event);
}

TEST_F(CliRun, OutputThatCannotBeWrittenIsAFailure) {
    const auto result = test_support::run_process(
        {"/bin/sh", "-c", std::string("exec \"$0\" --data-file \"$1\" vaults --json > /dev/full"), VORLINTH_CLI_PROGRAM,
         data_file.string()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("Error: cannot write to standard output: ", 0), 0u) << result.err;
}

}  // namespace
