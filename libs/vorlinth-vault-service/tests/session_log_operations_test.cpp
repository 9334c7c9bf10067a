/*
 * Exercises the service operations that append, delete, annotate, prune and search session logs,
 * checking both the returned value and the file left behind. Each test seeds a vault with two
 * hosts, calls one operation or a few, and reloads the file. Where a call must change nothing, the
 * file's bytes are taken before it and compared afterwards. Retention works from session end times
 * in milliseconds, so the tests pass small fixed numbers or multiples of a day instead of reading
 * a clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seeded_vault.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

using seeded_vault::make_host;
using seeded_vault::make_vault;
using seeded_vault::SeededVault;

// Start and end times are in milliseconds, so 10 * kDay is the moment ten days after zero.
constexpr std::uint64_t kDay = session_log_limits::kRetentionDayMs;

// Builds a log directly, bypassing append, so a test can seed any times it needs. The exit code,
// comment and flags keep their defaults.
SessionLog stored_log(const Host& host, std::uint64_t started, std::uint64_t ended, std::string content = "") {
    SessionLog log;
    log.id = Uuid::new_v4();
    log.vault_id = host.vault_id;
    log.host_id = host.id;
    log.host_name = host.name;
    log.started_at_ms = started;
    log.ended_at_ms = ended;
    log.reason = "closed";
    log.content = std::move(content);
    return log;
}

// One vault with hosts "app" and "db"; recording on, 30 days, 100 entries.
struct SessionLogSeed {
    AppData data;
    explicit SessionLogSeed(bool recording = true) {
        data.vaults = {make_vault()};
        data.hosts = {make_host(data.vaults[0].id, "app"), make_host(data.vaults[0].id, "db")};
        // Only the switch is set here; the day and entry limits are the defaults of
        // SessionLogSettings.
        data.session_log_settings.enabled = recording;
    }
    // Both accessors refer into data.hosts, so a reference taken from them does not survive
    // replacing that vector.
    const Host& app() const { return data.hosts[0]; }
    const Host& db() const { return data.hosts[1]; }
};

TEST(SessionLogAppend, StoresTheLogUnderTheHostsCurrentNameAndVault) {
    SeededVault vault;
    SessionLogSeed seed;
    vault.seed(seed.data);

    const auto appended =
        vault.service().append_session_log(seed.app().id, 10 * kDay, 10 * kDay, 0, "exit", "out \xFF\r\n");
    ASSERT_TRUE(appended.has_value()) << appended.error().message();
    // The result has two layers: the outer one carries an error, and the inner one is empty when
    // recording is off. Both must be checked before the log is read.
    ASSERT_TRUE(appended->has_value());
    const SessionLog& log = (*appended)->log;
    EXPECT_TRUE((*appended)->kept);
    EXPECT_EQ(log.host_name, "app");
    EXPECT_EQ(log.vault_id, seed.data.vaults[0].id);
    EXPECT_EQ(log.exit_code, 0u);
    // The byte FF is not valid UTF-8 and becomes the replacement character, while the "\r\n" after
    // it is stored as it came.
    EXPECT_EQ(log.content, "out \xEF\xBF\xBD\r\n");
    EXPECT_EQ(vault.load().session_logs, std::vector<SessionLog>{log});

    // A single append treats an unknown host as an error, whereas the batch call skips such a
    // session.
    const auto unknown = vault.service().append_session_log(Uuid::new_v4(), 1, 2, std::nullopt, "exit", "");
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error(), VaultError(StorageError::not_found("host")));
}

TEST(SessionLogAppend, KeepsAMebibyteWholeAndCutsLongerOutputOnReload) {
    SeededVault vault;
    SessionLogSeed seed;
    vault.seed(seed.data);
    std::string output(session_log_limits::kContentMaxBytes + 1, 'x');
    // The last kTailMaxBytes bytes start at size - kTailMaxBytes, so this newline is at offset 5
    // of that tail. The kept text starts after it, which drops offsets 0 to 5, six bytes in all.
    output[output.size() - session_log_limits::kTailMaxBytes + 5] = '\n';

    const auto appended = vault.service().append_session_log(seed.app().id, 1, 2, std::nullopt, "exit", output);
    ASSERT_TRUE(appended.has_value() && appended->has_value());
    const SessionLog stored = vault.load().session_logs.at(0);
    EXPECT_TRUE(stored.truncated);
    EXPECT_EQ(stored.content.substr(0, session_log_limits::kTruncationMarker.size()),
              session_log_limits::kTruncationMarker);
    // The marker and a full tail together fill the limit exactly; the six bytes dropped up to the
    // newline account for the difference.
    EXPECT_EQ(stored.content.size(), session_log_limits::kContentMaxBytes - 6);
}

TEST(SessionLogAppend, WithRecordingOffWritesNothingButStillReportsALoadFailure) {
    SeededVault vault;
    SessionLogSeed seed(false);
    vault.seed(seed.data);
    const std::string before = vault.bytes();

    const auto single = vault.service().append_session_log(seed.app().id, 1, 2, std::nullopt, "exit", "out");
    ASSERT_TRUE(single.has_value());
    EXPECT_FALSE(single->has_value());
    // The fields go by position: reason, exit code, output, host id, start and end.
    const std::vector<FinishedSession> batch = {{"exit", std::nullopt, "out", seed.app().id, 1, 2}};
    const auto many = vault.service().append_session_logs(batch);
    ASSERT_TRUE(many.has_value());
    EXPECT_TRUE(many->empty());
    EXPECT_EQ(vault.bytes(), before);

    test_support::write_file(vault.data_path(), "{ not a data file");
    // Without this, a backup could stand in for the broken file and the load might succeed.
    std::filesystem::remove(vault.backup_path());
    const auto broken = vault.service().append_session_log(seed.app().id, 1, 2, std::nullopt, "exit", "out");
    // The recording switch is itself kept in the data file, so the file must be read before the
    // call can decide to do nothing. That is why the failure shows even with recording off.
    ASSERT_FALSE(broken.has_value());
    EXPECT_EQ(broken.error().kind(), VaultError::Kind::Storage);
}

TEST(SessionLogAppend, ANewLogTyingForTheLastPlaceIsReportedAsNotKept) {
    SeededVault vault;
    SessionLogSeed seed;
    // Room for a single log, so the new one and the stored one compete for it.
    seed.data.session_log_settings.max_entries = 1;
    const SessionLog old = stored_log(seed.db(), 400, 500);
    seed.data.session_logs = {old};
    vault.seed(seed.data);

    // Both logs end at 500. The stored one keeps its place even though the new one started later,
    // at 450 against 400.
    const auto appended = vault.service().append_session_log(seed.app().id, 450, 500, std::nullopt, "exit", "x");
    ASSERT_TRUE(appended.has_value() && appended->has_value());
    EXPECT_FALSE((*appended)->kept);
    // The log is still built and returned in full, so the caller can see what was not kept.
    EXPECT_EQ((*appended)->log.host_name, "app");
    EXPECT_EQ(vault.load().session_logs, std::vector<SessionLog>{old});
}

TEST(SessionLogBatch, SkipsUnknownHostsButCountsTheirEndForRetention) {
    SeededVault vault;
    SessionLogSeed seed;
    seed.data.session_log_settings.retention_days = 1;
    // Ends one millisecond before day 10, just on the wrong side of the cutoff that the second
    // batch produces.
    const SessionLog old = stored_log(seed.app(), 0, 10 * kDay - 1);
    seed.data.session_logs = {old};
    vault.seed(seed.data);
    const Uuid gone = Uuid::new_v4();

    // Only skipped inputs: nothing is written at all.
    const std::string before = vault.bytes();
    const std::vector<FinishedSession> none_known = {{"exit", 1, "x", gone, 1, 2}};
    const auto nothing = vault.service().append_session_logs(none_known);
    ASSERT_TRUE(nothing.has_value());
    EXPECT_TRUE(nothing->empty());
    EXPECT_EQ(vault.bytes(), before);

    // The skipped session ended last, so the cutoff is 10 days: the stored
    // log (just before it) goes, the new one that ended exactly there stays.
    const std::vector<FinishedSession> batch = {{"first", 0, "a", seed.db().id, 9 * kDay, 10 * kDay},
                                                {"gone", 1, "b", gone, 9 * kDay, 11 * kDay},
                                                {"second", 2, "c", seed.app().id, 10 * kDay, 10 * kDay + 5}};
    const auto built = vault.service().append_session_logs(batch);
    ASSERT_TRUE(built.has_value()) << built.error().message();
    // A skipped session leaves no gap in the result, so positions do not match the input: built[1]
    // comes from the third session.
    ASSERT_EQ(built->size(), 2u);
    EXPECT_EQ((*built)[0].log.reason, "first");
    EXPECT_EQ((*built)[1].log.reason, "second");
    EXPECT_TRUE((*built)[0].kept && (*built)[1].kept);
    const AppData after = vault.load();
    // Had the skipped end at day 11 not counted, the latest end would be day 10 plus 5 ms. The
    // cutoff would then be day 9 plus 5 ms, and the old log would have stayed as a third entry.
    ASSERT_EQ(after.session_logs.size(), 2u);
    EXPECT_EQ(after.session_logs[0].reason, "second");  // newest end first
    EXPECT_EQ(after.session_logs[1].reason, "first");
}

TEST(SessionLogBatch, OneBadSessionFailsTheWholeBatch) {
    SeededVault vault;
    SessionLogSeed seed;
    vault.seed(seed.data);
    const std::string before = vault.bytes();
    // The valid session comes first, so storing sessions one by one would already have written it
    // when the second, which ends at 4 but starts at 5, is refused.
    const std::vector<FinishedSession> batch = {{"fine", 0, "a", seed.app().id, 1, 2},
                                                {"backwards", 0, "b", seed.db().id, 5, 4}};
    const auto built = vault.service().append_session_logs(batch);
    ASSERT_FALSE(built.has_value());
    EXPECT_EQ(built.error(), VaultError(ValidationError(ValidationError::Kind::InvalidSessionLogTimestamps)));
    EXPECT_EQ(vault.bytes(), before);
}

TEST(SessionLogDelete, RemovesTheLogFromTheFileAndItsBackup) {
    SeededVault vault;
    SessionLogSeed seed;
    const SessionLog secret = stored_log(seed.app(), 1, 2, "password: hunter2");
    seed.data.session_logs = {secret, stored_log(seed.db(), 1, 2)};
    vault.seed(seed.data);
    vault.seed(seed.data);  // a second save leaves a backup holding the log

    // Makes sure the backup really holds the text first; otherwise its absence after the delete
    // would prove nothing.
    ASSERT_NE(test_support::read_file(vault.backup_path()).find("hunter2"), std::string::npos);
    ASSERT_TRUE(vault.service().delete_session_log(secret.id).has_value());
    EXPECT_EQ(vault.load().session_logs.size(), 1u);
    EXPECT_EQ(test_support::read_file(vault.backup_path()).find("hunter2"), std::string::npos);

    const std::string before = vault.bytes();
    const auto again = vault.service().delete_session_log(secret.id);
    // Deleting the same id again is an error, not a silent success, and it leaves the file as it
    // was.
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), VaultError(StorageError::not_found("session log")));
    EXPECT_EQ(vault.bytes(), before);
}

TEST(SessionLogAnnotate, StoresTheNormalisedCommentAndLeavesARefusedOneOut) {
    SeededVault vault;
    SessionLogSeed seed;
    const SessionLog log = stored_log(seed.app(), 1, 2);
    seed.data.session_logs = {log};
    vault.seed(seed.data);
    const auto& service = vault.service();

    const auto annotated = service.annotate_session_log(log.id, true, "disk\r\nfull\rtoday");
    ASSERT_TRUE(annotated.has_value()) << annotated.error().message();
    // Both "\r\n" and a lone "\r" become a single "\n", so the comment ends up with three lines.
    EXPECT_EQ(annotated->comment, "disk\nfull\ntoday");
    // The returned log is the stored one, normalised comment included.
    EXPECT_EQ(vault.load().session_logs.at(0), *annotated);

    const std::string before = vault.bytes();
    // The bell is a control character other than a line break, so the whole change is refused, the
    // bookmark flag included.
    const auto refused = service.annotate_session_log(log.id, false, "bell\a");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), VaultError(ValidationError(ValidationError::Kind::InvalidSessionLogComment)));
    // An empty comment is used here so that the unknown id is the only possible cause of the
    // error.
    const auto missing = service.annotate_session_log(Uuid::new_v4(), false, "");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), VaultError(StorageError::not_found("session log")));
    // One comparison covers both refused calls, since `before` was taken ahead of them.
    EXPECT_EQ(vault.bytes(), before);
}

TEST(SessionLogSettingsChange, ChecksRangesBeforeTouchingTheFileAndPrunesAtOnce) {
    SeededVault vault;
    struct Case {
        std::uint16_t days, entries;
        ValidationError::Kind error;
    };
    // Days run from 1 to 365 and entries from 1 to 500, and the cases sit just outside each end.
    // With both at zero the retention error is reported, so days are checked first.
    const std::vector<Case> cases = {{0, 1, ValidationError::Kind::InvalidSessionLogRetention},
                                     {366, 1, ValidationError::Kind::InvalidSessionLogRetention},
                                     {1, 0, ValidationError::Kind::InvalidSessionLogLimit},
                                     {1, 501, ValidationError::Kind::InvalidSessionLogLimit},
                                     {0, 0, ValidationError::Kind::InvalidSessionLogRetention}};
    for (const Case& c : cases) {
        const auto result = vault.service().set_session_log_settings(true, c.days, c.entries, 0);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), VaultError(ValidationError(c.error))) << c.days << "/" << c.entries;
    }
    // Nothing has been seeded yet, so a file here would mean that a rejected setting had still
    // been written.
    EXPECT_FALSE(std::filesystem::exists(vault.data_path()));

    SessionLogSeed seed;
    // The logs end at 3, 2 and 1, newest first, so a limit of two drops the last one.
    seed.data.session_logs = {stored_log(seed.app(), 1, 3), stored_log(seed.db(), 1, 2), stored_log(seed.app(), 1, 1)};
    vault.seed(seed.data);
    // Pruning happens even though the same call switches recording off.
    const auto lowered = vault.service().set_session_log_settings(false, 365, 2, 10);
    ASSERT_TRUE(lowered.has_value());
    EXPECT_EQ(*lowered, (SessionLogSettings{false, 365, 2}));
    const AppData after = vault.load();
    EXPECT_EQ(after.session_log_settings, *lowered);
    EXPECT_EQ(after.session_logs, (std::vector<SessionLog>{seed.data.session_logs[0], seed.data.session_logs[1]}));
}

TEST(SessionLogSearch, MatchesFieldsAndBookmarksLatestStartFirst) {
    SeededVault vault;
    SessionLogSeed seed;
    // The start times are 1, 3 and 2 and the end times 9, 5 and 8, so ordering by latest start
    // gives exactly the reverse of the stored order.
    SessionLog marked = stored_log(seed.app(), 1, 9, "ls");
    marked.bookmarked = true;
    SessionLog booked = stored_log(seed.db(), 3, 5, "cat booking.txt");
    SessionLog plain = stored_log(seed.db(), 2, 8, "uptime");
    seed.data.session_logs = {marked, plain, booked};  // stored by end, newest first
    vault.seed(seed.data);
    const auto& service = vault.service();

    // A query of spaces alone filters nothing, the same as passing no query at all.
    const auto all = service.search_session_logs("  ");
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(*all, (std::vector<SessionLog>{booked, plain, marked}));
    EXPECT_EQ(*service.search_session_logs(std::nullopt), *all);
    // `booked` matches through "booking.txt" in its output. `marked` has no such text in its
    // fields and matches only because it is bookmarked.
    EXPECT_EQ(*service.search_session_logs("BOOK"), (std::vector<SessionLog>{booked, marked}));
    // The spaces around the query are ignored, and again only the bookmark can match, since the
    // output is "ls" and the host is "app".
    EXPECT_EQ(*service.search_session_logs(" mark "), (std::vector<SessionLog>{marked}));
    // Matches the host name "db" in another letter case; the two logs come back with start 3
    // before start 2.
    EXPECT_EQ(*service.search_session_logs("DB"), (std::vector<SessionLog>{booked, plain}));
}

}  // namespace
}  // namespace vorlinth_vault_service
