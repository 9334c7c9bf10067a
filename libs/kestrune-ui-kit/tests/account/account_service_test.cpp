// The account service handle and its worker thread: epochs, start failure,
// capture mode, the stop, another running copy of the program (a forked
// helper that holds "account.lock"), and tokens kept out of every text.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "account_peer.hpp"

namespace kestrune_ui_kit::account {
namespace {

using testing::account_peer_mina;
using testing::AccountPeer;
using C = AccountCommand;

// Everything queued, then the handle dropped: the worker drains the queue
// on this thread and ends because no sender is left.
void run_queued_then_end(AccountService::Made& made) {
    // Moved out first, so that replacing the handle below leaves the worker and its queue alive
    // until this call is done with them.
    auto worker = std::move(made.worker);
    made.service = AccountService::make(nullptr, "ssh", {}).service;  // the old handle goes
    // Runs on the calling thread. When it returns, the queued commands have been run or dropped,
    // and a test can read the shared state without waiting.
    run_account_worker(*worker);
}

// A command carries the epoch it was sent under, and the worker drops it when the service has
// since moved to a later one. Both blocks queue first and run afterwards, so the outcome does not
// depend on thread timing.
TEST(AccountServiceEpoch, StaleCommandsAreDroppedUnrun) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    {
        AccountPeer peer;
        // Taken before the run because run_queued_then_end puts a fresh service into `made`; a
        // snapshot read through it afterwards would show that service's state instead.
        const auto shared = peer.made.service.inner()->shared;
        // Queued before SignOut: dropped. SignOut itself runs (nobody is
        // signed in: the file moves on, nothing to revoke).
        peer.made.service.send(C{C::RefreshThemeLibrary{}});
        peer.made.service.send(C{C::SignOut{}});
        run_queued_then_end(peer.made);
        EXPECT_EQ(shared->state.error_serial, 0U) << "the library refresh would have failed";
        EXPECT_FALSE(shared->state.error);
        EXPECT_FALSE(shared->state.busy);
        // The generation goes from 0 to 1 although no account was stored, which shows that SignOut
        // was run and not dropped with the refresh.
        EXPECT_EQ(peer.file().generation, 1U);
    }
    {
        AccountPeer peer;
        // The reachability probe fails: each sign-in that runs asks once.
        peer.fake.control({{"probe_status", 500}});
        const auto shared = peer.made.service.inner()->shared;
        peer.made.service.send(C{C::SignIn{}});
        peer.made.service.send(C{C::SignIn{}});
        // Each SignIn raises the epoch, 0 to 1 to 2. The first command carries 1 and is already
        // stale when the worker sees it; the second carries 2 and runs.
        EXPECT_EQ(peer.made.service.epoch(), 2U);
        run_queued_then_end(peer.made);
        // Only the second ran: one failure, announced once.
        EXPECT_EQ(shared->state.error, "unavailable");
        EXPECT_EQ(shared->state.error_serial, 1U);
        EXPECT_EQ(peer.fake.requests_to("/api/desktop/me").size(), 1U);
    }
}

// The worker is never run in this test, so what the snapshots show was done by send itself on the
// calling thread.
TEST(AccountServiceEpoch, SendAppliesItsOwnEffectsAtOnce) {
    AccountService::Made made = AccountService::make(nullptr, "ssh", {});
    made.service.update([](AccountShared& s) {
        s.user = account_peer_mina;
        s.theme_library = {LibraryItem{.pack_id = "p"}};
        s.settings_document = nlohmann::json::object();
        s.user_code = "WDJB-MJHT";
        s.verification_url = "https://x/device";
        s.busy = true;
    });
    made.service.send(C{C::CancelSignIn{}});
    auto s = made.service.snapshot();
    EXPECT_FALSE(s.user_code);
    EXPECT_FALSE(s.verification_url);
    EXPECT_FALSE(s.busy);
    EXPECT_TRUE(s.user) << "cancelling keeps the user";
    // Sign-out takes the user and library away at once but leaves busy set, because the command
    // itself still waits in the queue. CancelSignIn above clears busy instead.
    made.service.send(C{C::SignOut{}});
    s = made.service.snapshot();
    EXPECT_FALSE(s.user);
    EXPECT_TRUE(s.theme_library.empty());
    EXPECT_FALSE(s.settings_document);
    EXPECT_TRUE(s.busy);
    EXPECT_EQ(made.service.epoch(), 2U);
    made.service.send(C{C::RefreshSceneLibrary{}});
    EXPECT_EQ(made.service.epoch(), 2U) << "only sign-in, cancel and sign-out move the epoch";
    // With no worker draining it, the queue still holds the three commands. The zero wait makes
    // receive come back empty at the end instead of blocking.
    std::vector<std::uint64_t> epochs;
    while (auto got = made.worker->receiver->receive(std::chrono::milliseconds(0)).message)
        epochs.push_back(got->epoch);
    // The epoch is raised before the command is stamped: cancel moves 0 to 1 and carries 1,
    // sign-out carries 2, and the refresh carries the unchanged 2.
    EXPECT_EQ(epochs, (std::vector<std::uint64_t>{1, 2, 2}));
}

// These rules live in update, so they hold for whichever caller changes the state: a change of
// user id drops the settings document, and the error serial counts changes to a new error.
TEST(AccountServiceRules, UserChangeAndErrorSerial) {
    AccountService::Made made = AccountService::make(nullptr, "ssh", {});
    const auto& service = made.service;
    service.update([](AccountShared& s) {
        s.user = account_peer_mina;
        s.settings_document = nlohmann::json::object();
        s.settings_error = "conflict";
    });
    EXPECT_FALSE(service.snapshot().settings_document) << "a user appeared";
    // No user change in this update, so the document stays. The rename after it must keep it too,
    // since users are compared by id and not by name.
    service.update([](AccountShared& s) { s.settings_document = nlohmann::json::object(); });
    service.update([](AccountShared& s) { s.user->name = "Renamed"; });
    EXPECT_TRUE(service.snapshot().settings_document) << "the same id";
    service.update([](AccountShared& s) { s.user = User{"u-2", "Other"}; });
    EXPECT_FALSE(service.snapshot().settings_document);

    // Sets or clears the error through update and returns the serial that results, so each line
    // below is one step of the sequence.
    const auto serial_after = [&](std::optional<std::string> error) {
        service.update([&](AccountShared& s) { s.error = error; });
        return service.snapshot().error_serial;
    };
    EXPECT_EQ(serial_after("storage"), 1U);
    EXPECT_EQ(serial_after("storage"), 1U) << "unchanged: announced once";
    EXPECT_EQ(serial_after("network"), 2U);
    EXPECT_EQ(serial_after(std::nullopt), 2U);
    // Clearing left the serial at 2, but the same text counts as new after a gap: none to
    // "network" gives 3. Without that, a failure that returns would not be announced again.
    EXPECT_EQ(serial_after("network"), 3U);
    service.update([](AccountShared& s) {
        // At its largest value the serial stays put instead of wrapping to 0. The error is cleared
        // in the same update so that the next "storage" is a real change.
        s.error_serial = UINT64_MAX;
        s.error.reset();
    });
    EXPECT_EQ(serial_after("storage"), UINT64_MAX);
}

TEST(AccountServiceStart, AWorkerThatDidNotStartShowsWorkerOnEverySend) {
    ui_toolkit::testing::Harness h;
    AccountServiceOptions options;
    // Reports that no thread was started and never calls the function it is given, so nothing
    // drains the queue.
    options.start_thread = [](std::function<void()>) { return false; };
    const auto service = ensure_account_service(h.ctx, "ssh", options);
    EXPECT_EQ(AccountService::snapshot(h.ctx).error, "worker");
    // The start failure shows its error without moving the serial, unlike errors set through
    // update.
    EXPECT_EQ(AccountService::snapshot(h.ctx).error_serial, 0U);
    // The error is cleared before each send, so finding "worker" again shows that send puts it
    // back, and not that the first one was left over. Busy must stay off, as no worker would ever
    // clear it.
    for (int i = 0; i < 2; ++i) {
        service.update([](AccountShared& s) { s.error.reset(); });
        AccountService::send(h.ctx, C{C::RefreshThemeLibrary{}});
        const auto s = AccountService::snapshot(h.ctx);
        EXPECT_EQ(s.error, "worker");
        EXPECT_FALSE(s.busy);
    }
    stop_account_services();
    install_account_service(h.ctx, std::nullopt);
}

TEST(AccountServiceStart, CaptureModeStartsNone) {
    // The spaces are deliberate test input: the value still counts as switched on with blanks
    // around the 1.
    const test_support::ScopedEnv capture("KESTRUNE_CAPTURE", " 1 ");
    ui_toolkit::testing::Harness h;
    bool started = false;
    AccountServiceOptions options;
    // Claims success and records the call, so a start attempted in capture mode would show up in
    // `started` at the end.
    options.start_thread = [&](std::function<void()>) { return started = true; };
    // Starting is repeated as a caller would do frame by frame; the second call must not create a
    // service either.
    for (int frame = 0; frame < 2; ++frame) {
        start_account_service(h.ctx, "ssh", options);
        EXPECT_FALSE(account_service(h.ctx));
        // With no service installed, send leaves the snapshot alone: neither busy nor the "worker"
        // error that a failed start gives.
        AccountService::send(h.ctx, C{C::SignIn{}});
        const auto s = AccountService::snapshot(h.ctx);
        EXPECT_FALSE(s.busy);
        EXPECT_FALSE(s.error);
    }
    EXPECT_FALSE(started);
}

// Waits for the snapshot to satisfy `done`, woken by the worker's repaint
// requests; the bound is generous for loaded machines.
bool wait_for_snapshot(ui_toolkit::Context& ctx, const std::function<bool(const AccountSnapshot&)>& done,
                       std::chrono::seconds limit = std::chrono::seconds(30)) {
    // The mutex only serves the condition variable and guards no data. A notification that arrives
    // between the check and the wait is lost, but the 100 ms bound below brings the loop back to
    // the check.
    std::mutex mutex;
    std::condition_variable woken;
    ctx.repaint().set_waker([&] { woken.notify_all(); });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ok = false;
    // The condition is tested before the clock, so a snapshot that already satisfies it returns at
    // once, even with no time left.
    while (!(ok = done(AccountService::snapshot(ctx))) && std::chrono::steady_clock::now() < deadline) {
        (void)ctx.repaint().take_due(ui_toolkit::RepaintSignal::Clock::now() + std::chrono::hours(1));
        std::unique_lock lock(mutex);
        woken.wait_for(lock, std::chrono::milliseconds(100));
    }
    // The waker refers to the local condition variable, so it is removed before that goes out of
    // scope; a later repaint request would otherwise notify a destroyed object.
    ctx.repaint().set_waker({});
    return ok;
}

// The worker thread (named "kestrune-acct") of this process, if one runs.
std::optional<std::string> account_thread() {
    // Linux keeps one directory per thread here, named by its thread id, with the thread's name in
    // "comm". The kernel cuts names at 15 characters; this one has 13.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "kestrune-acct") return task.path().filename().string();
    }
    return std::nullopt;
}

// True once the thread sits in flock(2), read from the kernel's record of
// the system call it waits in.
bool waits_in_flock(const std::string& tid) {
    std::ifstream syscall("/proc/self/task/" + tid + "/syscall");
    long number = -1;
    // The first field is the call number while the thread is blocked. A running thread shows the
    // word "running", which fails to parse and leaves 0, and a file that cannot be opened leaves
    // -1; neither equals SYS_flock.
    syscall >> number;
    return number == SYS_flock;
}

// Another running copy of the program, as far as the lock goes: a forked
// child that holds "account.lock" until the test lets it go.
class LockHolder {
public:
    // Returns only after the child has reported. The `ready` pipe carries one byte from the child,
    // 1 for locked and 0 for failed; the `go` pipe stays open for as long as the lock is to be
    // held.
    explicit LockHolder(const std::filesystem::path& lock) {
        int ready[2], go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only the parent's end may keep the pipe open, or the child
            // never sees it close.
            ::close(ready[0]);
            ::close(go[1]);
            // flock belongs to the open file description, so the child opens the file itself and
            // conflicts with the worker as another process would. The kernel drops the lock when
            // the child exits.
            const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(go[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char byte = 0;
        // A failed fork or a child that died early gives end of file instead of a byte, and counts
        // as not locked.
        locked_ = ::read(ready[0], &byte, 1) == 1 && byte == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    // Closing the pipe ends the child's read, and waitpid returns once the child is gone, so the
    // lock is free when this returns. Resetting pid_ makes the later call from the destructor do
    // nothing.
    void release() {
        if (pid_ <= 0) return;
        ::close(go_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool locked_ = false;
};

// Runs the real worker thread against the fake service. The destructor body stops the worker and
// waits for its end while the context and peer still exist, since members are destroyed only after
// that body.
struct RunningAccount {
    ui_toolkit::testing::Harness h;
    AccountPeer peer;
    std::optional<AccountService> service;

    void start() {
        start_account_service(h.ctx, "ssh", peer.options());
        // Kept as a handle of its own, so the worker's end can still be awaited after the services
        // are stopped. It stays empty in a test that never calls start.
        service = account_service(h.ctx);
    }
    ~RunningAccount() {
        stop_account_services();
        if (service) {
            EXPECT_TRUE(service->wait_for_worker_end(std::chrono::seconds(30)));
        }
        install_account_service(h.ctx, std::nullopt);
    }
};

TEST(AccountServiceCopies, TheWorkerWaitsForTheLockThenAdoptsEachChange) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    RunningAccount run;
    auto& peer = run.peer;
    peer.stored_account(1, account_peer_mina, "rt-one");
    peer.fake.control({{"refresh_tokens", AccountPeer::knows("rt-one")}});
    // Taken before the worker starts, so its first attempt at the lock is certain to find it held.
    LockHolder other(peer.folder / "account.lock");
    ASSERT_TRUE(other.locked());
    // The search goes by thread name, so a worker left from an earlier test would be mistaken for
    // this one.
    ASSERT_FALSE(account_thread()) << "another worker still runs";
    run.start();
    // The restore's refresh waits in the lock: nothing has been asked yet.
    std::optional<std::string> tid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Both parts are looked up afresh on each turn, because the thread may not exist or carry its
    // name yet.
    while (!(tid = account_thread()) || !waits_in_flock(*tid)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker never reached the lock";
        std::this_thread::yield();
    }
    EXPECT_TRUE(peer.fake.requests_to("/api/auth/oauth2/token").empty());
    EXPECT_FALSE(AccountService::snapshot(run.h.ctx).user);
    other.release();
    ASSERT_TRUE(wait_for_snapshot(run.h.ctx, [](const AccountSnapshot& s) { return s.user.has_value(); }));
    EXPECT_TRUE(AccountService::snapshot(run.h.ctx).persisted);

    // Another copy signs in as someone else (generation 2, its own entry).
    nlohmann::json jun;
    jun["rt-other"]["user"] = {{"id", "u-2"}, {"name", "Jun"}};
    // The new token is made known before the file changes, because the worker may notice
    // generation 2 at once and refresh with it.
    peer.fake.control({{"refresh_tokens", jun}});
    peer.stored_account(2, User{"u-2", "Jun"}, "rt-other");
    // Waits for the id, since a user, the earlier one, is already shown.
    ASSERT_TRUE(wait_for_snapshot(run.h.ctx, [](const AccountSnapshot& s) { return s.user && s.user->id == "u-2"; }));
    EXPECT_TRUE(AccountService::snapshot(run.h.ctx).persisted);

    // And signs out: the user and library go.
    run.service->update([](AccountShared& s) { s.theme_library = {LibraryItem{.pack_id = "p"}}; });
    peer.stored_account(3, std::nullopt, std::nullopt);
    ASSERT_TRUE(wait_for_snapshot(run.h.ctx, [](const AccountSnapshot& s) { return !s.user; }));
    const auto s = AccountService::snapshot(run.h.ctx);
    EXPECT_TRUE(s.theme_library.empty());
    EXPECT_FALSE(s.persisted);
    // A sign-out made by another copy is adopted as a normal change and not reported as a failure.
    EXPECT_FALSE(s.error);
}

TEST(AccountServiceCopies, AnUnreadableFileIsReportedOnceAndAFailedRestoreAsNetwork) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    RunningAccount run;
    auto& peer = run.peer;
    peer.stored_account(1, account_peer_mina, "rt-one");
    peer.fake.control({{"answers", {{"POST /api/auth/oauth2/token", {{"status", 503}, {"body", ""}}}}}});
    run.start();
    ASSERT_TRUE(wait_for_snapshot(run.h.ctx, [](const AccountSnapshot& s) { return s.error == "network"; }));
    EXPECT_FALSE(AccountService::snapshot(run.h.ctx).user);
    const auto serial = AccountService::snapshot(run.h.ctx).error_serial;
    // A lone brace is JSON cut short, so the file exists but cannot be parsed.
    test_support::write_file(peer.folder / "account.json", "{");
    ASSERT_TRUE(wait_for_snapshot(run.h.ctx, [](const AccountSnapshot& s) { return s.error == "storage"; }));
    // Two more ticks (a command runs between them): still one announcement.
    const auto requests = peer.fake.requests().size();
    run.service->send(C{C::ReloadLibraryTheme{}});
    ASSERT_TRUE(wait_for_snapshot(run.h.ctx, [](const AccountSnapshot& s) { return !s.busy && s.error == "storage"; }));
    // Counted from "network": one step for the change to "storage", and one more after the command
    // was sent. Finding the same broken file again on a tick adds none.
    EXPECT_EQ(AccountService::snapshot(run.h.ctx).error_serial, serial + 2);
    // With the file unreadable, neither the ticks nor the command ask the service for anything.
    EXPECT_EQ(peer.fake.requests().size(), requests);
}

TEST(AccountServiceStop, EndsEveryWorkerAndASecondStopDoesNothing) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    RunningAccount run;
    run.start();
    ASSERT_TRUE(run.service);
    stop_account_services();
    EXPECT_TRUE(run.service->wait_for_worker_end(std::chrono::seconds(30)));
    stop_account_services();
    // After a stop, send gives the same result as a worker that never started, so the caller is
    // not left waiting on busy.
    AccountService::send(run.h.ctx, C{C::RefreshThemeLibrary{}});
    const auto s = AccountService::snapshot(run.h.ctx);
    EXPECT_EQ(s.error, "worker");
    EXPECT_FALSE(s.busy);
}

TEST(AccountTokens, ASentinelTokenNeverShowsInFilesTextsOrOutput) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    // Both tokens, and the rotated one built from the first, share the word SENTINEL, so a single
    // search at the end finds each of them.
    const std::string refresh = "SENTINEL-REFRESH-7f3a";
    const std::string access = "SENTINEL-ACCESS-91c2";
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Texts are gathered here and searched after the block has closed, when the worker has ended
    // and the captured output is complete.
    std::vector<std::string> texts;
    {
        RunningAccount run;
        auto& peer = run.peer;
        nlohmann::json known = AccountPeer::knows(refresh, refresh + "-next");
        known[refresh]["access_token"] = access;
        // The failing revocation is the case of interest: sign-out then ends in
        // "revocation_pending", with work left over that could tempt code to write the token down.
        peer.fake.control({{"refresh_tokens", known}, {"revoke_status", 500}});
        peer.stored_account(1, account_peer_mina, refresh);
        run.start();
        ASSERT_TRUE(wait_for_snapshot(run.h.ctx, [](const AccountSnapshot& s) { return s.user.has_value(); }));
        run.service->send(C{C::SignOut{}});
        ASSERT_TRUE(
            wait_for_snapshot(run.h.ctx, [](const AccountSnapshot& s) { return !s.busy && s.error.has_value(); }));
        const auto s = AccountService::snapshot(run.h.ctx);
        EXPECT_EQ(s.error, "revocation_pending");
        texts.push_back(*s.error);
        // Every file the account keeps beside the colour-theme store.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(peer.folder))
            if (entry.is_regular_file()) texts.push_back(test_support::read_file(entry.path()));
        // The error text is the first entry, so two or more means that at least one file was
        // really read.
        EXPECT_GE(texts.size(), 2U);
        // The readers' error texts never quote the input.
        for (const std::string& bad :
             {R"({"schemaVersion":1,"generation":1,"user":{"id":")" + refresh + R"("}})", "{\"" + refresh,
              R"({"schemaVersion":1,"generation":")" + refresh + R"("})"}) {
            // The three inputs are a user without a name, JSON cut off inside a key, and a
            // generation given as text. Each has the token at the spot where parsing goes wrong or
            // close to it.
            auto read = parse_account_state(bad);
            ASSERT_FALSE(read);
            texts.push_back(read.error().message());
            const auto strict = parse_strict_json(bad);
            // The first and third inputs are well-formed JSON that may pass this reader; an empty
            // text then stands in for the error.
            texts.push_back(strict ? std::string() : strict.error());
        }
        // The revocation went out with the rotated token, not in any text.
        ASSERT_EQ(peer.fake.requests_to("/api/auth/oauth2/revoke").size(), 1U);
    }
    texts.push_back(::testing::internal::GetCapturedStderr());
    texts.push_back(::testing::internal::GetCapturedStdout());
    for (const auto& text : texts) {
        EXPECT_EQ(text.find("SENTINEL"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::account
