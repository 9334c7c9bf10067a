#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "session_fixture.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_ssh/channels/remote_command.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;

// A point the remote command reaches, told through a FIFO it writes a line
// to: the test waits for that line instead of looking for a file. Opened
// before the command starts, so the command's write never waits for it.
class CommandSignal {
public:
    explicit CommandSignal(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) == 0) fd_.reset(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    }
    // The shell text that gives the signal.
    std::string command() const { return fmt::format("echo > '{}'", path_.string()); }
    // True once the command gave it; a loaded machine gets a minute.
    bool wait() const {
        pollfd ready{fd_.get(), POLLIN, 0};
        return fd_ && ::poll(&ready, 1, 60'000) == 1 && (ready.revents & POLLIN) != 0;
    }

private:
    std::filesystem::path path_;
    vorlinth_domain::UniqueFd fd_;
};

class RemoteCommandSession : public testing::LoggedInSession {
protected:
    std::expected<RemoteCommandOutput, SshError> run(std::string command, std::size_t limit = 4096,
                                                     CancellationToken cancel = {}) {
        return wait(run_remote_command(handle(), std::move(command), limit, std::move(cancel)));
    }
};

TEST_F(RemoteCommandSession, KeepsStreamsApartWithTheirExitStatus) {
    struct Case {
        std::string command;
        std::string out;
        std::string err;
        std::optional<std::uint32_t> status;
    };
    const Case cases[] = {
        {"printf out; printf err >&2; printf more; exit 3", "outmore", "err", 3},
        {"echo only-error >&2", "", "only-error\n", 0},
        // A leading space is sent as given (the shell ignores it).
        {" printf spaced", "spaced", "", 0},
        // A shell killed by a signal sends no exit status.
        {"kill -9 $$", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = run(c.command);
        ASSERT_TRUE(result) << c.command << ": " << result.error().message();
        EXPECT_EQ(result->stdout_bytes, c.out) << c.command;
        EXPECT_EQ(result->stderr_bytes, c.err) << c.command;
        EXPECT_EQ(result->exit_status, c.status) << c.command;
    }
}

TEST_F(RemoteCommandSession, OutputLimitCountsBothStreams) {
    auto fits = run("printf 12345; printf 67890 >&2", 10);
    ASSERT_TRUE(fits) << fits.error().message();
    EXPECT_EQ(fits->stdout_bytes + fits->stderr_bytes, "1234567890");
    for (const char* command : {"printf 123456; printf 12345 >&2", "printf 12345; printf 123456 >&2"}) {
        auto over = run(command, 10);
        ASSERT_FALSE(over) << command;
        EXPECT_EQ(over.error().kind, SshErrorKind::RemoteCommandOutputLimit) << command;
    }
    auto bounded = run("head -c 2000000 /dev/zero", max_remote_command_output);
    ASSERT_FALSE(bounded);
    EXPECT_EQ(bounded.error().kind, SshErrorKind::RemoteCommandOutputLimit);
}

// A reader that does not read while more than its buffer arrives: the rest
// waits with the protocol library and comes after, in order, on each stream,
// whether each piece comes in a new buffer or in the one the reader gave back
// (which held the other stream's bytes before).
TEST_F(RemoteCommandSession, OutputThatArrivesWhileNobodyReadsComesInOrderLater) {
    const auto numbers = [](int last) {
        std::string text;
        for (int i = 1; i <= last; ++i)
            text += fmt::format("{}\n", i);
        return text;
    };
    const std::string expected_out = numbers(300000);
    const std::string expected_err = numbers(2000);
    for (const bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "one chunk given back each time" : "a new chunk each time");
        const CommandSignal written(dir_ / (reuse ? "written-reused" : "written"));
        auto channel = wait(SshChannel::open_session(handle(), "opening a test channel"));
        ASSERT_TRUE(channel) << channel.error().message();
        // About 2 MB: more than the reader's buffer, less than the 2 MiB window
        // (and more than libssh's own window of 1,280,000 bytes would take).
        const std::string command = fmt::format("seq 1 300000; seq 1 2000 >&2; {}", written.command());
        ASSERT_TRUE(wait((*channel)->request_exec(command, "starting a test command")));
        ASSERT_TRUE(written.wait()) << "the command ended";

        std::string out;
        std::string err;
        ChannelChunk kept;
        // Bounded: a buffer given back with its old bytes would feed them in again.
        while (out.size() <= expected_out.size() && err.size() <= expected_err.size()) {
            if (reuse) {
                auto got = wait((*channel)->read_chunk_into(kept, CancellationToken()));
                ASSERT_TRUE(got) << got.error().message();
                if (!*got) break;
                (kept.extended ? err : out) += kept.bytes;
            } else {
                auto chunk = wait((*channel)->read_chunk(CancellationToken()));
                ASSERT_TRUE(chunk) << chunk.error().message();
                if (!*chunk) break;
                ((*chunk)->extended ? err : out) += (*chunk)->bytes;
            }
        }
        EXPECT_TRUE(out == expected_out) << out.size() << " bytes";
        EXPECT_TRUE(err == expected_err) << err.size() << " bytes";
        EXPECT_EQ((*channel)->exit_status(), 0u);
    }
}

// A reader that waits with a taker has what arrives handed to the taker on
// the session's thread; what the taker leaves, and what follows until the
// reader waits again, comes back from the read: every byte once, in order on
// each stream.
TEST_F(RemoteCommandSession, ATakerGetsWhatArrivesWhileTheReaderWaitsAndTheReadTheRest) {
    struct Taker final : ChunkTaker {
        std::size_t budget = 0;
        std::size_t left = 0;
        std::string out;
        std::string err;
        std::size_t taken = 0;
        std::size_t elsewhere = 0;

        std::size_t take(bool extended, std::string_view bytes) override {
            const auto n = std::min(bytes.size(), left);
            left -= n;
            (extended ? err : out).append(bytes.substr(0, n));
            taken += n;
            char thread[16] = {};
            ::pthread_getname_np(::pthread_self(), thread, sizeof thread);
            if (std::string_view(thread) != "vorlinth-hop") elsewhere += n;
            return n;
        }
    };
    std::string expected_out;
    for (int i = 1; i <= 300000; ++i)
        expected_out += fmt::format("{}\n", i);
    std::string expected_err;
    for (int i = 1; i <= 2000; ++i)
        expected_err += fmt::format("{}\n", i);
    for (const std::size_t budget : {SIZE_MAX, std::size_t{10000}}) {
        SCOPED_TRACE(budget == SIZE_MAX ? "the taker takes everything" : "the taker takes 10000 bytes a read");
        auto channel = wait(SshChannel::open_session(handle(), "opening a test channel"));
        ASSERT_TRUE(channel) << channel.error().message();
        // Standard error in between, so that both streams come while the reader waits. The
        // pause first makes the first read wait, however far behind the reader is on a busy
        // machine: otherwise every byte may already lie buffered when it reads, and the taker
        // is never asked.
        ASSERT_TRUE(wait((*channel)->request_exec("sleep 1; seq 1 150000; seq 1 2000 >&2; seq 150001 300000",
                                                  "starting a test command")));
        Taker taker;
        taker.budget = budget;
        taker.left = budget;
        ChannelChunk chunk;
        std::size_t reads = 0;
        // Bounded: a buffer given back with its old bytes would feed them in again.
        while (taker.out.size() <= expected_out.size() && taker.err.size() <= expected_err.size()) {
            auto got = wait((*channel)->read_chunk_into(chunk, CancellationToken(), &taker));
            ASSERT_TRUE(got) << got.error().message();
            if (!*got) break;
            (chunk.extended ? taker.err : taker.out) += chunk.bytes;
            taker.left = taker.budget;
            ++reads;
        }
        EXPECT_TRUE(taker.out == expected_out) << taker.out.size() << " bytes";
        EXPECT_TRUE(taker.err == expected_err) << taker.err.size() << " bytes";
        EXPECT_EQ((*channel)->exit_status(), 0u);
        EXPECT_GT(taker.taken, 0u);
        EXPECT_EQ(taker.elsewhere, 0u) << "taken on another thread than the session's";
        if (budget != SIZE_MAX) {
            EXPECT_GT(reads, 0u);
        }
    }
}

// A reader that stops reading stops the server: what the command gets to
// write is bounded by the window and the reader's buffer, not by its output.
TEST_F(RemoteCommandSession, AStalledReaderHoldsTheServerBackAndThenGetsEverything) {
    const auto progress = dir_ / "blocks";
    constexpr int blocks = 512;  // of 64 KiB: 32 MiB
    auto channel = wait(SshChannel::open_session(handle(), "opening a test channel"));
    ASSERT_TRUE(channel) << channel.error().message();
    const std::string command =
        fmt::format("i=0; while [ $i -lt {} ]; do head -c 65536 /dev/zero; i=$((i+1)); echo $i > '{}'; done", blocks,
                    progress.string());
    ASSERT_TRUE(wait((*channel)->request_exec(command, "starting a test command")));
    const auto written = [&] {
        std::ifstream in(progress);
        int count = 0;
        in >> count;
        return count;
    };
    // The window alone takes 2 MiB (32 blocks) while nobody reads.
    int last = 0;
    for (int i = 0; i < 6000 && last < 30; ++i) {
        std::this_thread::sleep_for(10ms);
        last = written();
    }
    ASSERT_GE(last, 30) << "the window took less than 2 MiB";
    // Then the command stops (or, if nothing holds it back, ends): window,
    // reader's buffer and pipe hold about 2.4 MiB.
    for (int still = 0, i = 0; still < 50 && i < 6000 && last < blocks; ++i) {
        std::this_thread::sleep_for(10ms);
        const int now = written();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    EXPECT_LE(last, 128) << "the server was not held back";

    std::size_t received = 0;
    bool zeros = true;
    while (true) {
        auto chunk = wait((*channel)->read_chunk(CancellationToken()));
        ASSERT_TRUE(chunk) << chunk.error().message();
        if (!*chunk) break;
        received += (*chunk)->bytes.size();
        zeros = zeros && (*chunk)->bytes.find_first_not_of('\0') == std::string::npos;
    }
    EXPECT_EQ(received, std::size_t{blocks} * 65536);
    EXPECT_TRUE(zeros);
    EXPECT_EQ((*channel)->exit_status(), 0u);
}

TEST_F(RemoteCommandSession, CancellingALongCommandIsPromptAndTheSessionStaysUsable) {
    CancellationToken cancel;
    // The command marks that it runs, so the cancel comes while it sleeps.
    const CommandSignal running(dir_ / "running");
    std::string command = running.command() + "; sleep 30";
    auto pending =
        asio::co_spawn(runtime_.io(), run_remote_command(handle(), std::move(command), 64, cancel), asio::use_future);
    ASSERT_TRUE(running.wait());
    cancel.cancel();
    // Well before the command's own end.
    ASSERT_EQ(pending.wait_for(20s), std::future_status::ready);
    auto result = pending.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SshErrorKind::Cancelled);

    auto after = run("echo still");
    ASSERT_TRUE(after) << after.error().message();
    EXPECT_EQ(after->stdout_bytes, "still\n");
}

// Each command prints its own letter, a lot of it, on both streams, so bytes
// crossing from one channel to another would show.
TEST_F(RemoteCommandSession, ThreeCommandsRunAtOnceOnOneSession) {
    constexpr int bytes = 300000;
    const std::string letters = "abc";
    std::vector<std::future<std::expected<RemoteCommandOutput, SshError>>> pending;
    for (char letter : letters) {
        auto command = fmt::format("sleep 0.2; head -c {0} /dev/zero | tr '\\0' {1}; echo {1} >&2", bytes, letter);
        CancellationToken never;
        pending.push_back(asio::co_spawn(
            runtime_.io(), run_remote_command(handle(), std::move(command), 2 * bytes, never), asio::use_future));
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        auto result = pending[i].get();
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_TRUE(result->stdout_bytes == std::string(bytes, letters[i]))
            << letters[i] << ": " << result->stdout_bytes.size() << " bytes: " << result->stdout_bytes.substr(0, 64);
        EXPECT_EQ(result->stderr_bytes, std::string(1, letters[i]) + "\n");
        EXPECT_EQ(result->exit_status, 0u);
    }
}

// The server may send more once half of the channel's 2 MiB window is used,
// not every few packets: 16 MiB of output, read as it comes, take about 16
// top-ups (sshd notes each one it receives).
class ChannelWindow : public testing::LoggedInSession {
protected:
    test_support::SshdOptions sshd_options() const override {
        test_support::SshdOptions options;
        options.replace.push_back("LogLevel");
        options.extra_config.push_back("LogLevel DEBUG2");
        return options;
    }
};

TEST_F(ChannelWindow, IsToppedUpOnceHalfOfItIsUsed) {
    // Counts on the session's thread, so the reader never falls behind.
    struct Counter final : ChunkTaker {
        std::size_t received = 0;
        std::size_t take(bool, std::string_view bytes) override {
            received += bytes.size();
            return bytes.size();
        }
    } counter;
    constexpr std::size_t output = 16 * 1024 * 1024;
    auto channel = wait(SshChannel::open_session(handle(), "opening a test channel"));
    ASSERT_TRUE(channel) << channel.error().message();
    ASSERT_TRUE(wait((*channel)->request_exec(fmt::format("head -c {} /dev/zero", output), "starting a test command")));
    ChannelChunk chunk;
    while (true) {
        auto got = wait((*channel)->read_chunk_into(chunk, CancellationToken(), &counter));
        ASSERT_TRUE(got) << got.error().message();
        if (!*got) break;
        counter.received += chunk.bytes.size();
    }
    ASSERT_EQ(counter.received, output);
    const std::string log = sshd_->log();
    std::size_t adjusts = 0;
    std::string sizes;
    for (auto at = log.find("rcvd adjust "); at != std::string::npos; at = log.find("rcvd adjust ", at + 1)) {
        ++adjusts;
        sizes += log.substr(at + 12, log.find('\n', at) - at - 12) + " ";
    }
    EXPECT_GE(adjusts, 12u) << sizes;
    EXPECT_LE(adjusts, 20u) << sizes;
}

}  // namespace
}  // namespace vorlinth_ssh
