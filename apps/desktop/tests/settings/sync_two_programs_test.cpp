// One data file synced from both programs against one remote file: the sync
// page's push and the console program's "sync push" keep one state and take
// one lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "../../../cli/tests/pane_run.hpp"
#include "sync_page_window.hpp"
#include "test_support/tmux.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_exchange/sync_file.hpp"

namespace vorlinth_desktop {
namespace {

using testing::kSyncPagePassphrase;
using testing::SyncPageWindow;
namespace fs = std::filesystem;

struct ConsoleSync {
    fs::path home;
    fs::path data_file;
    fs::path remote;
    vorlinth_cli::testing::PaneResult run(const std::string& action) const {
        return vorlinth_cli::testing::run_in_pane(
            home, {"--data-file", data_file.string(), "sync", action, remote.string()},
            {{"Sync passphrase (12+ characters):", std::string(kSyncPagePassphrase)}});
    }
    std::string status() const {
        const auto result = test_support::run_process(
            {VORLINTH_CLI_PROGRAM, "--data-file", data_file.string(), "sync", "status", remote.string()});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    }
};

TEST(SyncTwoPrograms, TheDesktopAndTheConsoleShareOneStateAndOneLock) {
    if (!test_support::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    test_support::TempDir dir;
    const fs::path remote = dir / "share" / "sync.json";
    SyncPageWindow w(dir / "a", remote);
    w.app->sync.passphrase = kSyncPagePassphrase;
    const ConsoleSync console{dir.path(), w.app->store->vault_path(), remote};

    // The desktop pushes first; the console sees the state the desktop left
    // and its push follows on from that revision.
    ASSERT_EQ(w.press("올리기 (Push)"), "동기화: 올리기 완료.");
    const std::string status = console.status();
    EXPECT_NE(status.find("configured\ttrue\n"), std::string::npos) << status;
    EXPECT_NE(status.find("remote-changed\tfalse\n"), std::string::npos) << status;
    const auto pushed = console.run("push");
    ASSERT_EQ(pushed.status, 0) << pushed.screen << pushed.err;
    ASSERT_TRUE(pushed.out.starts_with("Encrypted metadata pushed as revision ")) << pushed.out;

    // The desktop sees the console's push as its own last exchange, and
    // pushes again without a question.
    w.press("상태 확인");
    ASSERT_TRUE(w.app->sync.status && w.app->sync.status->remote_revision);
    EXPECT_FALSE(w.app->sync.status->remote_changed);
    EXPECT_EQ(pushed.out,
              "Encrypted metadata pushed as revision " + w.app->sync.status->remote_revision->hyphenated() + "\n");
    EXPECT_EQ(w.press("올리기 (Push)"), "동기화: 올리기 완료.");
    EXPECT_FALSE(w.question_shown());

    // While the desktop's push holds the lock (held here by the same file the
    // desktop's target locks), the console's push waits for it and gives up
    // without touching the remote.
    const fs::path lock_file = vorlinth_exchange::with_sync_state_path(*w.app->store, remote).lock_path;
    const vorlinth_domain::UniqueFd held(::open(lock_file.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_GE(held.get(), 0) << lock_file;
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    const std::string before = test_support::read_file(remote);
    const auto locked = console.run("push");
    EXPECT_EQ(locked.status, 1) << locked.screen;
    EXPECT_NE(locked.err.find("another program is syncing with this remote"), std::string::npos) << locked.err;
    EXPECT_EQ(test_support::read_file(remote), before);
    EXPECT_FALSE(fs::exists(dir / "a" / "sync-state.json")) << "no second state under the console's old name";
}

}  // namespace
}  // namespace vorlinth_desktop
