/*
 * Covers the trigger history from its JSON text to the saved file: parsing, retention, time
 * labels, recording, delayed saving and the wording shown. HistoryHome gives the file tests a
 * temporary folder, a clock they move by hand and a TriggerState. A run is recorded into that
 * state, which marks the history as unsaved; a later flush writes it, either once 3 s have passed
 * or at once on demand. Loading has to come first, after the file paths and any wall time are set.
 * A failed write leaves the history marked as unsaved, so a later flush tries again.
 */
#include "vorlinth_triggers/history.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_fixtures.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/history_summary.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_triggers {
namespace {

using namespace std::chrono_literals;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using vorlinth_domain::Uuid;

constexpr std::uint64_t kNowMs = 1'704'877'200'000;  // 2024-01-10 18:00 in Seoul

// The rule id is random, so two entries belong to different rules unless a test sets their
// trigger.
HistoryEntry entry_at(std::uint64_t at_ms, std::string name = "r") {
    return HistoryEntry{.at_ms = at_ms,
                        .trigger = Uuid::new_v4(),
                        .name = std::move(name),
                        .host = std::nullopt,
                        .terminal = "T",
                        .ok = true,
                        .summary = "T · 연결 끊김"};
}

// Carries two texts for one run: recent may quote the terminal's output, summary names only the
// kind of event. They go to different places, and the tests check that they are not swapped.
TriggerRun run_of(const Uuid& rule, std::string name, std::string recent = "T · ERROR: disk full",
                  std::string summary = "T · 출력에 글자가 나타남") {
    return TriggerRun{.rule_id = rule,
                      .rule_name = std::move(name),
                      .recent_summary = std::move(recent),
                      .history_summary = std::move(summary),
                      .terminal = "T",
                      .host = std::nullopt,
                      .ok = true};
}

// An id given in mixed case without hyphens is written in lower case with hyphens. A missing host
// is written as null and not left out, so entries have the same keys.
TEST(HistoryJson, IsCompactWithEveryKeyInOrder) {
    History history;
    HistoryEntry entry = entry_at(1, "n");
    entry.trigger = Uuid::parse("0123456789ABCDEF0123456789abcdef").value();
    entry.ok = false;
    history.entries = {entry};
    // The second entry differs from the first only in having a host, which shows both forms of
    // that key side by side.
    entry.host = entry.trigger;
    history.entries.push_back(entry);
    EXPECT_EQ(
        write_history(history).value(),
        R"({"version":0,"entries":[)"
        R"({"at_ms":1,"trigger":"01234567-89ab-cdef-0123-456789abcdef","name":"n","host":null,"terminal":"T","ok":false,"summary":"T · 연결 끊김"},)"
        R"({"at_ms":1,"trigger":"01234567-89ab-cdef-0123-456789abcdef","name":"n","host":"01234567-89ab-cdef-0123-456789abcdef","terminal":"T","ok":false,"summary":"T · 연결 끊김"}]})");
    EXPECT_EQ(read_history(*write_history(history)).value(), history);
}

// Unknown keys are skipped whatever they hold, nested values included, and missing ones take the
// defaults of HistoryEntry. The version may stand after the entries.
TEST(HistoryJson, ReadsKeysInAnyOrderWithDefaults) {
    const auto read = read_history(
        R"({"entries":[{},{"summary":"s","extra":[1,{"x":2}],"trigger":"0123456789ABCDEF0123456789ABCDEF","at_ms":5}],"version":7,"more":null})");
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->version, 7u);
    ASSERT_EQ(read->entries.size(), 2u);
    EXPECT_EQ(read->entries[0], (HistoryEntry{}));
    EXPECT_TRUE(read->entries[0].ok) << "a missing ok reads as a success";
    EXPECT_TRUE(read->entries[0].trigger.is_nil());
    EXPECT_EQ(read->entries[1].trigger.hyphenated(), "01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_EQ(read->entries[1].at_ms, 5u);
    EXPECT_FALSE(read->entries[1].host);
}

// One bad value makes the read fail as a whole, so no half-read history can be taken for a full
// one and saved over the file. Repeated keys, wrong types, negative or fractional times and text
// after the end all count. 4294967296 is 2^32, one more than a 32-bit version can hold.
TEST(HistoryJson, AnyFaultRefusesTheWholeText) {
    for (const std::string_view text : {
             R"({"entries":[{"ok":true,"ok":false}]})",
             R"({"entries":[{"trigger":"not-a-uuid"}]})",
             R"({"entries":[{"host":"0123"}]})",
             R"({"entries":[{"at_ms":-1}]})",
             R"({"entries":[{"at_ms":1.5}]})",
             R"({"entries":[{"ok":"yes"}]})",
             R"({"entries":{}})",
             R"({"version":4294967296})",
             R"({"version":0,"version":0})",
             R"({} trailing)",
             R"([)",
         }) {
        const auto read = read_history(text);
        EXPECT_FALSE(read) << text;
        // An error may be asked for only when there is one. Its line counts from 1, so 0 would
        // mean that no place was given.
        if (!read) {
            EXPECT_GT(read.error().line, 0u) << text;
        }
    }
}

// Age is applied by cutting at now less the retention time, and the count by dropping from the
// front, where the oldest entries are.
TEST(HistoryRetention, KeepsThirtyDaysAndAtMost2000Entries) {
    History history;
    // "old" is one millisecond past the limit and goes, "edge" lies exactly on it and stays.
    history.entries = {entry_at(kNowMs - kHistoryRetentionMs - 1, "old"),
                       entry_at(kNowMs - kHistoryRetentionMs, "edge"), entry_at(0, "epoch"), entry_at(kNowMs, "now")};
    apply_history_retention(history, kNowMs);
    ASSERT_EQ(history.entries.size(), 2u);
    EXPECT_EQ(history.entries[0].name, "edge") << "exactly 30 days old stays";
    EXPECT_EQ(history.entries[1].name, "now");

    History early;
    early.entries = {entry_at(0, "epoch")};
    // At 1000 ms the subtraction would go below zero and wrap round to a huge unsigned value,
    // which would drop everything. Such a clock must leave the list alone.
    apply_history_retention(early, 1000);
    EXPECT_EQ(early.entries.size(), 1u) << "a clock before the cut-off drops nothing";

    History full;
    for (int i = 0; i < 2001; ++i)
        full.entries.push_back(entry_at(kNowMs, std::to_string(i)));
    // Of 2001 entries only "0" has to go, which leaves "1" to "2000".
    apply_history_retention(full, kNowMs);
    ASSERT_EQ(full.entries.size(), kHistoryMaxEntries);
    EXPECT_EQ(full.entries.front().name, "1");
    EXPECT_EQ(full.entries.back().name, "2000");
}

TEST(HistoryLabel, TodayShowsSecondsAndEarlierDaysTheDate) {
    // In this notation the sign is reversed: KST-9 is nine hours ahead of UTC. Fixing the zone
    // keeps the labels the same on any machine.
    testing::ZoneForTest zone("KST-9");
    const std::uint64_t today_090507 = 1'704'845'107'000;
    const std::uint64_t december_3_2140 = 1'701'607'200'000;
    EXPECT_EQ(history_time_label(today_090507, kNowMs), "09:05:07");
    // Milliseconds are cut off and not rounded up to the next second.
    EXPECT_EQ(history_time_label(today_090507 + 999, kNowMs), "09:05:07");
    EXPECT_EQ(history_time_label(december_3_2140, kNowMs), "12-03 21:40");
    // The second argument is one second past midnight in this zone. The same entry now belongs to
    // yesterday, although less than a day has passed, and is shown with its date and without
    // seconds.
    EXPECT_EQ(history_time_label(today_090507, 1'704'898'801'000), "01-10 09:05") << "after local midnight";
    EXPECT_EQ(local_clock_label(december_3_2140), "21:40:00");
    EXPECT_EQ(history_time_label(0, kNowMs), "01-01 09:00");
    // All bits set is -1 when read as signed, so the time is 23:59:59.999 UTC on the last day of
    // 1969, which is 08:59 in the test zone.
    EXPECT_EQ(history_time_label(std::numeric_limits<std::uint64_t>::max(), kNowMs), "01-01 08:59")
        << "read as signed: 1 ms before 1970";
}

// A temporary data home with the two trigger files, a fake clock and the
// state the program keeps.
class HistoryHome : public ::testing::Test {
protected:
    // Only the paths are set here. Each test loads the state itself, so it can put a file in place
    // or set the clock beforehand.
    HistoryHome() {
        state.files = {.rules = dir / "triggers.json", .history = history_file(), .script_runs = std::nullopt};
    }
    std::filesystem::path history_file() const { return dir / "trigger-history.json"; }
    // Meant for a file that exists and parses; value() fails the test otherwise.
    History file_history() const { return read_history(read_file(history_file())).value(); }
    // Uses the same rule for all runs of a test, so last_runs holds one entry for them however
    // many are recorded.
    void record(std::string name = "r") { record_trigger_run(state, run_of(rule, std::move(name)), clock); }
    // The history goes below a file where its folder should be: "kept" is
    // recorded and its save, 3 s later, fails.
    void fail_a_save() {
        // A plain file stands where the history's folder would be, so neither the folder nor the
        // file can be created.
        write_file(blocked, "a file where the folder should be");
        state.files.history = blocked / "trigger-history.json";
        ensure_triggers_loaded(state, clock);
        record("kept");
        clock.advance(3s);
        flush_trigger_history_when_due(state, clock);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(state.store_error);
        ASSERT_TRUE(state.history_dirty_since);
    }
    void unblock() {
        // The file has to be removed first, because a folder of the same name cannot be created
        // beside it.
        std::filesystem::remove(blocked);
        std::filesystem::create_directory(blocked);
    }
    History blocked_file_history() const { return read_history(read_file(blocked / "trigger-history.json")).value(); }

    // Declared before blocked, whose initial value is built from it; members are initialised in
    // the order of their declaration.
    TempDir dir{"vorlinth-trigger-history"};
    testing::FakeTriggerClock clock;
    TriggerState state;
    Uuid rule = Uuid::new_v4();
    std::filesystem::path blocked = dir / "data";
};

// Both limits apply on loading: the first entry is too old, and of the 2499 others the last 2000
// stay, from "500" to "2499". The version is not touched by either.
TEST_F(HistoryHome, AFileOf2500RecentEntriesLoadsAsItsLast2000) {
    History stored;
    stored.version = 3;
    for (int i = 0; i < 2500; ++i)
        stored.entries.push_back(entry_at(kNowMs - 1000, std::to_string(i)));
    stored.entries.front().at_ms = kNowMs - kHistoryRetentionMs - 1;
    write_file(history_file(), write_history(stored).value());
    const History loaded = load_trigger_history(history_file(), kNowMs);
    ASSERT_EQ(loaded.entries.size(), 2000u);
    EXPECT_EQ(loaded.entries.front().name, "500");
    EXPECT_EQ(loaded.version, 3u);
}

// Loading has no error to show for a missing path, a missing file or broken JSON: all give an
// empty history. The broken text stays on disk unchanged.
TEST_F(HistoryHome, AMissingOrDamagedFileLoadsEmptyAndWritesNothing) {
    EXPECT_EQ(load_trigger_history(history_file(), kNowMs), History{});
    EXPECT_EQ(load_trigger_history(std::nullopt, kNowMs), History{});
    write_file(history_file(), "{\"entries\":[");
    EXPECT_EQ(load_trigger_history(history_file(), kNowMs), History{});
    EXPECT_EQ(read_file(history_file()), "{\"entries\":[") << "left for the next save to set aside";
}

// An entry without a time reads as time 0 and falls to the age limit. "kept" is 100 s older than
// the wall time set here, well inside it.
TEST_F(HistoryHome, AnEmptyEntryReadsAndIsRetainedAway) {
    write_file(history_file(), R"({"version":0,"entries":[{},{"at_ms":1704877100000,"name":"kept"}]})");
    clock.wall = WallTime{} + std::chrono::milliseconds(kNowMs);
    ensure_triggers_loaded(state, clock);
    ASSERT_EQ(state.history.entries.size(), 1u);
    EXPECT_EQ(state.history.entries[0].name, "kept");
}

// The version is carried through load and save unchanged, so a file from a program with another
// version keeps its number.
TEST_F(HistoryHome, TheVersionReadIsWrittenBackAndANewFileHas0) {
    write_file(history_file(), R"({"version":7,"entries":[]})");
    ensure_triggers_loaded(state, clock);
    record();
    flush_trigger_history(state);
    EXPECT_EQ(file_history().version, 7u);

    TempDir other{"vorlinth-trigger-history"};
    TriggerState fresh;
    fresh.files.history = other / "trigger-history.json";
    ensure_triggers_loaded(fresh, clock);
    record_trigger_run(fresh, run_of(rule, "r"), clock);
    flush_trigger_history(fresh);
    // Only the beginning is compared, as the time that follows depends on the clock.
    EXPECT_TRUE(read_file(other / "trigger-history.json").starts_with(R"({"version":0,"entries":[{"at_ms":)"));
}

// The detail, "disk full", must reach the list kept in memory and not the file. The search covers
// the whole file text, so it would find the words in any field.
TEST_F(HistoryHome, TheHistoryKeepsSummariesAndTheRecentRunsTheDetail) {
    ensure_triggers_loaded(state, clock);
    record_trigger_run(state, run_of(rule, "errors", "T · ERROR: disk full", "T · 출력에 글자가 나타남"), clock);
    ASSERT_EQ(state.recent_runs.size(), 1u);
    EXPECT_EQ(state.recent_runs[0].summary, "T · ERROR: disk full");
    EXPECT_EQ(state.recent_runs[0].name, "errors");
    flush_trigger_history(state);
    const std::string text = read_file(history_file());
    EXPECT_EQ(text.find("disk full"), std::string::npos) << text;
    const History saved = file_history();
    ASSERT_EQ(saved.entries.size(), 1u);
    EXPECT_EQ(saved.entries[0].summary, "T · 출력에 글자가 나타남");
    EXPECT_EQ(saved.entries[0].terminal, "T");
    EXPECT_EQ(saved.entries[0].at_ms, unix_millis(clock.wall));
}

// The two lists run in opposite directions: recent runs have the newest in front, the history has
// it at the back. With 51 runs the recent list loses "1", while the history, with its larger
// limit, keeps all of them.
TEST_F(HistoryHome, The51stRunPushesOnlyTheOldestRecentRowOut) {
    ensure_triggers_loaded(state, clock);
    for (int i = 1; i <= 51; ++i)
        record(std::to_string(i));
    ASSERT_EQ(state.recent_runs.size(), kRecentRunLimit);
    EXPECT_EQ(state.recent_runs.front().name, "51");
    EXPECT_EQ(state.recent_runs.back().name, "2");
    EXPECT_EQ(state.history.entries.size(), 51u);
    EXPECT_EQ(state.history.entries.front().name, "1");
}

// The list is filled directly up to the limit, so a single record is what goes past it. "0" makes
// room for "new".
TEST_F(HistoryHome, The2001stEntryDropsTheOldest) {
    ensure_triggers_loaded(state, clock);
    for (int i = 0; i < 2000; ++i)
        state.history.entries.push_back(entry_at(unix_millis(clock.wall), std::to_string(i)));
    record("new");
    ASSERT_EQ(state.history.entries.size(), 2000u);
    EXPECT_EQ(state.history.entries.front().name, "1");
    EXPECT_EQ(state.history.entries.back().name, "new");
}

// The wait counts from the first unsaved run, and the second does not extend it. After 0.5 s, 24
// steps of 0.1 s and 99 ms, 2.999 s have passed and nothing is written; one more millisecond makes
// it due.
TEST_F(HistoryHome, TwoRunsAreWrittenOnce3SecondsAfterTheFirst) {
    ensure_triggers_loaded(state, clock);
    record("first");
    clock.advance(500ms);
    record("second");
    for (int frame = 0; frame < 24; ++frame) {
        clock.advance(100ms);
        flush_trigger_history_when_due(state, clock);
    }
    clock.advance(99ms);
    flush_trigger_history_when_due(state, clock);
    EXPECT_FALSE(std::filesystem::exists(history_file())) << "2.999 s after the first";
    clock.advance(1ms);
    flush_trigger_history_when_due(state, clock);
    ASSERT_TRUE(std::filesystem::exists(history_file()));
    EXPECT_EQ(file_history().entries.size(), 2u);
    // Ten more seconds of frames without a new run must not write again.
    for (int frame = 0; frame < 100; ++frame) {
        clock.advance(100ms);
        flush_trigger_history_when_due(state, clock);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "trigger-history.json.bak")) << "a second write would keep a backup";
    EXPECT_FALSE(state.store_error);
}

// flush_trigger_history does not wait for the 3 s, which is what a shutdown needs, but it does
// write only when something is unsaved.
TEST_F(HistoryHome, ARunASecondBeforeShutdownIsFlushed) {
    ensure_triggers_loaded(state, clock);
    flush_trigger_history(state);
    EXPECT_FALSE(std::filesystem::exists(history_file())) << "nothing pending, nothing written";
    record();
    clock.advance(1s);
    flush_trigger_history_when_due(state, clock);
    EXPECT_FALSE(std::filesystem::exists(history_file()));
    flush_trigger_history(state);
    EXPECT_EQ(file_history().entries.size(), 1u);
    EXPECT_FALSE(state.history_dirty_since);
}

// Clearing skips the wait and also takes back the pending save of the run just recorded. The
// recent runs and last runs are emptied together with the history; the version stays 7.
TEST_F(HistoryHome, ClearingWritesAtOnceWithTheVersionHeld) {
    write_file(history_file(),
               R"({"version":7,"entries":[{"at_ms":1700000000000,"trigger":")" + rule.hyphenated() + R"("}]})");
    ensure_triggers_loaded(state, clock);
    ASSERT_EQ(state.last_runs.size(), 1u);
    record();
    clear_trigger_history(state, clock);
    EXPECT_EQ(read_file(history_file()), R"({"version":7,"entries":[]})");
    EXPECT_TRUE(state.recent_runs.empty());
    EXPECT_TRUE(state.last_runs.empty());
    EXPECT_FALSE(state.history_dirty_since);
}

// The last entry in the list decides, not the latest time: b is hours older than a but stands
// behind it, so its time and its failure are shown.
TEST_F(HistoryHome, LastRunsComeFromTheNewestEntryOfEachRule) {
    testing::ZoneForTest zone("KST-9");
    const Uuid other = Uuid::new_v4();
    History stored;
    HistoryEntry a = entry_at(kNowMs - 5000);
    a.trigger = rule;
    HistoryEntry b = entry_at(1'704'845'107'000);
    b.trigger = rule;
    b.ok = false;
    // December 3 itself would be over 30 days old and dropped on loading. The added 2,000,000 s, a
    // little over 23 days, bring it to December 27 at 01:13.
    HistoryEntry c = entry_at(1'701'607'200'000 + 2'000'000'000);
    c.trigger = other;
    stored.entries = {a, c, b};
    write_file(history_file(), write_history(stored).value());
    clock.wall = WallTime{} + std::chrono::milliseconds(kNowMs);
    ensure_triggers_loaded(state, clock);
    EXPECT_EQ(state.last_runs.at(rule), (LastRun{.label = "09:05:07", .ok = false})) << "the last in list order";
    EXPECT_EQ(state.last_runs.at(other).label, "12-27 01:13");
    // A new run replaces the value taken from the file at once, without a save or a reload.
    record();
    EXPECT_EQ(state.last_runs.at(rule), (LastRun{.label = "18:00:00", .ok = true}));
}

// The recent runs are this program run's: a restart shows none of the kept
// runs there (the history, which never holds an event's detail, has them,
// and the rule table their last runs), so no row is shown again with other
// words than it had.
TEST_F(HistoryHome, ARestartStartsTheRecentRunsEmptyAndKeepsTheHistory) {
    // Sixty entries are more than the recent list can hold, so it would be full if loading filled
    // it.
    History stored;
    for (int i = 0; i < 60; ++i) {
        HistoryEntry entry = entry_at(kNowMs - 60'000 + 1000 * static_cast<std::uint64_t>(i), std::to_string(i));
        entry.trigger = rule;
        stored.entries.push_back(entry);
    }
    write_file(history_file(), write_history(stored).value());
    clock.wall = WallTime{} + std::chrono::milliseconds(kNowMs);
    ensure_triggers_loaded(state, clock);
    EXPECT_TRUE(state.recent_runs.empty());
    EXPECT_EQ(state.history.entries.size(), 60u);
    EXPECT_TRUE(state.last_runs.contains(rule));
    record();
    ASSERT_EQ(state.recent_runs.size(), 1u);
    EXPECT_EQ(state.recent_runs.front().summary, "T · ERROR: disk full") << "this run's own, with its detail";
}

// An earlier build kept each summary as its case; such entries are said in
// the language they are read in.
TEST(HistorySummary, AnEarlierBuildsCasesAreSaidInTheLanguageTheyAreReadIn) {
    using vorlinth_i18n::UiLanguage;
    // A stored case is the word "case", its kind and, for some kinds, a value, parted by colons.
    // Only the first two colons part anything, so "db: primary" keeps its own. The terminal stands
    // in front for an event or a test run, and the name kept for a test terminal is itself said in
    // the language asked for.
    const struct {
        HistorySummary summary;
        std::string stored, terminal, english, korean;
    } cases[] = {
        {{HistoryCase::Fired, "disconnected"},
         "case:fired:disconnected",
         "web-1",
         "web-1 · Disconnected",
         "web-1 · 연결 끊김"},
        {{HistoryCase::TestRun, "output"},
         "case:test:output",
         "시험",
         "Test · Text appears in output",
         "시험 · 출력에 글자가 나타남"},
        {{HistoryCase::WebhookSent, "204"}, "case:webhook-sent:204", "", "Webhook sent: 204", "웹훅 보냄: 204"},
        {{HistoryCase::WebhookFailed, ""}, "case:webhook-failed", "", "Webhook failed", "웹훅 실패"},
        {{HistoryCase::ScriptNotApproved, ""},
         "case:script-not-approved",
         "",
         "The script was not run because it has not been approved.",
         "스크립트를 승인하지 않아 실행하지 않았습니다."},
        {{HistoryCase::NoTerminal, "db: primary"},
         "case:no-terminal:db: primary",
         "",
         "Not sent: no terminal is connected to db: primary.",
         "db: primary 에 연결된 터미널이 없어 보내지 않았습니다."},
        {{HistoryCase::NoTerminal, ""},
         "case:no-terminal",
         "",
         "Not sent: no terminal is connected to Host not found.",
         "호스트를 찾을 수 없습니다 에 연결된 터미널이 없어 보내지 않았습니다."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_stored_summary(c.stored), c.summary) << c.stored;
        HistoryEntry entry = entry_at(kNowMs);
        entry.terminal = c.terminal;
        entry.summary = c.stored;
        EXPECT_EQ(shown_history_summary(entry, UiLanguage::En), c.english) << c.stored;
        EXPECT_EQ(shown_history_summary(entry, UiLanguage::Ko), c.korean) << c.stored;
    }
    // In words (as entries are kept now, or as a version before the cases
    // kept them), or not in any form a case was written in: shown as it
    // stands.
    for (std::string older :
         {"T · 연결 끊김", "웹훅 보냄: 200", "case:", "case:nope", "case:fired:nope", "case:fired",
          "case:webhook-sent:abc", "case:webhook-sent:", "case:script-failed:x", "case:no-terminal:"}) {
        // No value means that the text is no known case, and then it is shown unchanged. A
        // missing, unknown or malformed value is enough for that, as with "case:webhook-sent:abc",
        // where no number follows.
        EXPECT_EQ(read_stored_summary(older), std::nullopt) << older;
        HistoryEntry entry = entry_at(kNowMs);
        entry.summary = older;
        EXPECT_EQ(shown_history_summary(entry, UiLanguage::En), older);
        EXPECT_EQ(shown_history_terminal(entry, UiLanguage::En), "T");
    }
}

// A history read back by an English program: an earlier build's cases are
// said in English, the entries kept in words stay in the words of their
// moment.
TEST_F(HistoryHome, AReadHistorySaysTheCasesInTheLanguageOfNowAndKeepsItsWords) {
    // The interface language is shared by the whole process. The destructor sets it back even when
    // an ASSERT ends the test early, so tests that run later see Korean again.
    struct LanguageBack {
        ~LanguageBack() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
    } back;
    History stored;
    HistoryEntry fired = entry_at(kNowMs - 2000);
    fired.summary = "case:fired:disconnected";
    HistoryEntry sent = entry_at(kNowMs - 1000);
    sent.terminal = "";
    sent.summary = "case:webhook-sent:200";
    HistoryEntry words = entry_at(kNowMs);
    words.summary = "웹훅 보냄: 200";
    stored.entries = {fired, sent, words};
    write_file(history_file(), write_history(stored).value());
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    clock.wall = WallTime{} + std::chrono::milliseconds(kNowMs);
    ensure_triggers_loaded(state, clock);
    ASSERT_EQ(state.history.entries.size(), 3u);
    // Asks for the current language at each call, so an entry is worded when it is shown and not
    // when it is loaded.
    const auto shown = [&](std::size_t i) {
        return shown_history_summary(state.history.entries[i], vorlinth_i18n::current_language());
    };
    EXPECT_EQ(shown(0), "T · Disconnected");
    EXPECT_EQ(shown(1), "Webhook sent: 200");
    EXPECT_EQ(shown(2), "웹훅 보냄: 200") << "the words of its moment";
    record();
    // This save rewrites the whole file, which would show if the translated words had replaced the
    // stored case.
    flush_trigger_history(state);
    EXPECT_EQ(file_history().entries[0].summary, "case:fired:disconnected") << "the user's entries as they were";
}

// A folder that cannot be written loses nothing: the entries stay unsaved,
// the save is tried again 3 s later, and they reach the file once it works.
TEST_F(HistoryHome, AFailedSaveIsTriedAgainUntilItWorks) {
    // From here 3 s count from the failed try and not from the run that was recorded.
    fail_a_save();
    const std::string failure = *state.store_error;
    unblock();
    // 2.9 s after the failure is still too early; the next 0.1 s makes the retry due.
    clock.advance(2900ms);
    flush_trigger_history_when_due(state, clock);
    EXPECT_FALSE(std::filesystem::exists(blocked / "trigger-history.json")) << "the next try waits 3 s";
    clock.advance(100ms);
    flush_trigger_history_when_due(state, clock);
    const History saved = blocked_file_history();
    ASSERT_EQ(saved.entries.size(), 1u);
    EXPECT_EQ(saved.entries[0].name, "kept");
    EXPECT_EQ(state.store_error, failure) << "the failure text stays on the page's error line";
    EXPECT_FALSE(state.history_dirty_since);
}

TEST_F(HistoryHome, AHandedOffSaveWritesNothingHereAndItsFailureIsTriedAgain) {
    // As the program saves: each save is handed to its writer, which tells a
    // failure back; the next try then comes 3 s after it, as for a save
    // that failed here.
    std::vector<std::size_t> handed;
    // With this function set, a save calls it in place of writing the file. The test notes how
    // many entries it is given, which is the whole history and not just the new ones.
    state.write_history = [&](const History& history, const std::optional<std::filesystem::path>& file) {
        EXPECT_EQ(file, history_file());
        handed.push_back(history.entries.size());
    };
    ensure_triggers_loaded(state, clock);
    record("first");
    clock.advance(3s);
    flush_trigger_history_when_due(state, clock);
    ASSERT_EQ(handed, std::vector<std::size_t>{1});
    EXPECT_FALSE(std::filesystem::exists(history_file())) << "the writer writes, not the frame";
    // The mark is cleared when the history is handed over, before the outcome is known. A failure
    // therefore has to be reported back, or the entries would count as saved.
    EXPECT_FALSE(state.history_dirty_since);

    // Marks the history as unsaved again, with the time given here as the start of the next 3 s.
    history_write_failed(state, "the disk is full", clock.monotonic_now());
    EXPECT_EQ(state.store_error, "the disk is full");
    clock.advance(2900ms);
    flush_trigger_history_when_due(state, clock);
    EXPECT_EQ(handed.size(), 1u) << "the next try waits 3 s";
    clock.advance(100ms);
    flush_trigger_history_when_due(state, clock);
    EXPECT_EQ(handed, (std::vector<std::size_t>{1, 1}));
    record("second");
    flush_trigger_history(state);
    EXPECT_EQ(handed, (std::vector<std::size_t>{1, 1, 2})) << "the shutdown hands over what is unsaved";
}

// The flush on demand ignores the 3 s between tries. It depends on the failed save having left its
// mark, since nothing new is recorded here.
TEST_F(HistoryHome, AFailedSaveIsTriedAgainAtShutdown) {
    fail_a_save();
    unblock();
    // Closing at once, nothing recorded since the failure.
    flush_trigger_history(state);
    const History saved = blocked_file_history();
    ASSERT_EQ(saved.entries.size(), 1u);
    EXPECT_EQ(saved.entries[0].name, "kept");
}

// The list in memory is already empty when the write fails, while the file still holds the old
// entry. The mark that stays set is what lets the later flush write the empty list.
TEST_F(HistoryHome, AFailedClearingIsTriedAgain) {
    write_file(history_file(), R"({"version":0,"entries":[{"at_ms":1700000000000,"name":"old"}]})");
    ensure_triggers_loaded(state, clock);
    // The save cannot keep its backup: a folder stands in its place.
    std::filesystem::create_directory(dir / "trigger-history.json.bak");
    clear_trigger_history(state, clock);
    ASSERT_TRUE(state.store_error);
    EXPECT_TRUE(state.history_dirty_since);
    std::filesystem::remove(dir / "trigger-history.json.bak");
    flush_trigger_history(state);
    EXPECT_EQ(read_file(history_file()), R"({"version":0,"entries":[]})");
}

// Without file paths a run is still recorded, but it leaves neither an unsaved mark nor an error,
// even after more than 3 s.
TEST_F(HistoryHome, WithoutADataHomeEverythingStaysInMemory) {
    TriggerState memory_only;
    ensure_triggers_loaded(memory_only, clock);
    EXPECT_TRUE(memory_only.store.triggers.empty());
    record_trigger_run(memory_only, run_of(rule, "r"), clock);
    clock.advance(5s);
    flush_trigger_history_when_due(memory_only, clock);
    EXPECT_FALSE(memory_only.store_error);
    EXPECT_FALSE(memory_only.history_dirty_since);
    EXPECT_EQ(memory_only.history.entries.size(), 1u);
}

}  // namespace
}  // namespace vorlinth_triggers
