// The terminals of the SSH core and of the local shells run unchanged on a
// session's queues: keystrokes through the input queue, the pump and the byte
// pipe, output through the paced sink, sizes through the handle.
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

#include "test_support/scoped_env.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_local/local_session.hpp"
#include "vorlinth_local/local_shell.hpp"
#include "vorlinth_sessions/byte_pipe.hpp"
#include "vorlinth_sessions/input_pump.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/output_sink.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/channels/terminal_channel.hpp"
#include "vorlinth_ssh/connect.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_sessions {
namespace {

using namespace std::chrono_literals;

// The GUI's wake-up: a repaint request wakes the test's frame loop.
struct WakingGui final : GuiContext {
    void request_repaint() override {
        {
            std::lock_guard lock(mutex);
            ++requests;
        }
        repainted.notify_all();
    }
    void wait_for_repaint(std::uint64_t& seen, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        repainted.wait_for(lock, limit, [&] { return requests != seen; });
        seen = requests;
    }

    std::mutex mutex;
    std::condition_variable repainted;
    std::uint64_t requests = 0;
};

InputChunk keys(std::string_view text) {
    const auto bytes = std::as_bytes(std::span(text));
    return InputChunk(bytes.begin(), bytes.end());
}

// The screen's side of one session: its handle, its events and the frame
// loop that takes them.
class ScreenSide {
public:
    ScreenSide() {
        auto [session, ends] = make_terminal_session();
        handle.emplace(std::move(session));
        worker.emplace(std::move(ends));
        auto [sender, receiver] = session_event_channel();
        events_sender.emplace(std::move(sender));
        events.emplace(std::move(receiver));
    }

    // Runs frames until the output shows `needle` (true) or the session
    // closes (its exit status kept) or the time runs out.
    bool frames_until(std::string_view needle, std::chrono::seconds limit = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::uint64_t seen = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            while (auto event = events->try_receive()) {
                // Dropping a paced event is the screen consuming it.
                if (auto* paced = std::get_if<session_events::PacedOutput>(&*event))
                    printed.append(reinterpret_cast<const char*>(paced->bytes.data()), paced->bytes.size());
                if (auto* closed = std::get_if<session_events::Closed>(&*event)) exit_status = closed->exit_status;
                if (auto* failed = std::get_if<session_events::Failed>(&*event)) failure = failed->failure.message;
            }
            if (!needle.empty() && printed.find(needle) != std::string::npos) return true;
            if (exit_status || failure) return needle.empty();
            gui->wait_for_repaint(seen, 1s);
        }
        return false;
    }

    void type(std::string_view text) { ASSERT_TRUE(send_session_input(*handle, keys(text))); }

    // The new size reaches the terminal by its own task, which may come after
    // keys typed at the same moment: asks until the terminal reports it.
    bool resized_to(vorlinth_ssh::TerminalSize size) {
        handle->size.send(size);
        const std::string report = std::to_string(size.rows) + " " + std::to_string(size.columns);
        for (int attempt = 0; attempt < 20; ++attempt) {
            type("stty size\n");
            if (frames_until(report, 3s)) return true;
        }
        return false;
    }

    std::shared_ptr<WakingGui> gui = std::make_shared<WakingGui>();
    std::optional<TerminalSessionHandle> handle;
    std::optional<TerminalWorkerEnds> worker;
    std::optional<SessionEventSender> events_sender;
    std::optional<SessionEventReceiver> events;
    std::string printed;
    std::optional<std::uint32_t> exit_status;
    std::optional<std::string> failure;
};

// The worker's half of the transport: the pump into one end of a byte pipe,
// whose other end the terminal reads, and the paced sink.
struct WorkerTransport {
    std::unique_ptr<BytePipeEnd> input;
    std::unique_ptr<TerminalOutputSink> output;
    TaskHandle pump;
};

template <class Error>
void report_end(const SessionEventSender& events, GuiContext& gui, const std::expected<std::uint32_t, Error>& result) {
    if (result) {
        send_session_event(events, &gui, session_events::Closed{*result});
    } else {
        send_session_event(events, &gui, session_events::Failed{failure_before_connecting(result.error().message())});
    }
}

// Runs `terminal` (which gets the worker's transport and ends and returns the
// terminal's run) as the session's worker, ending as every terminal worker
// does: the pump aborted, then Closed or Failed.
template <class Terminal>
void start_worker(const NativeRuntime& runtime, ScreenSide& screen, Terminal terminal) {
    auto [pump_end, transport_end] = make_byte_pipe();
    auto& ends = *screen.worker;
    auto pump = runtime.spawn(run_terminal_input_pump(std::move(pump_end), ends.cancel, std::move(ends.input)));
    ASSERT_TRUE(pump);
    WorkerTransport transport{std::move(transport_end),
                              new_terminal_output_sink(*screen.events_sender, screen.gui, ends.cancel), *pump};
    auto worker =
        runtime.spawn([](Terminal terminal, WorkerTransport transport, TerminalWorkerEnds ends,
                         SessionEventSender events, std::shared_ptr<GuiContext> gui) -> asio::awaitable<void> {
            auto run = terminal(transport, ends);
            auto result = co_await std::move(run);
            transport.pump.abort();
            report_end(events, *gui, result);
        }(std::move(terminal), std::move(transport), std::move(ends), *screen.events_sender, screen.gui));
    ASSERT_TRUE(worker);
    screen.events_sender.reset();
}

TEST(TerminalTransports, ALocalShellRunsOnTheSessionsQueues) {
    const test_support::ScopedEnv sh("SHELL", "/bin/sh");
    auto runtime = build_native_runtime(2);
    ASSERT_TRUE(runtime);
    ScreenSide screen;
    auto shell = vorlinth_local::build_local_shell_command(
        {vorlinth_local::LocalShellProfile::Posix, std::nullopt, false}, 120, 36);
    ASSERT_TRUE(shell) << shell.error().message();

    start_worker(*runtime, screen,
                 [shell = std::move(*shell)](WorkerTransport& transport, TerminalWorkerEnds& ends) mutable {
                     return vorlinth_local::run_local_session(std::move(shell), *transport.input, *transport.output,
                                                              ends.size, ends.cancel);
                 });

    screen.type("echo sum=$((6*7))\n");
    EXPECT_TRUE(screen.frames_until("sum=42")) << screen.printed;
    EXPECT_TRUE(screen.resized_to({100, 30})) << screen.printed;

    screen.type("exit 3\n");
    EXPECT_TRUE(screen.frames_until({})) << screen.printed;
    EXPECT_EQ(screen.exit_status, 3u) << screen.failure.value_or("");
}

TEST(TerminalTransports, AnSshTerminalRunsOnTheSessionsQueues) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    test_support::TempDir dir;
    vorlinth_ssh::Runtime ssh_runtime;
    vorlinth_ssh::SshConnectOptions options;
    options.host.name = "target";
    options.host.address = "127.0.0.1";
    options.host.port = sshd.port();
    options.host.username = sshd.user();
    const auto policy = vorlinth_ssh::HostKeyPolicy::AcceptNew;
    auto connected = asio::co_spawn(ssh_runtime.io(),
                                    vorlinth_ssh::connect_host(ssh_runtime, dir.path() / "known_hosts", options,
                                                               vorlinth_ssh::new_accept_once_flag(policy), policy),
                                    asio::use_future)
                         .get();
    ASSERT_TRUE(connected) << connected.error().message();
    auto& hop = **connected;
    const vorlinth_ssh::LoginMethod login{vorlinth_ssh::LoginMethod::PrivateKey{sshd.user_key_path(), std::nullopt}};
    auto logged_in = asio::co_spawn(ssh_runtime.io(), vorlinth_ssh::authenticate_session(hop, sshd.user(), login, {}),
                                    asio::use_future)
                         .get();
    ASSERT_TRUE(logged_in) << logged_in.error().message();

    auto runtime = build_native_runtime(2);
    ASSERT_TRUE(runtime);
    ScreenSide screen;
    start_worker(*runtime, screen,
                 [session = vorlinth_ssh::TerminalSessionRef::of(hop, 10s)](WorkerTransport& transport,
                                                                            TerminalWorkerEnds& ends) {
                     return vorlinth_ssh::open_terminal_channel(
                         session, {}, vorlinth_domain::Uuid::new_v4(), {}, kInitialTerminalSize, true,
                         std::move(transport.input), std::move(transport.output), std::move(ends.size), ends.cancel);
                 });

    screen.type("echo sum=$((6*7))\n");
    EXPECT_TRUE(screen.frames_until("sum=42")) << screen.printed;
    EXPECT_TRUE(screen.resized_to({90, 20})) << screen.printed;

    screen.type("exit 5\n");
    EXPECT_TRUE(screen.frames_until({})) << screen.printed;
    EXPECT_EQ(screen.exit_status, 5u) << screen.failure.value_or("");
    hop.close();
}

}  // namespace
}  // namespace vorlinth_sessions
