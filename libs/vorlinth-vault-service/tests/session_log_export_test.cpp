/*
 * Checks how a recorded session log becomes a readable text file, and how logs are found, cleared
 * and stored when their output is not valid text. The first tests call the stripping and rendering
 * functions directly, without a data file. The rest use a fixture that seeds two logs and keeps
 * the same records in memory, so that results can be compared with them. Exports go to a second
 * temporary folder, apart from the data file, so its entries can be counted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "seeded_vault.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

using seeded_vault::make_host;
using seeded_vault::make_vault;
using seeded_vault::SeededVault;

// Leaves the exit code, comment and flags at their defaults; the heading test relies on that for
// "Exit code: unknown" and "Truncated: false".
SessionLog log_of(const Host& host, std::string content) {
    SessionLog log;
    log.id = Uuid::new_v4();
    log.vault_id = host.vault_id;
    log.host_id = host.id;
    log.host_name = host.name;
    log.started_at_ms = 1000;
    log.ended_at_ms = 2000;
    log.reason = "exit";
    log.content = std::move(content);
    return log;
}

TEST(SessionLogText, StripsSequencesAndControlsAsTheExportDoes) {
    struct Case {
        std::string output;
        std::string text;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows:
    // "\x07after" would read the "a" as part of the number. Of the plain control characters, tab
    // and newline stay while carriage return goes, so "\r\n" ends up as "\n".
    const Case cases[] = {
        {"a\x1b[31mred\x1b[0m\r\nb", "ared\nb"},
        {"\x1b]0;title\x07"
         "after",
         "after"},
        {"\x1b]52;c;Zm9v\x1b\\tail", "tail"},  // clipboard write ended by ST
        {"\x1b]0;x\x1bQy\x07z", "z"},          // a stray ESC inside the command
        {"keep\ttab\x1b"
         "7x\x1b",
         "keep\ttabx"},  // two-byte escape; lone ESC at the end
        {"\xc2\x9b"
         "31mC1\x7f\x01",
         "31mC1"},                     // C1 CSI, DEL and C0 dropped
        {"before\x1b[12", "before"},   // unterminated sequence
        {"x\x1b\xe2\x82\xacy", "xy"},  // the escaped character goes whole
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strip_terminal_sequences(c.output), c.text) << c.output;
}

TEST(SessionLogText, ExportHeadingHasEveryFactOnItsOwnLine) {
    const Host host = make_host(Uuid::new_v4(), "web");
    SessionLog log = log_of(host, "");
    // A line break in the host name is dropped, giving "web", so a name cannot start a heading
    // line of its own. The comment below keeps its line break.
    log.host_name = "we\nb";
    // Only the ESC itself is dropped here and the "s" after it survives, unlike the output table
    // above, where ESC takes the "7" with it.
    log.reason = "clo\x1bsed";
    log.comment = "line one\nline two";
    log.bookmarked = true;
    EXPECT_EQ(render_session_log_export(log),
              "VORLINTH session log\nHost: web\nStarted (Unix ms): 1000\nEnded (Unix ms): 2000\nExit code: unknown\n"
              "Reason: closed\nBookmarked: true\nComment: line one\nline two\nTruncated: false\n\n"
              "--- terminal output ---\n");
    log.exit_code = 3;
    log.content = "ok\n";
    // The same log now has an exit code, so the number replaces "unknown".
    EXPECT_NE(render_session_log_export(log).find("Exit code: 3\n"), std::string::npos);
    EXPECT_TRUE(render_session_log_export(log).ends_with("--- terminal output ---\nok\n"));
}

// Each test gets a fresh data file and export folder. `data` stays equal to what was seeded, so
// tests take ids and expected records from it.
struct Logs : ::testing::Test {
    SeededVault vault;
    AppData data;
    test_support::TempDir out;
    void SetUp() override {
        data.vaults = {make_vault()};
        data.hosts = {make_host(data.vaults[0].id, "app")};
        data.session_logs = {log_of(data.hosts[0], "\x1b[1mhello\x1b[0m\n"), log_of(data.hosts[0], "two")};
        vault.seed(data);
    }
};

TEST_F(Logs, FindGivesTheStoredLogOrNotFound) {
    auto found = vault.service().find_session_log(data.session_logs[1].id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, data.session_logs[1]);
    auto missing = vault.service().find_session_log(Uuid::new_v4());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(), "session log was not found");
}

TEST_F(Logs, ExportWritesTheCleanTextAndReplacesOnlyWithOverwrite) {
    const auto destination = out / "log.txt";
    const Uuid id = data.session_logs[0].id;
    // With overwrite false the export still succeeds, because nothing exists at the destination
    // yet.
    ASSERT_TRUE(vault.service().export_session_log(id, destination, false).has_value());
    EXPECT_TRUE(test_support::read_file(destination).ends_with("--- terminal output ---\nhello\n"));

    // Different content is put in place so that a refused export that still touched the file would
    // show.
    test_support::write_file(destination, "keep me");
    auto refused = vault.service().export_session_log(id, destination, false);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(), "session log export destination already exists");
    EXPECT_EQ(test_support::read_file(destination), "keep me");

    ASSERT_TRUE(vault.service().export_session_log(id, destination, true).has_value());
    EXPECT_TRUE(test_support::read_file(destination).starts_with("VORLINTH session log\n"));
    // Nothing but the destination is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 1);
}

TEST_F(Logs, ExportOfAnUnknownLogCreatesNoFile) {
    const auto destination = out / "missing.txt";
    auto result = vault.service().export_session_log(Uuid::new_v4(), destination, false);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message(), "session log was not found");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 0);
    // Nor is a missing folder made for it.
    auto no_folder = vault.service().export_session_log(data.session_logs[0].id, out / "sub" / "log.txt", false);
    // The log id is a stored one, so this failure comes from the absent folder and not from the
    // lookup.
    ASSERT_FALSE(no_folder.has_value());
    EXPECT_FALSE(std::filesystem::exists(out / "sub"));
}

TEST_F(Logs, ClearRemovesEveryLogFromFileAndBackupAndCounts) {
    auto cleared = vault.service().clear_session_logs();
    ASSERT_TRUE(cleared.has_value());
    EXPECT_EQ(*cleared, 2u);
    EXPECT_TRUE(vault.load().session_logs.empty());
    // "hello" is in the first seeded log's output. Clearing only the main file would leave that
    // output readable in the backup.
    EXPECT_EQ(test_support::read_file(vault.backup_path()).find("hello"), std::string::npos);
    auto again = vault.service().clear_session_logs();
    ASSERT_TRUE(again.has_value());
    // Clearing an already empty list succeeds with a count of zero.
    EXPECT_EQ(*again, 0u);
}

// Raw terminal output is not text: a binary dump, or a transcript whose cap
// fell inside a character, must still leave a data file that loads.
TEST_F(Logs, BinaryAndCutTranscriptsAreStoredAsTextAndTheFileLoads) {
    // Recording has to be on, or the appends below would succeed without storing anything.
    ASSERT_TRUE(vault.service().set_session_log_settings(true, 30, 100, 2000).has_value());
    // Holds every byte value once, including NUL, the control characters and bytes that can never
    // occur in UTF-8.
    std::string binary;
    for (int byte = 0; byte < 256; ++byte)
        binary += static_cast<char>(byte);
    const std::string cut_inside = "price: 5 \xe2\x82";  // the euro sign lost its last byte
    for (const std::string& output : {binary, cut_inside}) {
        auto appended = vault.service().append_session_log(data.hosts[0].id, 1500, 2000, 0, "exit", output);
        ASSERT_TRUE(appended.has_value()) << appended.error().message();
    }
    auto reloaded = vorlinth_storage::load_vault(vault.service().handle());
    ASSERT_TRUE(reloaded.has_value()) << reloaded.error().message();
    // The two seeded logs plus the two appended here.
    ASSERT_EQ(reloaded->session_logs.size(), 4u);
    for (const SessionLog& log : reloaded->session_logs)
        EXPECT_TRUE(is_valid_utf8(log.content));
    // Looked up by content because all four logs end at 2000, so their end times do not settle
    // which position this one has.
    auto cut = std::find_if(reloaded->session_logs.begin(), reloaded->session_logs.end(),
                            [](const SessionLog& log) { return log.content.starts_with("price"); });
    ASSERT_NE(cut, reloaded->session_logs.end());
    // The two leftover bytes e2 82 become one replacement character, ef bf bd, and the text before
    // them is untouched.
    EXPECT_EQ(cut->content, "price: 5 \xef\xbf\xbd");
    EXPECT_FALSE(vault.service().take_recovery_notice().has_value());
}

}  // namespace
}  // namespace vorlinth_vault_service
