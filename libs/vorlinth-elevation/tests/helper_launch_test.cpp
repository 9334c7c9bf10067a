#include "vorlinth_elevation/helper_launch.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "frame_end.hpp"
#include "terminal_support.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_elevation/desktop_relay.hpp"
#include "vorlinth_elevation/elevated_host.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_elevation {
namespace {

using namespace std::chrono_literals;
namespace local_testing = vorlinth_local::testing;

const std::string kName = "vorlinth-admin-0123456789abcdef0123456789abcdef";

TEST(HelperArgsTest, OnlyTheExactFormIsTaken) {
    using Args = std::vector<std::string>;
    const std::string path = "/run/user/1000/vorlinth-elevation-abc/" + kName;
    const std::pair<Args, std::optional<ElevatedHostArgs>> cases[] = {
        {{"vorlinth", "--elevated-terminal-host", path, "123", "extra"}, ElevatedHostArgs{path, 123}},
        {{"vorlinth", "--elevated-terminal-host", path, "+123"}, ElevatedHostArgs{path, 123}},
        {{"vorlinth", "--elevated-terminal-host", path, "4294967295"}, ElevatedHostArgs{path, 4294967295u}},
        {{"vorlinth"}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", path}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", path, "+"}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", path, "-"}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", path, "-1"}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", path, ""}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", path, "4294967296"}, std::nullopt},
        {{"vorlinth", "--Elevated-Terminal-Host", path, "1"}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", kName, "1"}, std::nullopt},  // relative
        {{"vorlinth", "--elevated-terminal-host", "/t/../" + kName, "1"}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", "/t/vorlinth-admin-0123456789ABCDEF0123456789abcdef", "1"},
         std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", "/t/Vorlinth-admin-0123456789abcdef0123456789abcdef", "1"},
         std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", "/t/" + kName + "0", "1"}, std::nullopt},
        {{"vorlinth", "--elevated-terminal-host", "/t/x", "1", "--elevated-terminal-host", path, "1"}, std::nullopt},
    };
    for (const auto& [args, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(parse_elevated_host_args(args), expected);
    }
    EXPECT_EQ(parse_elevated_host_args(elevated_host_arguments({path, 77})), (ElevatedHostArgs{path, 77}));
}

TEST(HelperArgsTest, TheTokenArrivesOnStandardInput) {
    const std::string token(64, 'a');
    const std::pair<std::string, bool> cases[] = {
        {token + "\n", true},          {token, true}, {token.substr(1) + "\n", false}, {token + "b", false},
        {std::string(64, 'A'), false}, {"", false},
    };
    for (const auto& [text, valid] : cases) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        vorlinth_domain::UniqueFd reading(ends[0]);
        {
            vorlinth_domain::UniqueFd writing(ends[1]);
            ASSERT_EQ(::write(writing.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
        }
        EXPECT_EQ(read_launch_token(reading.get()), valid ? std::optional(token) : std::nullopt) << text;
    }
}

TEST(HelperArgsTest, PeersAndImages) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    vorlinth_domain::UniqueFd a(ends[0]), b(ends[1]);
    const auto peer = socket_peer(a.get());
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->pid, ::getpid());
    EXPECT_EQ(peer->uid, ::getuid());
    EXPECT_TRUE(process_image_matches_self(::getpid()));
    EXPECT_FALSE(process_image_matches_self(std::nullopt));
    EXPECT_FALSE(process_image_matches_self(::getppid()));
}

// The helper has 30 seconds to connect, however it is launched.
TEST(HelperLaunchTest, TheHelperHasThirtySecondsToConnect) {
    EXPECT_EQ(HelperLauncher{}.connect_timeout, std::chrono::seconds(30));
    auto launcher = pkexec_launcher();
    ASSERT_TRUE(launcher);
    EXPECT_EQ(launcher->connect_timeout, std::chrono::seconds(30));
}

class OpenHelperTest : public ::testing::Test {
protected:
    std::expected<std::unique_ptr<ElevatedHelper>, ElevationError> open(HelperLauncher launcher) {
        return asio::co_spawn(runtime_.io(), open_elevated_helper(launcher), asio::use_future).get();
    }
    // A shell command given the helper's arguments as $1 (the switch), $2
    // (the socket) and $3 (the parent id).
    static HelperLauncher script(std::string text) { return command({"/bin/sh", "-c", std::move(text), "sh"}); }
    static HelperLauncher command(std::vector<std::string> words) {
        HelperLauncher launcher;
        launcher.command = std::move(words);
        return launcher;
    }

    vorlinth_ssh::Runtime runtime_;
};

TEST_F(OpenHelperTest, AHelperThatEndsOrNeverComesSaysWhy) {
    const std::pair<HelperLauncher, std::string_view> cases[] = {
        {script("exit 126"), "administrator rights were not granted"},
        {script("exit 127"), "the elevation failed"},
        {script("exit 2"), "the helper did not connect"},
        {[] {
             auto l = script("exec sleep 30");
             l.connect_timeout = 200ms;
             return l;
         }(),
         "the helper did not connect"},
        {command({"/nonexistent/pkexec"}), "cannot start /nonexistent/pkexec: No such file or directory"},
    };
    for (const auto& [launcher, message] : cases) {
        auto opened = open(launcher);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message(), message);
    }
    EXPECT_EQ(open(script("exit 126")).error().kind(), ElevationError::Kind::Declined);
}

TEST_F(OpenHelperTest, ACancelEndsTheWaitForTheHelper) {
    auto never = script("exec sleep 600");
    never.connect_timeout = std::chrono::minutes(10);
    vorlinth_ssh::CancellationToken cancel;
    auto opening = asio::co_spawn(runtime_.io(), open_elevated_helper(never, cancel), asio::use_future);
    cancel.cancel();
    auto opened = opening.get();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind(), ElevationError::Kind::Cancelled);
}

TEST_F(OpenHelperTest, OnlyTheStartedProcessAsTheExpectedUserMayConnect) {
    if (!test_support::find_program("socat")) GTEST_SKIP() << "socat is not installed";
    // Connects and stays (until killed), so the connection is seen first.
    // The sleep outlives a killed helper: it holds none of the test's output
    // open, so the test ends when its checks do.
    const std::string connect = "socat -u EXEC:'sleep 10' UNIX-CONNECT:\"$2\" </dev/null >/dev/null 2>&1";
    auto other_user = script("exec " + connect);
    other_user.helper_uid = ::getuid() + 1;
    auto other_process = script(connect + "; exit 0");
    for (const auto& launcher : {other_user, other_process}) {
        auto opened = open(launcher);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message(), "an unexpected program connected");
    }
    auto same = script("exec " + connect);
    same.helper_uid = ::getuid();
    auto opened = open(same);
    ASSERT_TRUE(opened) << opened.error().message();
    EXPECT_EQ((*opened)->token.size(), 64u);
}

// Runs only as the helper process that the end-to-end test starts.
TEST(DISABLED_ElevatedHelperProcess, Main) {
    auto args = parse_elevated_host_args(::testing::internal::GetArgvs());
    if (!args) GTEST_SKIP();
    std::_Exit(run_elevated_host_process(*args));
}

TEST_F(OpenHelperTest, TheAdministratorTerminalRunsAsRoot) {
    if (!is_process_elevated()) GTEST_SKIP() << "needs root, as the helper runs as root";
    auto launcher = command({std::filesystem::read_symlink("/proc/self/exe").string(),
                             "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_ElevatedHelperProcess.Main"});
    launcher.environment = {"SHELL=/bin/sh"};
    auto opened = open(launcher);
    ASSERT_TRUE(opened) << opened.error().message();

    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    vorlinth_domain::UniqueFd keyboard(ends[0]);
    local_testing::SocketInput input(runtime_.io().get_executor(), ends[1]);
    local_testing::PrintedText printed;
    local_testing::CollectingOutput output(printed);
    auto sizes = vorlinth_ssh::make_terminal_size_watch({80, 24});
    vorlinth_ssh::CancellationToken cancel;
    const vorlinth_local::LocalTerminalSpec spec{vorlinth_local::LocalShellProfile::Posix, "/", false};
    auto running = asio::co_spawn(
        runtime_.io(),
        run_elevated_terminal((*opened)->socket, (*opened)->token, spec, {80, 24}, input, output, sizes.second, cancel),
        asio::use_future);
    local_testing::type_text(keyboard, "echo \"uid=$(id -u)\"; exit 4\n");
    auto result = local_testing::result_of(running);
    ASSERT_TRUE(result) << result.error().message() << "\n" << printed.snapshot();
    EXPECT_EQ(*result, 4u);
    EXPECT_NE(printed.snapshot().find("uid=0"), std::string::npos) << printed.snapshot();
    (*opened)->socket.close();
    EXPECT_EQ((*opened)->process.wait(), 4u);
}

}  // namespace
}  // namespace vorlinth_elevation

namespace vorlinth_elevation {
namespace {

// The helper's own checks, with this test program as both ends.
class ElevatedHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_ / "private";
        std::filesystem::create_directory(folder_);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        socket_path_ = (folder_ / kName).string();
        listener_.open();
        listener_.bind(asio::local::stream_protocol::endpoint(socket_path_));
        listener_.listen(1);
    }

    int run(ElevatedHostArgs args, uid_t desktop_uid) {
        return asio::co_spawn(runtime_.io(), run_elevated_host(std::move(args), std::string(64, 'f'), desktop_uid),
                              asio::use_future)
            .get();
    }

    test_support::TempDir dir_;
    std::filesystem::path folder_;
    std::string socket_path_;
    vorlinth_ssh::Runtime runtime_;
    asio::local::stream_protocol::acceptor listener_{runtime_.io()};
};

TEST_F(ElevatedHostTest, ExitCodesOfTheChecks) {
    const auto self = static_cast<std::uint32_t>(::getpid());
    EXPECT_EQ(run({(folder_ / ("vorlinth-admin-" + std::string(32, 'a'))).string(), self}, ::getuid()),
              kHelperCannotConnect);
    EXPECT_EQ(run({socket_path_, self}, ::getuid() + 1), kHelperCannotConnect);  // not the folder's owner
    EXPECT_EQ(run({socket_path_, self + 1}, ::getuid()), kHelperUntrustedDesktop);
    std::filesystem::permissions(folder_, std::filesystem::perms::group_exec, std::filesystem::perm_options::add);
    EXPECT_EQ(run({socket_path_, self}, ::getuid()), kHelperCannotConnect);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);

    if (is_process_elevated()) {
        // A desktop running as another user than the one pkexec names.
        ASSERT_EQ(::chown(folder_.c_str(), 4321, 4321), 0);
        EXPECT_EQ(run({socket_path_, self}, 4321), kHelperUntrustedDesktop);
        ASSERT_EQ(::chown(folder_.c_str(), ::getuid(), ::getgid()), 0);
    }
}

TEST_F(ElevatedHostTest, ATrustedDesktopGetsHelloAndASessionWithoutStartFails) {
    auto running = asio::co_spawn(
        runtime_.io(),
        run_elevated_host({socket_path_, static_cast<std::uint32_t>(::getpid())}, std::string(64, 'f'), ::getuid()),
        asio::use_future);
    auto accepted = listener_.accept();
    testing::FrameEnd desktop(accepted.release());
    auto hello = desktop.receive();
    ASSERT_TRUE(hello);
    EXPECT_EQ(testing::text_of(*hello), std::string(64, 'f'));
    desktop.close();
    EXPECT_EQ(running.get(), kHelperSessionFailed);
}

}  // namespace
}  // namespace vorlinth_elevation
