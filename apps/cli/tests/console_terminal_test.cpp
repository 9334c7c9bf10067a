/*
 * Checks the pieces a console session is built from without a real terminal or server: the bounded
 * transcript, the output that records what it writes, the watch for size changes, the escape key
 * filter, and the saving of a finished session as a log. Scripted sources for sizes and keys stand
 * where the console would be, and a pipe takes the place of stdout. Most coroutines are driven
 * with run_to_end; those that must stay pending, or be seen to end, are spawned with a future
 * instead. The log tests work on a vault in a temporary folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/strand.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "run/console_terminal/console_streams.hpp"
#include "run/console_terminal/escape_key_input.hpp"
#include "run/console_terminal/recorded_session.hpp"
#include "run/console_terminal/run_to_end.hpp"
#include "run/console_terminal/session_transcript.hpp"
#include "run/console_terminal/size_watch.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace {

using namespace vorlinth_cli;
using vorlinth_ssh::TerminalSize;

// The i / 251 term keeps the pattern from repeating every 256 bytes, which i * 7 alone would do.
// Byte 0 is 0, while byte 256 is (1792 + 1) % 256 = 1, so a transcript tail that is off by 256
// bytes does not compare equal.
std::vector<std::byte> pattern(std::size_t length) {
    std::vector<std::byte> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::byte>((i * 7 + i / 251) % 256);
    return bytes;
}

TEST(CliSessionTranscript, LongOutputLeavesOnlyItsNewestBytesWithinTheBounds) {
    const auto output = pattern(3'000'000);
    // The sizes run from many small appends to one append of everything, with one size just above
    // 1 MiB. Most do not divide the output evenly: with 16384 the last append has 1728 bytes,
    // which is what the std::min below is for.
    for (std::size_t chunk : {std::size_t{1000}, std::size_t{16384}, std::size_t{1'048'577}, output.size()}) {
        auto transcript = SessionTranscript::create(true);
        ASSERT_TRUE(transcript);
        for (std::size_t at = 0; at < output.size(); at += chunk)
            transcript->append(std::span(output).subspan(at, std::min(chunk, output.size() - at)));
        const std::string kept = take_transcript(*transcript);
        EXPECT_GE(kept.size(), kTranscriptKeptBytes) << chunk;
        EXPECT_LE(kept.size(), kTranscriptMaxBytes) << chunk;
        // The kept length may fall anywhere between the two bounds, so the expected text is worked
        // out from it: the last kept.size() bytes of the output. Comparing inside EXPECT_TRUE
        // keeps a mismatch from printing megabytes.
        const auto* tail = reinterpret_cast<const char*>(output.data()) + output.size() - kept.size();
        EXPECT_TRUE(kept == std::string_view(tail, kept.size())) << chunk;
    }
    EXPECT_FALSE(SessionTranscript::create(false));
}

TEST(CliRecordingStdout, RecordsExactlyTheBytesTheConsoleTook) {
    // Once the reader is closed, a write to the pipe raises SIGPIPE, which by default ends the
    // whole test process. Ignored, it turns into an ordinary write error that write_some can
    // report.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    vorlinth_domain::UniqueFd reader(ends[0]), writer(ends[1]);
    ASSERT_GT(::fcntl(writer.get(), F_SETPIPE_SZ, 4096), 0);
    // The kernel may round the requested pipe size up, so the real capacity is read back. The
    // input is then three times that figure and cannot fit, whatever the page size is.
    const int capacity = ::fcntl(writer.get(), F_GETPIPE_SZ);

    auto transcript = SessionTranscript::create(true);
    RecordingStdout output(transcript, writer.get());
    vorlinth_ssh::Runtime runtime;
    // More than the pipe holds: the write takes part of it (a blocking pipe
    // would wait for all), and only that part is recorded.
    const auto bytes = pattern(static_cast<std::size_t>(capacity) * 3);
    auto written = run_to_end(runtime, output.write_some(bytes));
    ASSERT_TRUE(written);
    ASSERT_GT(*written, 0u);
    ASSERT_LT(*written, bytes.size());
    EXPECT_EQ(take_transcript(*transcript).size(), *written);

    reader = {};
    EXPECT_FALSE(run_to_end(runtime, output.write_some(bytes)));
    // The failed write must add nothing. The same size coming back a second time also shows that
    // taking the transcript does not empty it.
    EXPECT_EQ(take_transcript(*transcript).size(), *written);
}

// Console sizes handed out one per reading; the last one repeats.
struct ScriptedConsole {
    std::mutex mutex;
    std::deque<std::optional<ConsoleSize>> readings;
    std::atomic<int> reads{0};

    // The returned function holds a pointer to this object, so the console must outlive the
    // watcher that calls it. At least one reading must be set beforehand, because front() is taken
    // without a check. The counter is atomic since the test reads it while the watch may be
    // running on another thread.
    ConsoleSizeReader reader() {
        return [this]() -> std::optional<ConsoleSize> {
            ++reads;
            std::lock_guard lock(mutex);
            auto next = readings.front();
            if (readings.size() > 1) readings.pop_front();
            return next;
        };
    }
};

TEST(CliConsoleSizeWatch, SendsOnlyChangesAndSkipsFailedReadings) {
    vorlinth_ssh::Runtime runtime;
    ScriptedConsole console;
    // Starting from 100x30, the failed reading and the equal 100x30 send nothing, 80x24 is sent,
    // its repeat and the second failure send nothing, and 90x40 is sent. The receiver therefore
    // sees exactly two sizes, and after stop() it gets nullopt instead of waiting on.
    console.readings = {std::nullopt,        ConsoleSize{100, 30}, ConsoleSize{80, 24},
                        ConsoleSize{80, 24}, std::nullopt,         ConsoleSize{90, 40}};
    auto [sender, receiver] = vorlinth_ssh::make_terminal_size_watch({100, 30});
    ConsoleSizeWatcher watcher(runtime.io().get_executor(), std::move(sender), {100, 30}, console.reader());
    vorlinth_ssh::CancellationToken never;
    EXPECT_EQ(run_to_end(runtime, receiver.changed(never)), (TerminalSize{80, 24}));
    EXPECT_EQ(run_to_end(runtime, receiver.changed(never)), (TerminalSize{90, 40}));
    watcher.stop();
    EXPECT_EQ(run_to_end(runtime, receiver.changed(never)), std::nullopt);
}

TEST(CliConsoleSizeWatch, AnOverriddenSizeGivesWayAtTheFirstReadingAndTheWatchEndsWithItsReceiver) {
    vorlinth_ssh::Runtime runtime;
    ScriptedConsole console;
    console.readings = {ConsoleSize{120, 30}};
    auto [sender, receiver] = vorlinth_ssh::make_terminal_size_watch({200, 50});
    // The watch is spawned directly, not through ConsoleSizeWatcher, so that its future shows when
    // the coroutine returns. No stop is called here: dropping the receiver has to be enough to end
    // it.
    auto watching =
        asio::co_spawn(asio::make_strand(runtime.io()),
                       watch_console_size(std::move(sender), {200, 50}, {}, console.reader()), asio::use_future);
    vorlinth_ssh::CancellationToken never;
    EXPECT_EQ(run_to_end(runtime, receiver.changed(never)), (TerminalSize{120, 30}));
    EXPECT_EQ(console.reads.load(), 1);
    { auto gone = std::move(receiver); }
    EXPECT_EQ(watching.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

// Keyboard input that hands out one scripted chunk per read, then its end.
class ScriptedKeys final : public vorlinth_ssh::TerminalInput {
public:
    explicit ScriptedKeys(std::vector<std::string> chunks) : chunks_(chunks.begin(), chunks.end()) {}

    // A result of 0 means the end of input. Each chunk is copied whole, so it must fit the
    // caller's buffer; the tests here pass 64 bytes.
    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> buffer) override {
        if (chunks_.empty()) co_return 0;
        const std::string chunk = chunks_.front();
        chunks_.pop_front();
        std::memcpy(buffer.data(), chunk.data(), chunk.size());
        co_return chunk.size();
    }

private:
    std::deque<std::string> chunks_;
};

TEST(CliEscapeKeyInput, KeysBeforeCtrlRightBracketPassAndTheSessionEndsAtTheNextRead) {
    vorlinth_ssh::Runtime runtime;
    // The literal is split after \x1d because a hex escape takes every hex digit that follows, and
    // c and d are hex digits.
    ScriptedKeys keys({"ls\r",
                       "ab\x1d"
                       "cd",
                       "never read"});
    vorlinth_ssh::CancellationToken escape;
    EscapeKeyInput input(keys, escape);
    std::vector<std::byte> buffer(64);
    auto read = [&] { return run_to_end(runtime, input.read_some(buffer)); };
    EXPECT_EQ(read(), 3u);
    const auto before = read();
    ASSERT_EQ(before, 2u);
    EXPECT_EQ(std::memcmp(buffer.data(), "ab", 2), 0);
    EXPECT_FALSE(escape.is_cancelled());
    // The session took "ab"; its next read fires the escape and waits for
    // the session to cancel it.
    auto waiting = asio::co_spawn(runtime.io(), input.read_some(buffer), asio::use_future);
    // The escape fires on a runtime thread, so the test polls for it, for about five seconds at
    // most.
    for (int i = 0; i < 1000 && !escape.is_cancelled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(escape.is_cancelled());
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
}

// With no byte ahead of the escape there is nothing to hand over first, so the same read that
// meets it cancels the token.
TEST(CliEscapeKeyInput, AnEscapeAtTheStartOfAReadFiresAtOnce) {
    vorlinth_ssh::Runtime runtime;
    ScriptedKeys keys(
        {"\x1d"
         "rest"});
    vorlinth_ssh::CancellationToken escape;
    EscapeKeyInput input(keys, escape);
    std::vector<std::byte> buffer(64);
    auto waiting = asio::co_spawn(runtime.io(), input.read_some(buffer), asio::use_future);
    for (int i = 0; i < 1000 && !escape.is_cancelled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(escape.is_cancelled());
}

class CliRecordedSession : public ::testing::Test {
protected:
    test_support::TempDir home{"vorlinth-cli-recorded"};
    // Declared after home, so the folder exists before the vault opens in it and is removed only
    // after the vault is gone.
    vorlinth_vault_service::VaultService vault = vorlinth_vault_service::VaultService::open(home / "vault.json");
    vorlinth_domain::Uuid host_id;

    void SetUp() override {
        auto host = vault.create_host_in_default_vault("web", "192.0.2.10", 23, "deploy", std::nullopt);
        ASSERT_TRUE(host);
        host_id = host->id;
    }
    void logs_enabled(bool enabled) { ASSERT_TRUE(vault.set_session_log_settings(enabled, 30, 100, now_unix_ms())); }
    std::vector<vorlinth_domain::SessionLog> logs() { return vault.search_session_logs(std::nullopt).value(); }
};

// The setting is read when the session starts. Without a transcript from then, finishing stores no
// log, even though logs are on by that time.
TEST_F(CliRecordedSession, LogsOffAtTheStartRecordNothingEvenIfSwitchedOnMeanwhile) {
    logs_enabled(false);
    auto session = start_recorded_session(vault);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->transcript);
    logs_enabled(true);
    finish_recorded_session(vault, *session, host_id, kSessionEndRemoteExit, 0);
    EXPECT_TRUE(logs().empty());
}

TEST_F(CliRecordedSession, TheTranscriptBecomesTheHostsLogWithReasonAndCode) {
    logs_enabled(true);
    auto session = start_recorded_session(vault);
    ASSERT_TRUE(session && session->transcript);
    const std::string printed = "$ echo hi\r\nhi\r\n";
    session->transcript->append(std::as_bytes(std::span(printed)));
    finish_recorded_session(vault, *session, host_id, kSessionEndCancelled, std::nullopt);
    const auto stored = logs();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].host_id, host_id);
    EXPECT_EQ(stored[0].reason, "cancelled");
    EXPECT_EQ(stored[0].exit_code, std::nullopt);
    EXPECT_EQ(stored[0].content, printed);
    // Equality is allowed, as such a short session can start and end within one millisecond.
    EXPECT_LE(stored[0].started_at_ms, stored[0].ended_at_ms);
}

TEST_F(CliRecordedSession, ALogThatCannotBeSavedIsOnlyAWarning) {
    logs_enabled(true);
    auto session = start_recorded_session(vault);
    ASSERT_TRUE(session);
    ::testing::internal::CaptureStderr();
    // A fresh random id belongs to no host in the vault, which makes the save fail.
    finish_recorded_session(vault, *session, vorlinth_domain::Uuid::new_v4(), kSessionEndError, std::nullopt);
    const std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(warned.rfind("Warning: session log could not be saved: ", 0), 0u) << warned;
    EXPECT_EQ(warned.back(), '\n');
    EXPECT_TRUE(logs().empty());
}

TEST(CliRecordedSessionClock, NowIsMillisecondsSinceTheEpoch) {
    // 2020-01-01 in milliseconds: a seconds or microseconds clock fails this.
    const std::uint64_t now = now_unix_ms();
    EXPECT_GT(now, 1'577'836'800'000u);
    EXPECT_LT(now, 1'577'836'800'000u * 4);
}

}  // namespace
