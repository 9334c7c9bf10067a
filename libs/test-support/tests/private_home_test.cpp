// Every test program starts on a private home (test_support/private_home.hpp):
// whatever the developer's environment names, the program's folders lie in a
// fresh folder of its own, which goes when the program ends.
#include "test_support/private_home.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support/rerun.hpp"
#include "test_support/temp_dir.hpp"

namespace fs = std::filesystem;
namespace ts = test_support;

namespace {

// Where the rerun of a test writes what it saw, for its parent to check.
constexpr const char* kPrivateHomeReport = "VORLINTH_PRIVATE_HOME_TEST_REPORT";

std::string private_home_env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

// The folder variables a test program starts with, and the folder of the
// private home each must name.
std::vector<std::pair<const char*, fs::path>> private_home_places(const ts::PrivateHome& home) {
    return {{"HOME", home.home()},
            {"XDG_DATA_HOME", home.data()},
            {"XDG_CONFIG_HOME", home.config()},
            {"XDG_CACHE_HOME", home.cache()},
            {"XDG_STATE_HOME", home.state()},
            {"XDG_RUNTIME_DIR", home.runtime()},
            {"KESTRUNE_DATA_HOME", home.data()}};
}

}  // namespace

// Started with the developer's own folders, session and file overrides in
// its environment, a test program names none of them: every folder variable
// names a folder of a fresh private home, the rest are gone, nothing is
// written where the developer's variables pointed, and the private home is
// removed when the program ends.
TEST(PrivateHome, ReplacesTheUsersFoldersAndGoesWithTheProgram) {
    if (!ts::in_rerun()) {
        ts::TempDir user("vorlinth-private-home-user");
        ts::ProcessOptions options;
        options.unset_env = {std::string(ts::kPrivateHomeVariable)};
        options.env = {{"HOME", (user / "home").string()},
                       {"XDG_DATA_HOME", (user / "data").string()},
                       {"XDG_CONFIG_HOME", (user / "config").string()},
                       {"XDG_CACHE_HOME", (user / "cache").string()},
                       {"XDG_STATE_HOME", (user / "state").string()},
                       {"XDG_RUNTIME_DIR", (user / "run").string()},
                       {"KESTRUNE_DATA_HOME", (user / "kestrune").string()},
                       {kPrivateHomeReport, (user / "report").string()}};
        for (std::string_view name : ts::kUserSessionVariables)
            options.env[std::string(name)] = (user / "session").string();
        const auto result = ts::rerun_current_test(options);
        ASSERT_TRUE(ts::rerun_passed(result));
        const std::string report = ts::read_file(user / "report");
        const fs::path root = report.substr(0, report.find('\n'));
        const fs::path runtime = report.substr(report.find('\n') + 1);
        EXPECT_FALSE(root.empty());
        EXPECT_FALSE(runtime.empty());
        EXPECT_FALSE(fs::exists(root)) << "the private home outlived its program";
        EXPECT_FALSE(fs::exists(runtime)) << "the runtime folder outlived its program";
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(user.path()))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<fs::path>{"report"}) << "nothing lands where the user's variables pointed";
        return;
    }
    const auto home = ts::own_private_home();
    ASSERT_TRUE(home) << "a program started without a guarded parent makes its own private home";
    ts::write_file(private_home_env(kPrivateHomeReport), home->root.string() + "\n" + home->runtime().string());
    EXPECT_EQ(private_home_env(ts::kPrivateHomeVariable.data()), home->root.string());
    for (const auto& [name, place] : private_home_places(*home)) {
        EXPECT_EQ(private_home_env(name), place.string()) << name;
        EXPECT_TRUE(fs::is_directory(place)) << name;
    }
    for (std::string_view name : ts::kUserSessionVariables)
        EXPECT_EQ(std::getenv(std::string(name).c_str()), nullptr) << name;
    struct stat runtime {};
    ASSERT_EQ(::stat(home->runtime().c_str(), &runtime), 0);
    EXPECT_EQ(runtime.st_mode & 0777, 0700u) << "a D-Bus or keyring socket folder is the user's alone";
}

// The programs put their sockets a few folders deep in the runtime folder
// (the administrator helper's: a folder of its own, then a name with a
// 32-digit id), and a socket's path has at most 107 bytes.
TEST(PrivateHome, ASocketAFewFoldersDeepInTheRuntimeFolderFits) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    const fs::path folder = fs::path(runtime) / "vorlinth-elevation-abcdef";
    fs::create_directories(folder);
    const std::string path = (folder / ("vorlinth-admin-" + std::string(32, 'a'))).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    path.copy(address.sun_path, path.size());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(listener);
    fs::remove_all(folder);
}

// A program that a test starts with an environment of its choice (a rerun
// with a HOME of its own, or none) keeps that environment: the guard of the
// child neither replaces it nor removes the parent's private home.
TEST(PrivateHome, AProgramStartedByATestKeepsTheEnvironmentItWasGiven) {
    if (!ts::in_rerun()) {
        const auto own = ts::own_private_home();
        ASSERT_TRUE(own);
        ts::TempDir chosen("vorlinth-private-home-chosen");
        ts::ProcessOptions options;
        options.env = {{"HOME", chosen.path().string()}};
        options.unset_env = {"XDG_CONFIG_HOME"};
        ASSERT_TRUE(ts::rerun_passed(ts::rerun_current_test(options)));
        EXPECT_TRUE(fs::is_directory(own->runtime())) << "the child removed its parent's private home";
        return;
    }
    EXPECT_FALSE(ts::own_private_home());
    EXPECT_NE(private_home_env("HOME").find("vorlinth-private-home-chosen"), std::string::npos);
    EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr);
    EXPECT_TRUE(fs::is_directory(private_home_env(ts::kPrivateHomeVariable.data())));
}

// A forked child (a death test, a child before its exec) runs the program's
// exit handlers when it exits; the private home stays for the parent.
TEST(PrivateHomeDeathTest, AForkedChildsExitLeavesTheHomeInPlace) {
    const auto own = ts::own_private_home();
    if (!own) GTEST_SKIP() << "this program was started by a guarded one";
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_directory(own->home()));
    EXPECT_TRUE(fs::is_directory(own->runtime()));
}
