// The serial worker against a socat pair of pseudo terminals: the worker
// opens one end as its port, the test plays the device on the other.
#include "vorlinth_sessions/serial_worker.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "worker_events.hpp"

namespace vorlinth_sessions {
namespace {

using SerialNames = std::vector<std::string>;
using vorlinth_serial::SerialSettings;

// Reads the device end until `text` came, or 30 s passed; everything read.
std::string device_reads_until(int device, std::string_view text) {
    // Whatever was read is returned even when the text did not come, so callers have to look for
    // it in the result.
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{device, POLLIN, 0};
        // Each poll waits one second at most, so the deadline is checked again even when the
        // device stays silent.
        if (::poll(&ready, 1, 1000) <= 0) continue;
        char buffer[4096];
        const auto n = ::read(device, buffer, sizeof buffer);
        if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
        if (n == 0) break;
    }
    return seen;
}

// A write may take just part of the text, so the loop cuts off what went out and goes on with the
// rest. It gives up without a report after 30 seconds of a full device or on an error, and the
// caller notices by the missing output.
void device_writes(int device, std::string_view text) {
    while (!text.empty()) {
        pollfd ready{device, POLLOUT, 0};
        if (::poll(&ready, 1, 30'000) != 1) return;
        const auto n = ::write(device, text.data(), text.size());
        if (n < 0 && errno == EAGAIN) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The open blocks until the test lets it go.
struct HeldSerialOpen {
    std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();

    vorlinth_serial::SerialPortOpener opener() const {
        // A promise gives out its future once, so opener() can be called once for each
        // HeldSerialOpen. Sharing the future makes the lambda copyable, with the copies waiting on
        // the same gate.
        return [gate = release->get_future().share()](const SerialSettings& settings) {
            gate.wait();
            return vorlinth_serial::open_serial_port(settings);
        };
    }
};

// SetUp lets socat join two pseudo terminals under links in a temporary directory and opens the
// device end for the test. start() then runs the worker on the port end, with input_ feeding its
// keys, log_ collecting its events and cancel_ stopping it.
class SerialWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::find_program("socat")) GTEST_SKIP() << "socat is not installed";
        socat_.emplace(std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + (dir_.path() / "port").string(),
                                                "pty,raw,echo=0,link=" + (dir_.path() / "device").string()},
                       dir_.path() / "socat.log");
        // The links appear some time after socat starts, and opening the device before that would
        // fail.
        ASSERT_TRUE(testing::wait_for_entries(dir_.path(), {"port", "device"}));
        SerialSettings device;
        device.port_name = (dir_.path() / "device").string();
        auto opened = vorlinth_serial::open_serial_port(device);
        ASSERT_TRUE(opened) << opened.error().description;
        device_ = std::move(*opened);
    }

    SerialSettings port_settings() const {
        SerialSettings settings;
        settings.port_name = (dir_.path() / "port").string();
        return settings;
    }

    // May be called again within a test, since emplace replaces the earlier log and input. The
    // worker is given cancel_ as it stands now, so a fresh token has to be set before the call.
    void start(SerialSettings settings, vorlinth_serial::SerialPortOpener opener = vorlinth_serial::open_serial_port) {
        auto [input, input_end] = bounded_queue<InputChunk>(kInputQueueSlots);
        auto [events, receiver] = serial_event_channel();
        log_.emplace(std::move(receiver), gui_);
        auto task =
            runtime_.spawn(run_serial_worker(std::move(settings), gui_, cancel_, std::move(input_end),
                                             std::move(events), runtime_.blocking_executor(), std::move(opener)));
        ASSERT_TRUE(task);
        input_.emplace(std::move(input));
    }

    // Needs start() first, which creates the input queue. The whole text goes as one chunk, which
    // matters where a chunk is dropped as a unit.
    void type(std::string_view text) {
        const auto bytes = std::as_bytes(std::span(text));
        ASSERT_TRUE(input_->try_send(InputChunk(bytes.begin(), bytes.end())));
    }

    NativeRuntime runtime_ = *build_native_runtime(2);
    // Members are destroyed in reverse order, so the directory outlives the socat process whose
    // links and log lie in it.
    test_support::TempDir dir_;
    std::optional<test_support::ChildProcess> socat_;
    vorlinth_domain::UniqueFd device_;
    std::shared_ptr<testing::RepaintCounter> gui_ = std::make_shared<testing::RepaintCounter>();
    vorlinth_ssh::CancellationToken cancel_;
    std::optional<QueueSender<InputChunk>> input_;
    std::optional<testing::WorkerEventLog<SerialEvent>> log_;
};

TEST_F(SerialWorkerTest, BytesTravelBothWaysUntilTheViewClosesTheSession) {
    start(port_settings());
    ASSERT_TRUE(log_->take_until_connected());
    type("hello\n");
    EXPECT_NE(device_reads_until(device_.get(), "hello\n").find("hello\n"), std::string::npos);

    // More than a read takes: events of at most 16 KiB each.
    const std::string burst(40'000, 'x');
    // The closing "end" marks that the whole burst has arrived, however the reads were split.
    device_writes(device_.get(), burst + "end");
    ASSERT_TRUE(log_->take_until_output("end"));
    EXPECT_EQ(log_->output, burst + "end");
    EXPECT_LE(log_->largest_output, 16'384u);

    cancel_.cancel();
    ASSERT_TRUE(log_->take_to_end());
    // The 40,003 bytes need at least three events of 16,384, yet Output is listed once because the
    // log folds repeats in a row.
    EXPECT_EQ(log_->names, (SerialNames{"Connecting", "Connected", "Output", "Closed"}));
}

TEST_F(SerialWorkerTest, ThePortsEndClosesAndTheInputsEndDoesNot) {
    start(port_settings());
    ASSERT_TRUE(log_->take_until_connected());
    // Dropping the sender ends the key input, and the worker must still pass on what the port
    // sends.
    input_.reset();
    device_writes(device_.get(), "still-flowing");
    ASSERT_TRUE(log_->take_until_output("still-flowing"));
    EXPECT_FALSE(log_->ended());

    // Stopping socat takes both terminals away. The worker reports the vanished port as Closed and
    // not as a failure.
    socat_->stop();
    ASSERT_TRUE(log_->take_to_end());
    EXPECT_EQ(log_->names, (SerialNames{"Connecting", "Connected", "Output", "Closed"}));
}

TEST_F(SerialWorkerTest, CtrlRightBracketEndsTheSessionWithoutSendingItsChunk) {
    start(port_settings());
    ASSERT_TRUE(log_->take_until_connected());
    type("first");
    EXPECT_NE(device_reads_until(device_.get(), "first").find("first"), std::string::npos);
    // The literal is split because a hex escape takes every hex digit after it, so "\x1ddef" would
    // be read as one character. The byte 0x1d is Ctrl+], and even the "abc" before it must not
    // reach the device.
    type(
        "abc\x1d"
        "def");
    ASSERT_TRUE(log_->take_to_end());
    // This key ends a connected session as Failed, whereas cancelling the token ends it as Closed.
    EXPECT_EQ(log_->names, (SerialNames{"Connecting", "Connected", "Failed"}));
    EXPECT_EQ(log_->failure->message, "Serial session was cancelled");

    // Whatever the worker sent comes before a mark written after it ended.
    auto again = vorlinth_serial::open_serial_port(port_settings());
    ASSERT_TRUE(again) << again.error().description;
    ASSERT_EQ(::write(again->get(), "MARK", 4), 4);
    // "first" has already been read, so any leaked byte of the dropped chunk would stand before
    // MARK and break the exact match.
    EXPECT_EQ(device_reads_until(device_.get(), "MARK"), "MARK");
}

// The opener is held shut in all three rounds, so each failure has to come from the settings
// check, the timeout or the token and not from the port itself.
TEST_F(SerialWorkerTest, OpeningFailsOnBadSettingsTimeOutOrCancel) {
    auto bad = port_settings();
    bad.baud_rate = 0;
    auto slow = port_settings();
    slow.open_timeout_ms = 100;
    auto patient = port_settings();
    patient.open_timeout_ms = 60'000;
    const std::pair<SerialSettings, std::string> cases[] = {
        {bad, "Serial settings are invalid: port name, baud rate, or open timeout is outside the supported bounds"},
        {slow, "Serial port operation timed out"},
        {patient, "Serial session was cancelled"},
    };
    for (const auto& [settings, message] : cases) {
        SCOPED_TRACE(message);
        cancel_ = {};
        HeldSerialOpen held;
        start(settings, held.opener());
        if (settings.open_timeout_ms == patient.open_timeout_ms) {
            // Cancelling waits for Connecting so that the token stops a session that is already
            // under way.
            ASSERT_TRUE(log_->take_until([](const auto& log) { return log.has("Connecting"); }));
            cancel_.cancel();
        }
        ASSERT_TRUE(log_->take_to_end());
        // Released only after the log has ended, which proves that the worker did not wait for the
        // opener. The release then frees a thread that may still be blocked in it.
        held.release->set_value();
        EXPECT_EQ(log_->names, (SerialNames{"Connecting", "Failed"}));
        EXPECT_EQ(log_->failure->message, message);
    }
}

}  // namespace
}  // namespace vorlinth_sessions
