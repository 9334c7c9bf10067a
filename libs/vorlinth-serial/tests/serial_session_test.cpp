#include "vorlinth_serial/serial_session.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "terminal_support.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_serial {
namespace {

using Outcome = std::expected<void, SerialError>;
using namespace std::chrono_literals;
namespace testing_ = vorlinth_local::testing;

// A socat pair of pseudo terminals: the session opens one end as its port,
// the test plays the device on the other.
class SerialSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::find_program("socat")) GTEST_SKIP() << "socat is not installed";
        socat_ = std::make_unique<test_support::ChildProcess>(
            std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + (dir_ / "port").string(),
                                     "pty,raw,echo=0,link=" + (dir_ / "device").string()},
            dir_ / "socat.log");
        for (int i = 0;
             i < 500 && !(std::filesystem::exists(dir_ / "port") && std::filesystem::exists(dir_ / "device")); ++i)
            std::this_thread::sleep_for(20ms);
        SerialSettings device;
        device.port_name = (dir_ / "device").string();
        auto opened = open_serial_port(device);
        ASSERT_TRUE(opened) << opened.error().description;
        device_ = std::move(*opened);
    }

    SerialSettings port_settings() const {
        SerialSettings settings;
        settings.port_name = (dir_ / "port").string();
        return settings;
    }

    std::future<Outcome> start(SerialSettings settings, SerialPortOpener opener = open_serial_port) {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        keyboard_ = vorlinth_domain::UniqueFd(ends[0]);
        input_ = std::make_unique<testing_::SocketInput>(runtime_.io().get_executor(), ends[1]);
        output_ = std::make_unique<testing_::CollectingOutput>(printed_);
        return asio::co_spawn(runtime_.io(),
                              run_serial_session(std::move(settings), runtime_.blocking_pool().get_executor(), *input_,
                                                 *output_, cancel_, std::move(opener)),
                              asio::use_future);
    }

    test_support::TempDir dir_;
    std::unique_ptr<test_support::ChildProcess> socat_;
    vorlinth_domain::UniqueFd device_;
    vorlinth_ssh::Runtime runtime_;
    testing_::PrintedText printed_;
    vorlinth_domain::UniqueFd keyboard_;
    std::unique_ptr<testing_::SocketInput> input_;
    std::unique_ptr<testing_::CollectingOutput> output_;
    vorlinth_ssh::CancellationToken cancel_;
};

TEST_F(SerialSessionTest, BytesTravelBothWaysUntilCancelled) {
    auto settings = port_settings();
    settings.baud_rate = 1'000'000;  // no standard rate: set through termios2
    settings.dtr_on_open = true;     // a pty has no modem lines: tolerated
    auto running = start(settings);
    testing_::type_text(keyboard_, "hello\n");
    EXPECT_NE(testing_::read_until(device_.get(), "hello\n").find("hello\n"), std::string::npos);
    testing_::type_text(device_, "from-device");
    EXPECT_TRUE(printed_.wait_for("from-device"));
    cancel_.cancel();
    auto result = testing_::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "Serial session was cancelled");
}

TEST_F(SerialSessionTest, CtrlRightBracketEndsTheSessionWithoutSendingItsInput) {
    auto running = start(port_settings());
    testing_::type_text(keyboard_, "first");
    EXPECT_NE(testing_::read_until(device_.get(), "first").find("first"), std::string::npos);
    testing_::type_text(keyboard_,
                        "abc\x1d"
                        "def");
    auto result = testing_::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), SerialError::Kind::Cancelled);

    // Whatever the session sent comes before a mark written after it ended.
    auto again = open_serial_port(port_settings());
    ASSERT_TRUE(again) << again.error().description;
    testing_::type_text(*again, "MARK");
    const auto seen = testing_::read_until(device_.get(), "MARK");
    EXPECT_EQ(seen, "MARK");
}

TEST_F(SerialSessionTest, TheEndOfInputLeavesThePortFlowingUntilItsDataEnds) {
    auto running = start(port_settings());
    keyboard_.reset();
    testing_::type_text(device_, "after-input");
    EXPECT_TRUE(printed_.wait_for("after-input"));
    EXPECT_EQ(running.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // socat gone: the port reads the end of its data.
    socat_->stop();
    auto result = testing_::result_of(running);
    EXPECT_TRUE(result) << result.error().message();
}

TEST_F(SerialSessionTest, PortsOpenWithEveryLineFormatAndSpeed) {
    for (const std::uint32_t baud : {50u, 9600u, 115200u, 250000u, 12'000'000u}) {
        auto settings = port_settings();
        settings.baud_rate = baud;
        settings.data_bits = DataBits::Seven;
        settings.parity = Parity::Even;
        settings.stop_bits = StopBits::Two;
        settings.flow_control = baud % 2 ? FlowControl::Hardware : FlowControl::Software;
        settings.dtr_on_open = false;
        auto opened = open_serial_port(settings);
        ASSERT_TRUE(opened) << opened.error().description;
        EXPECT_EQ(serial_port_baud_rate(opened->get()), baud);
    }
}

// The opening task blocks until the test lets it go.
struct BlockedOpener {
    std::shared_ptr<std::promise<void>> started = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::promise<void>> release = std::make_shared<std::promise<void>>();

    SerialPortOpener opener() const {
        return [started = started, gate = release->get_future().share()](const SerialSettings& settings) {
            started->set_value();
            gate.wait();
            return open_serial_port(settings);
        };
    }
};

TEST_F(SerialSessionTest, ABlockedOpenTimesOutOrIsCancelled) {
    {
        BlockedOpener blocked;
        auto settings = port_settings();
        settings.open_timeout_ms = 100;
        auto running = start(settings, blocked.opener());
        auto result = testing_::result_of(running);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "Serial port operation timed out");
        blocked.release->set_value();
    }
    {
        BlockedOpener blocked;
        auto settings = port_settings();
        settings.open_timeout_ms = 60'000;
        auto running = start(settings, blocked.opener());
        blocked.started->get_future().wait();
        cancel_.cancel();
        auto result = testing_::result_of(running);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(), "Serial session was cancelled");
        blocked.release->set_value();
    }
}

TEST_F(SerialSessionTest, SettingsPortAndWorkerFailures) {
    bool opened = false;
    auto counting = [&opened](const SerialSettings& settings) {
        opened = true;
        return open_serial_port(settings);
    };
    for (auto change : {+[](SerialSettings& s) { s.baud_rate = 0; }, +[](SerialSettings& s) { s.open_timeout_ms = 99; },
                        +[](SerialSettings& s) { s.port_name = " \t"; }}) {
        auto settings = port_settings();
        change(settings);
        auto running = start(settings, counting);
        auto result = testing_::result_of(running);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message(),
                  "Serial settings are invalid: port name, baud rate, or open timeout is outside the supported bounds");
    }
    EXPECT_FALSE(opened);

    auto missing = port_settings();
    missing.port_name = (dir_ / "nothing").string();
    auto running = start(missing);
    auto result = testing_::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), SerialError::Kind::Port);
    EXPECT_EQ(result.error().port_error()->kind, SerialPortError::Kind::NoDevice);

    running =
        start(port_settings(), [](const SerialSettings&) -> std::expected<vorlinth_domain::UniqueFd, SerialPortError> {
            throw std::runtime_error("boom");
        });
    result = testing_::result_of(running);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "Serial worker failed: boom");
}

}  // namespace
}  // namespace vorlinth_serial
