// The serial console's frame: the drain's limits, the lines it writes, and
// a real port (a pseudo terminal) end to end.
#include "vorlinth_sessions/serial_pump.hpp"

#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "ssh_worker_fixture.hpp"
#include "vorlinth_sessions/native_runtime.hpp"

namespace vorlinth_sessions {
namespace {

// The Permit is default-made rather than acquired from a semaphore, so a test can queue as many
// events as it likes.
serial_events::Output serial_bytes(std::size_t count, char fill = 'x') {
    return {std::vector<std::byte>(count, static_cast<std::byte>(fill)), Permit()};
}

// Every line of the console's screen, joined by "\n", trailing blanks cut.
std::string serial_screen_text(const SerialConsole& console) {
    // The screen is an optional that is read without a check, so the console must already have
    // one.
    const auto& screen = *console.screen;
    const std::uint64_t top = screen.live_top_line();
    // The range covers the live rows only, so lines that have scrolled off the top are not in the
    // text.
    auto text = screen.text_between({top, 0}, {top + screen.rows() - 1, screen.cols()}).value_or("");
    std::string out;
    std::size_t start = 0;
    // The comparison includes the end so that a last line without a newline is still handled. For
    // "ab\n" the starts are 0, 3 and 4, and 4 ends the loop.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        auto line = text.substr(start, end - start);
        // On a blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased and then skipped below.
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty()) out += line + "\n";
        start = end + 1;
    }
    return out;
}

TEST(SerialDrain, TakesAtMost32EventsOrJustPast65535Bytes) {
    auto [sender, receiver] = serial_event_channel();
    // Forty events of 10 bytes are just 400 bytes, so the event count is the limit that stops the
    // first drain.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(sender.try_send(serial_bytes(10)));
    auto first = drain_serial_events(receiver);
    EXPECT_EQ(first.events.size(), 32u);
    EXPECT_TRUE(first.stopped_at_limit);
    auto second = drain_serial_events(receiver);
    EXPECT_EQ(second.events.size(), 8u);
    EXPECT_FALSE(second.stopped_at_limit);

    // This one event passes 65,535 bytes by itself. It is taken whole, and the 5-byte event behind
    // it waits for the next drain.
    ASSERT_TRUE(sender.try_send(serial_bytes(70000)));
    ASSERT_TRUE(sender.try_send(serial_bytes(5)));
    auto big = drain_serial_events(receiver);
    EXPECT_EQ(big.events.size(), 1u);
    EXPECT_TRUE(big.stopped_at_limit);
    EXPECT_EQ(drain_serial_events(receiver).events.size(), 1u);

    auto empty = drain_serial_events(receiver);
    EXPECT_TRUE(empty.events.empty());
    EXPECT_FALSE(empty.stopped_at_limit);
}

TEST(SerialPump, WritesItsLinesAndAnErrorInRedThenLetsTheWorkerGo) {
    auto [sender, receiver] = serial_event_channel();
    SerialConsole console;
    console.events = std::move(receiver);
    console.screen.emplace(10, 60, 100);
    console.cancel = vorlinth_ssh::CancellationToken();
    // The pump clears console.cancel, so a copy is kept to see that the shared token was
    // cancelled.
    const auto token = *console.cancel;
    console.open = true;
    ASSERT_TRUE(sender.try_send(serial_events::Connecting{}));
    ASSERT_TRUE(sender.try_send(serial_events::Connected{}));
    // The text has no line end, yet the error line that follows must start on a row of its own.
    ASSERT_TRUE(sender.try_send(serial_events::Output{{std::byte{'h'}, std::byte{'i'}}, Permit()}));
    ConnectionFailure failure;
    failure.user_text = "포트를 열 수 없습니다";
    ASSERT_TRUE(sender.try_send(serial_events::Failed{failure}));
    const auto outcome = pump_serial_console(console);
    EXPECT_FALSE(outcome.more_pending);
    EXPECT_EQ(outcome.error, "포트를 열 수 없습니다");
    EXPECT_EQ(serial_screen_text(console),
              "Opening serial port…\nSerial connected.\nhi\nError: 포트를 열 수 없습니다\n");
    // After a failure the pump both cancels the token, which tells the worker to go, and drops the
    // console's hold on it.
    EXPECT_TRUE(token.is_cancelled());
    EXPECT_FALSE(console.cancel.has_value());

    // A closed run: the closing line, no error.
    auto [closing, closed_receiver] = serial_event_channel();
    // The same console gets a new event queue while its screen keeps the earlier lines, so the
    // check below searches for the closing line instead of comparing the whole text.
    console.events = std::move(closed_receiver);
    ASSERT_TRUE(closing.try_send(serial_events::Closed{}));
    EXPECT_FALSE(pump_serial_console(console).error);
    EXPECT_NE(serial_screen_text(console).find("[Serial session closed.]"), std::string::npos);
}

TEST(SerialPump, APseudoTerminalPortShowsItsOutputAndTakesKeys) {
    int leader = -1, follower = -1;
    char name[256] = {};
    // The console opens the follower by its path in name, and the test plays the device on leader.
    // The follower descriptor stays open to the end, so the leader does not lose its other side
    // when the worker closes the port.
    ASSERT_EQ(::openpty(&leader, &follower, name, nullptr, nullptr), 0);
    auto runtime = build_native_runtime(2);
    ASSERT_TRUE(runtime);
    auto gui = std::make_shared<testing::WorkerGui>();
    SerialConsole console;
    ASSERT_TRUE(spawn_serial_terminal(console, name, "115200", 100, gui, &*runtime));

    // One deadline covers all the waits of this test, so a stuck worker costs 30 seconds in total
    // and not for each text.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto pump_until = [&](std::string_view text) {
        while (std::chrono::steady_clock::now() < deadline) {
            pump_serial_console(console);
            if (serial_screen_text(console).find(text) != std::string::npos) return true;
            std::unique_lock lock(gui->mutex);
            const auto seen = gui->requests;
            // A repaint asked for after the pump but before the lock is already in seen and would
            // not wake this wait. The 100 ms limit covers that by pumping again.
            gui->repainted.wait_for(lock, std::chrono::milliseconds(100), [&] { return gui->requests != seen; });
        }
        return false;
    };
    ASSERT_TRUE(pump_until("Serial connected.")) << serial_screen_text(console);
    ASSERT_EQ(::write(leader, "boot ok\r\n", 9), 9);
    EXPECT_TRUE(pump_until("boot ok")) << serial_screen_text(console);
    EXPECT_EQ(serial_screen_text(console).find("Opening serial port…"), 0u);

    // Keys go out on the port.
    ASSERT_TRUE(console.input->try_send({std::byte{'a'}, std::byte{'t'}}));
    std::string got;
    ::fcntl(leader, F_SETFL, ::fcntl(leader, F_GETFL) | O_NONBLOCK);
    while (got.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        // Wait for the bytes rather than a fixed time.
        pollfd ready{.fd = leader, .events = POLLIN, .revents = 0};
        // The time left is worked out anew on each turn and held at 0 or more, because poll takes
        // a negative timeout as no limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) continue;
        char buffer[16];
        const auto n = ::read(leader, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "at");
    // The worker is told to end first, so the runtime has little left to wait for within its 5
    // seconds.
    console.disconnect();
    runtime->shutdown(std::chrono::seconds(5));
    ::close(follower);
    ::close(leader);
}

}  // namespace
}  // namespace vorlinth_sessions
