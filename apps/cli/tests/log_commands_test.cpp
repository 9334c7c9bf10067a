/*
 * Checks what the "logs" commands print, the status they exit with and what they leave in the data
 * file. SetUp writes one host with two session logs; each test then starts commands that read and
 * change that file, so the order of calls within a test matters. The fixture's in-memory data is
 * not refreshed by those commands: it supplies the ids, times and contents the expected texts are
 * built from. Two tests go further: one appends raw bytes through VaultService in the test's own
 * process, the other runs the command in a tmux pane to get terminal behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "cli_run_fixture.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The session-log commands run as a child process against a seeded data file.
namespace vorlinth_cli::testing {
namespace {

using namespace vorlinth_domain;

class LogCommands : public CliRun {
protected:
    // The seed as last saved from here. A command's changes reach the file only, so calling save()
    // after one writes this copy over them.
    AppData data;

    // Reads vaults[0] and hosts[0], so both lists must be filled before the first call.
    SessionLog log(std::uint64_t started, std::string content) {
        SessionLog record;
        record.id = Uuid::new_v4();
        record.vault_id = data.vaults[0].id;
        record.host_id = data.hosts[0].id;
        record.host_name = "web";
        record.started_at_ms = started;
        record.ended_at_ms = started + 10;
        record.reason = "closed";
        record.content = std::move(content);
        return record;
    }

    void SetUp() override {
        CliRun::SetUp();
        Vault vault;
        vault.id = Uuid::new_v4();
        vault.name = "Personal";
        data.vaults = {vault};
        Host host;
        host.id = Uuid::new_v4();
        host.vault_id = vault.id;
        host.name = "web";
        host.address = "192.0.2.1";
        host.port = 22;
        host.username = "deploy";
        data.hosts = {host};
        // Start times are taken from the clock because retention is counted in days: fixed times
        // would grow older than even the longest limit.
        const std::uint64_t now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // Index 0 is the older entry. Its 37 bytes hold a title sequence, a colour pair and a
        // CRLF, so stripped and raw output differ; index 1 is empty, the edge case for size and
        // final newline.
        data.session_logs = {log(now - 2000, "\x1b]0;stolen title\x07\x1b[31mred\x1b[0m\r\nplain\n"),
                             log(now - 1000, "")};
        data.session_logs[0].exit_code = 2;
        // Only this entry is bookmarked, which is what the BOOK query finds it by.
        data.session_logs[1].bookmarked = true;
        data.session_logs[1].truncated = true;
        data.session_log_settings.enabled = true;
        save();
    }

    // Replaces the stored data with the fixture's copy. A failed ASSERT_TRUE leaves this function
    // only, not its caller.
    void save() {
        auto saved = vorlinth_storage::save_vault(vorlinth_storage::VaultHandle(data_file), data);
        ASSERT_TRUE(saved.has_value()) << saved.error().message();
    }
    // Uses EXPECT_EQ because the ASSERT macros need a void function; the output is therefore
    // returned even after a failed run.
    std::string ok(const std::vector<std::string>& args) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }
    // A refused command must leave standard output empty, with its message on standard error.
    // Status 1 is the usual refusal; an id that is not found gives 3.
    std::string failure(const std::vector<std::string>& args, int status = 1) {
        const auto result = run(args);
        EXPECT_EQ(result.exit_code, status) << result.out;
        EXPECT_EQ(result.out, "");
        return result.err;
    }
    std::string id(int index) const { return data.session_logs[index].id.hyphenated(); }
};

// The steps build on each other: the limits of 365 and 500 set by the second call must survive
// three refused calls and the disable, which the status output then shows.
TEST_F(LogCommands, PolicyIsShownEnabledWithLimitsAndDisabledKeepingThem) {
    EXPECT_EQ(ok({"logs", "enable"}), "Enabled local session content recording for 30 days, up to 100 entries\n");
    EXPECT_EQ(ok({"logs", "enable", "--retention-days", "365", "--max-entries", "500"}),
              "Enabled local session content recording for 365 days, up to 500 entries\n");
    // 0 and 366 lie just outside the accepted range, whose upper end, 365, was accepted above.
    EXPECT_EQ(failure({"logs", "enable", "--retention-days", "0"}),
              "Error: session log retention must be between 1 and 365 days\n");
    EXPECT_EQ(failure({"logs", "enable", "--retention-days", "366"}),
              "Error: session log retention must be between 1 and 365 days\n");
    EXPECT_EQ(failure({"logs", "enable", "--max-entries", "501"}),
              "Error: session log limit must be between 1 and 500 entries\n");
    EXPECT_EQ(ok({"logs", "disable"}), "Disabled session content recording; existing logs were retained\n");
    EXPECT_EQ(ok({"logs", "status"}), "Session recording: disabled\nRetention: 365 days\nMaximum entries: 500\n");
    // The unchanged limits keep both recent logs.
    const std::string listed = ok({"logs", "list"});
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 2);
}

TEST_F(LogCommands, ListShowAndReviewPrintStoredFactsNeutralised) {
    const auto started = [&](int i) { return std::to_string(data.session_logs[i].started_at_ms); };
    const std::string size0 = std::to_string(data.session_logs[0].content.size());
    // Newest first: entry 1 started one second after entry 0. The size counts the stored bytes,
    // escape sequences included.
    EXPECT_EQ(ok({"logs", "list"}), id(1) + "\t" + started(1) + "\tweb\t0 bytes (truncated)\n" + id(0) + "\t" +
                                        started(0) + "\tweb\t" + size0 + " bytes\n");
    EXPECT_EQ(ok({"logs", "list", "--query", "BOOK"}), id(1) + "\t" + started(1) + "\tweb\t0 bytes (truncated)\n");
    // Matches "plain" in the recorded content whatever the case. A hyphenated id is 36 characters,
    // so the cut keeps just the first column.
    EXPECT_EQ(ok({"logs", "list", "--query", "PLAIN"}).substr(0, 36), id(0));

    // Not a terminal: the recorded bytes exactly, as a redirect keeps them.
    const std::string shown = ok({"logs", "show", id(0)});
    EXPECT_EQ(shown, "Host: web\nStarted: " + started(0) +
                         "\nEnded: " + std::to_string(data.session_logs[0].ended_at_ms) +
                         "\nReason: closed\nBookmarked: false\nComment: [none]\nExit code: 2\n"
                         "--- terminal output ---\n" +
                         data.session_logs[0].content);
    // Content that is empty still gets a closing newline, hence two at the end; entry 0 ends in
    // its own newline and gets none added.
    EXPECT_TRUE(ok({"logs", "show", id(1)}).ends_with("Exit code: unknown\n--- terminal output ---\n\n"));

    EXPECT_EQ(failure({"logs", "review", id(0)}),
              "Error: choose --bookmark, --clear-bookmark, --comment, or --clear-comment\n");
    EXPECT_EQ(ok({"logs", "review", id(0), "--bookmark", "--comment", "first\r\nsecond"}),
              "Updated session log " + id(0) + " (bookmarked: true, comment: set)\n");
    // The CRLF given in the comment comes back as a single newline.
    EXPECT_NE(ok({"logs", "show", id(0)}).find("Bookmarked: true\nComment: first\nsecond\n"), std::string::npos);
    // Clearing the comment must leave the bookmark set by the earlier call.
    EXPECT_EQ(ok({"logs", "review", id(0), "--clear-comment"}),
              "Updated session log " + id(0) + " (bookmarked: true, comment: empty)\n");
    EXPECT_EQ(failure({"logs", "review", id(0), "--comment", "bell\x07"}),
              "Error: session log comment must not exceed 2000 characters or contain unsafe controls\n");
    const std::string unknown = Uuid::new_v4().hyphenated();
    EXPECT_EQ(failure({"logs", "show", unknown}, 3), "Error: session log was not found\n");
    EXPECT_EQ(failure({"logs", "review", unknown, "--bookmark"}, 3), "Error: session log was not found\n");
}

TEST_F(LogCommands, ExportRemoveAndClear) {
    test_support::TempDir out;
    const auto destination = (out / "log.txt").string();
    EXPECT_EQ(ok({"logs", "export", id(0), destination}),
              "Exported session log " + id(0) + " to " + destination + "\n");
    const std::string exported = test_support::read_file(destination);
    EXPECT_TRUE(exported.starts_with("VORLINTH session log\nHost: web\n"));
    // Unlike the redirected show, the export drops the title and colour sequences and turns the
    // CRLF into a newline.
    EXPECT_TRUE(exported.ends_with("\n--- terminal output ---\nred\nplain\n"));
    const auto no_folder = (out / "no" / "log.txt").string();
    EXPECT_EQ(failure({"logs", "export", id(0), no_folder}),
              "Error: cannot write " + no_folder + ": No such file or directory (os error 2)\n");
    // Known content in the destination lets the next check prove that a refused export left the
    // file untouched.
    test_support::write_file(destination, "mine");
    EXPECT_EQ(failure({"logs", "export", id(0), destination}),
              "Error: session log export destination already exists\n");
    EXPECT_EQ(test_support::read_file(destination), "mine");
    ok({"logs", "export", id(1), destination, "--overwrite"});
    EXPECT_TRUE(test_support::read_file(destination).ends_with("Truncated: true\n\n--- terminal output ---\n"));

    EXPECT_EQ(ok({"logs", "remove", id(0)}), "Removed session log " + id(0) + "\n");
    EXPECT_EQ(failure({"logs", "remove", id(0)}, 3), "Error: session log was not found\n");
    EXPECT_EQ(failure({"logs", "clear"}), "Error: refusing to clear logs without --yes\n");
    // One entry is left after the removal above, and the refused clear did not touch it. Clearing
    // an empty list still succeeds, with a count of 0.
    EXPECT_EQ(ok({"logs", "clear", "--yes"}), "Removed 1 session log(s)\n");
    EXPECT_EQ(ok({"logs", "clear", "--yes"}), "Removed 0 session log(s)\n");
    EXPECT_EQ(ok({"logs", "list"}), "");
}

// Recorded output is raw bytes; whatever it holds, the data file still loads
// and the listing and the display work afterwards.
TEST_F(LogCommands, BinaryAndCutOutputIsStoredAndTheDataFileLoads) {
    const auto vault = vorlinth_vault_service::VaultService::open(data_file);
    std::string binary;
    // Adds every byte value once, from 255 down to 0. The counter is an int so that it can reach
    // -1 and end the loop.
    for (int byte = 255; byte >= 0; --byte)
        binary += static_cast<char>(byte);
    // Later than both seeded start times, so an appended entry heads the list.
    const auto now = data.session_logs[1].ended_at_ms;
    ASSERT_TRUE(vault.append_session_log(data.hosts[0].id, now, now, 0, "exit", binary).has_value());
    // The first two of the euro sign's three UTF-8 bytes, as when output is cut inside a
    // character.
    ASSERT_TRUE(vault.append_session_log(data.hosts[0].id, now, now, 0, "exit", "euro \xe2\x82").has_value());
    const std::string listed = ok({"logs", "list"});
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 4);
    const std::string newest = listed.substr(0, 36);
    // Both appended entries share a start time, so the test looks up whichever is listed first and
    // compares with its stored content, not with a fixed input.
    const auto stored = vault.find_session_log(*Uuid::parse(newest));
    ASSERT_TRUE(stored);
    const std::string shown = ok({"logs", "show", newest});
    EXPECT_TRUE(shown.ends_with("--- terminal output ---\n" + stored->content + "\n")) << shown;
    EXPECT_EQ(ok({"logs", "status"}).substr(0, 27), "Session recording: enabled\n");
}

// At a terminal the recorded sequences are stripped: they would act on it.
TEST_F(LogCommands, ShowOnATerminalStripsTheRecordedSequences) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    // Erase screen and cursor home sit between the two words, so they appear joined only if both
    // sequences are removed.
    data.session_logs[1].content = "before-clear\x1b[2J\x1b[Hafter-clear\n";
    save();
    test_support::TmuxSession pane({{"HOME", home.path().string()}}, 120, 30);
    // The typed line contains "status=$?", so waiting for "status=0" matches the echoed result and
    // not the command itself.
    pane.type(std::string(VORLINTH_CLI_PROGRAM) + " --data-file " + data_file.string() + " logs show " + id(1) +
              "; echo status=$?");
    const auto screen = pane.wait_for_text("status=0");
    ASSERT_TRUE(screen) << pane.capture();
    // A clear screen would have wiped the lines before it.
    EXPECT_NE(screen->find("Host: web"), std::string::npos) << *screen;
    EXPECT_NE(screen->find("before-clearafter-clear"), std::string::npos) << *screen;
}

}  // namespace
}  // namespace vorlinth_cli::testing
