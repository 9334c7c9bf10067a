// The update flow's host on the desktop's process services.
#include "vorlinth_desktop/update/desktop_update_host.hpp"

#include <gtest/gtest.h>

namespace vorlinth_desktop {
namespace {

namespace ku = kestrune_update;

// Answers as told and records every call by name.
class ScriptedSystemOps final : public SystemOps {
public:
    // Calls in the order they were made, the failed ones included.
    std::vector<std::string> calls;
    // Returned by run() alone, and only while failure is empty.
    int exit_code = 0;
    // While set, every operation fails with this code.
    std::optional<std::errc> failure;

    // The arguments are left out of the record: starting "installer" with "--quiet" is noted as
    // "spawn installer".
    std::expected<void, DesktopError> spawn_detached(const std::string& program,
                                                     const std::vector<std::string>&) override {
        return record("spawn " + program, program);
    }
    // Records the whole command line joined by spaces, such as "run dpkg -i x.deb". A set failure
    // wins over exit_code, since a program that did not start has no exit status.
    std::expected<int, DesktopError> run(const std::string& program,
                                         const std::vector<std::string>& arguments) override {
        std::string line = "run " + program;
        for (const auto& argument : arguments)
            line += " " + argument;
        if (auto failed = record(line, program); !failed) return std::unexpected(failed.error());
        return exit_code;
    }
    // Both paths are recorded, source first, but an error names the target.
    std::expected<void, DesktopError> replace_file(const std::filesystem::path& source,
                                                   const std::filesystem::path& target) override {
        return record("replace " + source.string() + " " + target.string(), target.string());
    }
    std::expected<void, DesktopError> open(std::string_view target) override {
        return record("open " + std::string(target), std::string(target));
    }
    std::expected<void, DesktopError> start(const std::string& program) override {
        return record("start " + program, program);
    }

private:
    // Records before it fails, so a test can check what was attempted even when the call returns
    // an error. The error joins the subject and the system's message, as in "pkexec: No such file
    // or directory".
    std::expected<void, DesktopError> record(std::string call, const std::string& what) {
        calls.push_back(std::move(call));
        if (failure) return std::unexpected(DesktopError::system(what, std::make_error_code(*failure)));
        return {};
    }
};

// Two kinds of failure meet here: the command ran and returned a nonzero status, or it could not
// be started at all. Both must end as an UpdateError whose text names the program.
TEST(RunInstallPlan, ExitStatusesAndStartFailuresBecomeUpdateErrors) {
    const ku::InstallPlan command{ku::InstallPlan::Command{"pkexec", {"dpkg", "-i", "/home/u/updates/v.deb"}}};
    struct Row {
        std::string name;
        int exit_code;
        std::optional<std::errc> failure;
        ku::UpdateResult<void> result;
    };
    // Exit 126 and 127 count as denied, and so does a program that is not found. Every other
    // nonzero status, and a start refused for lack of permission, is a failed install. The start
    // failures use exit code 0 to show that the status is not consulted then.
    const std::vector<Row> rows = {
        {"exit 0", 0, std::nullopt, {}},
        {"exit 126: the user declined", 126, std::nullopt, std::unexpected(ku::UpdateError::denied("pkexec exit 126"))},
        {"exit 127: not authorised", 127, std::nullopt, std::unexpected(ku::UpdateError::denied("pkexec exit 127"))},
        {"exit 1: the package manager failed", 1, std::nullopt,
         std::unexpected(ku::UpdateError::install_failed("pkexec exit 1"))},
        {"signal", 143, std::nullopt, std::unexpected(ku::UpdateError::install_failed("pkexec exit 143"))},
        {"not found", 0, std::errc::no_such_file_or_directory,
         std::unexpected(ku::UpdateError::denied("pkexec: No such file or directory"))},
        {"not startable", 0, std::errc::permission_denied,
         std::unexpected(ku::UpdateError::install_failed("pkexec: Permission denied"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object for each row, so calls holds that row's command alone.
        ScriptedSystemOps ops;
        ops.exit_code = row.exit_code;
        ops.failure = row.failure;
        EXPECT_EQ(run_install_plan(ops, command), row.result);
        // One call in every row: a failure is not tried again.
        EXPECT_EQ(ops.calls, std::vector<std::string>{"run pkexec dpkg -i /home/u/updates/v.deb"});
    }
}

TEST(RunInstallPlan, AReplacementGoesThroughTheFileReplacement) {
    const ku::InstallPlan replace{ku::InstallPlan::ReplaceFile{"/u/updates/new.AppImage", "/u/Apps/VORLINTH.AppImage"}};
    ScriptedSystemOps ops;
    EXPECT_TRUE(run_install_plan(ops, replace));
    EXPECT_EQ(ops.calls, std::vector<std::string>{"replace /u/updates/new.AppImage /u/Apps/VORLINTH.AppImage"});
    // The same object now fails. Its record has been checked already, so the second entry does no
    // harm.
    ops.failure = std::errc::read_only_file_system;
    const auto failed = run_install_plan(ops, replace);
    // Fatal, because error() may only be read when the result holds no value.
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().which, ku::UpdateErrorCase::InstallFailed);
    // Only the system's message is searched for, which leaves the rest of the text free.
    EXPECT_NE(failed.error().text.find("Read-only file system"), std::string::npos) << failed.error().text;
}

TEST(DesktopUpdateHost, EachServiceIsTheDesktopsOwn) {
    auto ops = std::make_shared<ScriptedSystemOps>();
    // A status other than 0 shows that the host passes on the real one. The same 3 is a plain
    // return value from run_and_wait but an install_failed error from run_install_plan.
    ops->exit_code = 3;
    // The test keeps its own share of ops, so it can read the calls and change the failure while
    // the host uses the same object.
    DesktopUpdateHost host(ops);
    EXPECT_TRUE(host.spawn_detached("installer", {"--quiet"}));
    EXPECT_EQ(host.run_and_wait("dpkg", {"-i", "x.deb"}), 3);
    EXPECT_TRUE(host.replace_file("a", "b"));
    EXPECT_TRUE(host.open_path("https://kestrune.com/products/ssh"));
    EXPECT_TRUE(host.open_path("/home/u/updates/x.deb"));
    EXPECT_TRUE(host.relaunch("/usr/bin/vorlinth"));
    EXPECT_EQ(host.run_install_plan(ku::InstallPlan{ku::InstallPlan::Command{"pkexec", {"rpm", "-U", "/x.rpm"}}}),
              std::unexpected(ku::UpdateError::install_failed("pkexec exit 3")));
    // The full list in order proves that each host call reached exactly one system operation;
    // links and files both go through open.
    EXPECT_EQ(ops->calls,
              (std::vector<std::string>{"spawn installer", "run dpkg -i x.deb", "replace a b",
                                        "open https://kestrune.com/products/ssh", "open /home/u/updates/x.deb",
                                        "start /usr/bin/vorlinth", "run pkexec rpm -U /x.rpm"}));
    // The host reports a failed relaunch as plain text made of the program and the system's
    // message, not as an UpdateError.
    ops->failure = std::errc::no_such_file_or_directory;
    EXPECT_EQ(host.relaunch("/usr/bin/vorlinth"),
              std::unexpected(std::string("/usr/bin/vorlinth: No such file or directory")));
}

// Capture mode: nothing starts, nothing is replaced, every run exits 0.
TEST(DesktopUpdateHost, TheCaptureHostDoesNothingAndSucceeds) {
    // The programs and paths below do not exist, so a host that really ran or replaced something
    // would report a failure. Success in each call shows that nothing was tried.
    const auto host = make_capture_update_host();
    EXPECT_TRUE(host->spawn_detached("vorlinth-no-such-program", {}));
    EXPECT_EQ(host->run_and_wait("vorlinth-no-such-program", {}), 0);
    EXPECT_TRUE(host->replace_file("/nonexistent/a", "/nonexistent/b"));
    EXPECT_TRUE(host->open_path("https://kestrune.com/"));
    EXPECT_TRUE(host->relaunch("vorlinth-no-such-program"));
    EXPECT_TRUE(host->run_install_plan(
        ku::InstallPlan{ku::InstallPlan::Command{"vorlinth-no-such-program", {"install", "/nonexistent.deb"}}}));
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/b"));
}

}  // namespace
}  // namespace vorlinth_desktop
