// Files the console program reads, given as a named pipe without a writer, a
// link to /dev/zero or a folder: each command refuses at once and names what
// stands there, instead of waiting for a writer that never comes (the runs
// have a deadline, so a wait fails the test rather than holding it).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_run_fixture.hpp"
#include "pane_run.hpp"

namespace cli_odd_files_test {

namespace fs = std::filesystem;
using vorlinth_cli::testing::run_in_pane;

constexpr std::string_view kSyncPrompt = "Sync passphrase (12+ characters):";
constexpr std::string_view kImportPrompt = "Export passphrase:";
const std::string kPassphrase = "twelve chars or more";

class CliOddFiles : public vorlinth_cli::testing::CliRun {
protected:
    CliOddFiles() { child_limit = std::chrono::seconds(30); }

    fs::path pipe = home / "hosts.pipe";
    void SetUp() override {
        CliRun::SetUp();
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    }
    // The refusal as the program prints it.
    static std::string refused(const fs::path& path, std::string_view kind) {
        return "Error: " + path.string() + " is " + std::string(kind) + ", not a regular file\n";
    }
};

TEST_F(CliOddFiles, ImportsAndSyncRefuseANamedPipeAtOnce) {
    for (const char* format : {"open-ssh", "csv", "putty", "moba-xterm", "secure-crt"}) {
        SCOPED_TRACE(format);
        const auto run_result = run({"import", format, pipe.string()});
        EXPECT_FALSE(run_result.timed_out) << "waited for a writer";
        EXPECT_NE(run_result.exit_code, 0);
        EXPECT_EQ(run_result.out, "");
        EXPECT_EQ(run_result.err, refused(pipe, "a named pipe"));
    }
    const auto status = run({"sync", "status", pipe.string()});
    EXPECT_FALSE(status.timed_out) << "waited for a writer";
    EXPECT_EQ(status.err, refused(pipe, "a named pipe"));

    // The passphrase is asked before any file is read; then the refusal.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"import", "native", pipe.string()}, {"sync", "push", pipe.string()}}) {
        SCOPED_TRACE(command[1]);
        std::vector<std::string> args = {"--data-file", data_file.string()};
        args.insert(args.end(), command.begin(), command.end());
        const auto prompt = command[0] == "import" ? kImportPrompt : kSyncPrompt;
        const auto typed = run_in_pane(home.path(), args, {{std::string(prompt), kPassphrase}});
        EXPECT_NE(typed.status, 0) << typed.screen;
        EXPECT_EQ(typed.err, refused(pipe, "a named pipe")) << typed.screen;
    }
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo) << "the pipe is left as it was";
}

// "sync init" reads and writes nothing at the remote, but a place that can
// never hold sync data is refused now rather than at the first push.
TEST_F(CliOddFiles, SyncInitRefusesARemoteThatIsNoRegularFile) {
    const fs::path zero = home / "zero";
    fs::create_symlink("/dev/zero", zero);
    const fs::path folder = home / "folder";
    fs::create_directory(folder);
    const std::vector<std::pair<fs::path, std::string_view>> places = {
        {pipe, "a named pipe"}, {zero, "a character device"}, {folder, "a folder"}};
    for (const auto& [place, kind] : places) {
        SCOPED_TRACE(place.string());
        const auto init = run({"sync", "init", place.string()});
        EXPECT_FALSE(init.timed_out);
        EXPECT_NE(init.exit_code, 0);
        EXPECT_EQ(init.out, "");
        EXPECT_EQ(init.err, refused(place, kind));
    }
    EXPECT_FALSE(fs::exists(data_file.parent_path() / "sync-state.json")) << "nothing was bound";
    const auto good = run({"sync", "init", (home / "sync.json").string()});
    EXPECT_EQ(good.exit_code, 0) << good.err;
}

}  // namespace cli_odd_files_test
