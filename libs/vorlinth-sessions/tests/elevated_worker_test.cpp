// The local terminal worker in elevated mode: the helper started through an
// injected launcher (no pkexec), either this test program as the real helper
// or a stand-in whose socket the test drives frame by frame.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_end.hpp"
#include "local_worker_harness.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_elevation/elevated_host.hpp"
#include "vorlinth_elevation/helper_args.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_sessions {
namespace {

using namespace std::chrono_literals;
using vorlinth_elevation::HelperFrameKind;
using vorlinth_elevation::HelperLauncher;
using vorlinth_elevation::testing::FrameEnd;
using ElevatedNames = std::vector<std::string>;

const vorlinth_local::LocalTerminalSpec kAdminSpec{vorlinth_local::LocalShellProfile::Posix, "/", false};

ElevationAccess launching(HelperLauncher launcher) {
    return ElevationAccess{
        false, [launcher] { return std::expected<HelperLauncher, vorlinth_elevation::ElevationError>(launcher); }};
}

// A shell command given the helper's arguments: $2 is the socket.
HelperLauncher helper_script(const std::string& text) {
    HelperLauncher launcher;
    launcher.command = {"/bin/sh", "-c", text, "sh"};
    launcher.helper_uid = ::getuid();
    return launcher;
}

std::string open_failure_text(const std::string& detail) {
    return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "관리자 터미널을 열지 못했습니다")) +
           ": " + detail;
}

std::vector<std::byte> payload_of(std::initializer_list<int> bytes) {
    std::vector<std::byte> payload;
    for (int b : bytes)
        payload.push_back(static_cast<std::byte>(b));
    return payload;
}

// Runs only as the helper process that the end-to-end test starts.
TEST(DISABLED_SessionsElevatedHelperProcess, Main) {
    auto args = vorlinth_elevation::parse_elevated_host_args(::testing::internal::GetArgvs());
    if (!args) GTEST_SKIP();
    std::_Exit(vorlinth_elevation::run_elevated_host_process(*args));
}

TEST(ElevatedTerminalWorker, TheHelperRunsTheShellToItsExit) {
    auto launcher = HelperLauncher{};
    launcher.command = {std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
                        "--gtest_filter=DISABLED_SessionsElevatedHelperProcess.Main"};
    launcher.environment = {"SHELL=/bin/sh"};
    launcher.helper_uid = ::getuid();
    testing::LocalWorkerHarness worker;
    worker.start(kAdminSpec, true, launching(launcher));
    ASSERT_TRUE(worker.log->take_until_connected());
    worker.type("echo sum=$((6*7)); exit 4\n");
    ASSERT_TRUE(worker.log->take_to_end());
    EXPECT_NE(worker.log->output.find("sum=42"), std::string::npos) << worker.log->output;
    EXPECT_EQ(worker.log->names, (ElevatedNames{"Connecting", "Connected", "Output", "Closed(4)"}));
}

TEST(ElevatedTerminalWorker, AFailedOpenSaysWhyWithoutConnecting) {
    auto late = helper_script("exec sleep 30");
    late.connect_timeout = 200ms;
    // Connects and stays, but as another user than the launcher's. (Relaying
    // the token with cat would end socat at once, and a helper already gone
    // may be seen as one that never connected.) Its sleep, left behind when
    // the helper is killed, holds none of the test's output open.
    auto stranger = helper_script("exec socat -u EXEC:'sleep 30' UNIX-CONNECT:\"$2\" </dev/null >/dev/null 2>&1");
    stranger.helper_uid = ::getuid() + 1;
    auto missing = helper_script("");
    missing.command = {"/nonexistent/pkexec"};
    const std::pair<HelperLauncher, std::string> cases[] = {
        {helper_script("exit 126"),
         std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "관리자 권한을 얻지 못했습니다"))},
        {late, open_failure_text("the helper did not connect")},
        {stranger, open_failure_text("an unexpected program connected")},
        {missing, open_failure_text("cannot start /nonexistent/pkexec: No such file or directory")},
    };
    const bool has_socat = test_support::find_program("socat").has_value();
    for (const auto& [launcher, text] : cases) {
        if (!has_socat && launcher.helper_uid != ::getuid()) continue;
        SCOPED_TRACE(text);
        testing::LocalWorkerHarness worker;
        worker.start(kAdminSpec, true, launching(launcher));
        ASSERT_TRUE(worker.log->take_to_end());
        EXPECT_EQ(worker.log->names, (ElevatedNames{"Connecting", "Failed"}));
        EXPECT_EQ(*worker.log->failure, failure_before_connecting(text));
    }
}

TEST(ElevatedTerminalWorker, ACancelEndsTheWaitForTheHelper) {
    auto never = helper_script("exec sleep 600");
    never.connect_timeout = std::chrono::minutes(10);
    testing::LocalWorkerHarness worker;
    worker.start(kAdminSpec, true, launching(never));
    ASSERT_TRUE(worker.log->take_until([](const auto& log) { return log.has("Connecting"); }));
    worker.handle->cancel.cancel();
    ASSERT_TRUE(worker.log->take_to_end());
    EXPECT_EQ(worker.log->names, (ElevatedNames{"Connecting", "Closed(0)"}));
}

// The helper's side played by the test: the launched "helper" is a shell
// that leaves the launch token in the test's folder and becomes socat, which
// joins the worker's socket to one the test listens on.
class ElevatedStandIn {
public:
    ElevatedStandIn() {
        listener_ = vorlinth_domain::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = (dir_.path() / "far").string();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener_.get(), 1), 0);
    }

    // Starts the worker and takes the stand-in's connection; true when it came.
    bool start(std::optional<vorlinth_ssh::TerminalSize> size = std::nullopt) {
        const auto token_path = (dir_.path() / "token").string();
        const auto far_path = (dir_.path() / "far").string();
        worker.start(kAdminSpec, true,
                     launching(helper_script("read -r token && printf %s \"$token\" > '" + token_path +
                                             "' && exec socat UNIX-CONNECT:\"$2\" UNIX-CONNECT:'" + far_path + "'")),
                     size);
        pollfd ready{listener_.get(), POLLIN, 0};
        if (::poll(&ready, 1, 30'000) != 1) return false;
        helper.emplace(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        // Written before socat started, so whole by now.
        std::ifstream file(token_path);
        token.assign(std::istreambuf_iterator<char>(file), {});
        return token.size() == 64;
    }

    // Proves itself and takes the Start frame.
    std::optional<vorlinth_elevation::HelperFrame> prove() {
        helper->send(HelperFrameKind::Hello, token);
        auto start_frame = helper->receive();
        if (!start_frame || !start_frame->is(HelperFrameKind::Start)) return std::nullopt;
        return start_frame;
    }

    testing::LocalWorkerHarness worker;
    std::optional<FrameEnd> helper;
    std::string token;

private:
    test_support::TempDir dir_;
    vorlinth_domain::UniqueFd listener_;
};

bool socat_missing() {
    return !test_support::find_program("socat");
}

TEST(ElevatedTerminalWorker, RelaysSizesKeysAndOutputUntilTheExitFrame) {
    if (socat_missing()) GTEST_SKIP() << "socat is not installed";
    ElevatedStandIn stand_in;
    ASSERT_TRUE(stand_in.start(vorlinth_ssh::TerminalSize{0, 0}));
    auto& helper = *stand_in.helper;
    auto& worker = stand_in.worker;
    const auto start_frame = stand_in.prove();
    ASSERT_TRUE(start_frame);
    EXPECT_EQ(vorlinth_elevation::parse_terminal_size_prefix(start_frame->payload),
              std::pair(std::uint16_t{1}, std::uint16_t{1}));
    EXPECT_EQ(vorlinth_elevation::testing::text_of(*start_frame).substr(4),
              *vorlinth_local::write_local_terminal_spec(kAdminSpec));

    worker.handle->size.send({70000, 24});
    auto resize = helper.receive();
    ASSERT_TRUE(resize && resize->is(HelperFrameKind::Resize));
    EXPECT_EQ(vorlinth_elevation::parse_terminal_size_prefix(resize->payload),
              std::pair(std::uint16_t{65535}, std::uint16_t{24}));
    worker.type("ls\n");
    auto keys = helper.receive();
    ASSERT_TRUE(keys && keys->is(HelperFrameKind::Input));
    EXPECT_EQ(vorlinth_elevation::testing::text_of(*keys), "ls\n");

    // Kinds the worker does not take from a helper, and a second proof,
    // change nothing.
    for (int kind : {0, 2, 3, 4, 8, 255})
        helper.send(static_cast<HelperFrameKind>(kind), "ignored");
    helper.send(HelperFrameKind::Hello, stand_in.token);
    helper.send(HelperFrameKind::Output, "before");
    ASSERT_TRUE(worker.log->take_until_output("before"));

    // The view's input gone: no more keys, but output and the exit still come.
    { auto gone = std::move(worker.handle->input); }
    helper.send(HelperFrameKind::Output, "-after");
    helper.send(HelperFrameKind::Exit, payload_of({0x2A, 0, 0, 0}));
    ASSERT_TRUE(worker.log->take_to_end());
    EXPECT_EQ(worker.log->output, "before-after");
    EXPECT_EQ(worker.log->names, (ElevatedNames{"Connecting", "Connected", "Output", "Closed(42)"}));
    // The pipe just closes: no closing frame.
    EXPECT_FALSE(helper.receive());
}

// What the helper does first, or after the proof, and the text that the
// session, already connected, fails with.
struct HelperMisstep {
    const char* label;
    bool proven;
    void (*act)(FrameEnd& helper, const std::string& token);
    std::string message;
};

TEST(ElevatedTerminalWorker, AHelperThatMissteps) {
    if (socat_missing()) GTEST_SKIP() << "socat is not installed";
    const std::string no_proof = "local PTY failed: elevated terminal host: the host did not prove itself";
    const HelperMisstep cases[] = {
        {"wrong token", false,
         [](FrameEnd& h, const std::string&) { h.send(HelperFrameKind::Hello, std::string(64, 'f')); }, no_proof},
        {"error frame", true,
         [](FrameEnd& h, const std::string&) { h.send(HelperFrameKind::Error, "disk on fire \xff"); },
         "local PTY failed: disk on fire \xef\xbf\xbd"},
        // A damaged exit frame is no success.
        {"short exit", true,
         [](FrameEnd& h, const std::string&) {
             h.send(HelperFrameKind::Exit, payload_of({0x2A, 0, 0}));
         },
         "local PTY failed: elevated terminal host: bad exit"},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.label);
        ElevatedStandIn stand_in;
        ASSERT_TRUE(stand_in.start());
        if (step.proven) {
            ASSERT_TRUE(stand_in.prove());
        }
        step.act(*stand_in.helper, stand_in.token);
        ASSERT_TRUE(stand_in.worker.log->take_to_end());
        EXPECT_EQ(stand_in.worker.log->names, (ElevatedNames{"Connecting", "Connected", "Failed"}));
        EXPECT_EQ(stand_in.worker.log->failure->message, step.message);
    }
}

TEST(ElevatedTerminalWorker, ACancelBeforeOrAfterTheProofClosesWithZero) {
    if (socat_missing()) GTEST_SKIP() << "socat is not installed";
    for (const bool proven : {false, true}) {
        SCOPED_TRACE(proven);
        ElevatedStandIn stand_in;
        ASSERT_TRUE(stand_in.start());
        ASSERT_TRUE(stand_in.worker.log->take_until_connected());
        if (proven) {
            ASSERT_TRUE(stand_in.prove());
        }
        stand_in.worker.handle->cancel.cancel();
        ASSERT_TRUE(stand_in.worker.log->take_to_end());
        EXPECT_EQ(stand_in.worker.log->names, (ElevatedNames{"Connecting", "Connected", "Closed(0)"}));
    }
}

}  // namespace
}  // namespace vorlinth_sessions
