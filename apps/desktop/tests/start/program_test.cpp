// The program as a person starts it, without a display: the modes that end
// at once, and the normal start's error when there is nothing to show it on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop_test_support.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace {

// Runs the program with no display to reach, so a start that wants a window fails instead of
// opening one. The path goes in front of the arguments as argument 0. Both home variables point
// into a temporary folder, so the run stays off the user's own data; that folder is a local and
// lives until run_process has returned its result.
test_support::ProcessResult run_without_display(std::vector<std::string> args,
                                                const std::string& path = testing::program) {
    args.insert(args.begin(), path);
    test_support::ProcessOptions options;
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VORLINTH_CONFIG_DIR"};
    test_support::TempDir home("vorlinth-desktop-home");
    options.env = {{"KESTRUNE_DATA_HOME", home.path().string()}, {"VORLINTH_CONFIG_DIR", home.path().string()}};
    return test_support::run_process(args, std::chrono::seconds(60), options);
}

TEST(DesktopProgram, QueriesAndScreenSaverRequestsEndAtOnce) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // With both distribution switches given, the version is printed although the channel comes
    // first on the line. The screen-saver requests must print nothing at all.
    const std::vector<Case> cases = {
        {{"--distribution-version"}, "0.3.15\n"},
        {{"--distribution-channel"}, "direct\n"},
        {{"--distribution-channel", "--distribution-version"}, "0.3.15\n"},
        {{"/p", "123"}, ""},
        {{"/c:12345"}, ""},
        {{"-c"}, ""},
        {{"/l"}, ""},
    };
    for (const Case& c : cases) {
        const auto result = run_without_display(c.args);
        EXPECT_EQ(result.exit_code, 0) << c.args.front() << result.err;
        EXPECT_EQ(result.out, c.out) << c.args.front();
        // An empty error stream also shows that no window was tried: that would have left the
        // display error and exit code 1.
        EXPECT_EQ(result.err, "") << c.args.front();
    }
}

TEST(DesktopProgram, ACopyNamedAsAScreenSaverEndsWithoutArguments) {
    test_support::TempDir dir("vorlinth-desktop-saver");
    const auto copy = dir / "VORLINTH.SCR";
    std::filesystem::copy_file(testing::program, copy);
    // The argument list holds just the copy's path here, so the file name alone has to pick the
    // mode. The same start under the program's normal name fails for want of a display, as the
    // empty row of the next test shows.
    const auto result = run_without_display({}, copy.string());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
}

TEST(DesktopProgram, WindowModesWithoutADisplayReportTheErrorAndFail) {
    // The elevated row has its folder but lacks the value that follows it, so it falls back to the
    // normal start. The saver row needs a window too and ends with the same error.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"/"},
        {"--no-such-switch"},
        {"--elevated-terminal-host", "/tmp/vorlinth-admin-0123456789abcdef0123456789abcdef"},
        {"/S"},
    };
    for (const auto& args : cases) {
        const auto result = run_without_display(args);
        // front() on an empty vector is undefined, so the row without arguments gets a label of
        // its own.
        const std::string shown = args.empty() ? "(none)" : args.front();
        EXPECT_EQ(result.exit_code, 1) << shown << result.err;
        EXPECT_EQ(result.err, "Error: no display to open the window on: DISPLAY is not set\n") << shown;
    }
}

}  // namespace
}  // namespace vorlinth_desktop
