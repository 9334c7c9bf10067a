#pragma once

// What the SFTP worker's tests share: sshd on loopback whose SFTP subsystem
// is OpenSSH's sftp-server started in a folder of the test's own (the
// session root), with each server's process id noted so that a test can
// hold one server still; and the browser's side of one worker.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ssh_worker_fixture.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/sftp_requests.hpp"
#include "vorlinth_sessions/sftp_worker.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_sessions::testing {

inline constexpr const char* kSftpServerProgram = "/usr/lib/openssh/sftp-server";

inline constexpr const char* kSftpEventNames[] = {
    "Connecting", "PasswordRequest",   "Closed",         "Connected",  "Listing",         "ListingFailed",
    "Preview",    "TransferSucceeded", "TransferFailed", "ActionDone", "MutationStarted", "MutationFinished",
    "Failed",     "HostKeyPrompt"};

// sshd serving SFTP from `root`; every sftp-server it starts appends its
// process id to `pid_file` first, in the order the sessions were opened.
class SftpSshd {
public:
    SftpSshd() : sshd_(options_for(root.path(), pids.path())) {}

    static bool available() {
        return test_support::SshdServer::available() && std::filesystem::exists(kSftpServerProgram);
    }

    test_support::SshdServer& sshd() { return sshd_; }
    std::filesystem::path root_path() const { return std::filesystem::canonical(root.path()); }

    // The process ids of the sftp-servers started so far.
    std::vector<int> server_pids() const {
        std::vector<int> found;
        std::ifstream in(pids.path() / "pids");
        int pid = 0;
        while (in >> pid)
            found.push_back(pid);
        return found;
    }

    test_support::TempDir root{"vorlinth-sftp-root"};
    test_support::TempDir pids{"vorlinth-sftp-pids"};

private:
    static test_support::SshdOptions options_for(const std::filesystem::path& root, const std::filesystem::path& pids) {
        const auto script = pids / "sftp-subsystem";
        std::ofstream(script) << "#!/bin/sh\necho $$ >> '" << (pids / "pids").string() << "'\nexec "
                              << kSftpServerProgram << " -d '" << root.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        test_support::SshdOptions options;
        options.replace = {"Subsystem"};
        options.extra_config = {"Subsystem sftp " + script.string()};
        return options;
    }

    test_support::SshdServer sshd_;
};

// Holds a process still while it lives.
class ProcessPause {
public:
    explicit ProcessPause(int pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
    ~ProcessPause() { resume(); }
    ProcessPause(const ProcessPause&) = delete;
    ProcessPause& operator=(const ProcessPause&) = delete;
    void resume() {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
        pid_ = -1;
    }

private:
    int pid_;
};

// The browser's side of one worker against SftpSshd.
class SftpBrowserRig {
public:
    explicit SftpBrowserRig(SftpSshd& server) : server_(server) {
        auto built = build_native_runtime(2);
        EXPECT_TRUE(built);
        runtime.emplace(std::move(*built));
        auto& identity = vault.add_key_identity("sshd key", server.sshd().user_key_path().string());
        host_id = vault
                      .add_host("files", "127.0.0.1", server.sshd().port(), server.sshd().user(),
                                WorkerVault::with_identity(identity))
                      .id;
        known_hosts = vault.dir / "known_hosts";
        test_support::write_file(known_hosts, vorlinth_ssh::known_hosts_lookup_name("127.0.0.1", server.sshd().port()) +
                                                  " " + server.sshd().host_public_key() + "\n");
    }
    ~SftpBrowserRig() {
        if (handle) handle->cancel.cancel();
        handle.reset();
        // The runtime drops suspended work at once: the worker closes its
        // sessions and connection first.
        if (worker_ended.valid()) worker_ended.wait_for(std::chrono::seconds(30));
        if (runtime) runtime->shutdown(std::chrono::seconds(5));
        ssh_runtime->stop();
    }

    void start(std::optional<vorlinth_domain::Uuid> host = std::nullopt) {
        auto [browser, ends] = make_sftp_session();
        handle.emplace(std::move(browser));
        auto [sender, receiver] = unbounded_queue<SftpEvent>();
        events.emplace(std::move(receiver));
        SftpWorkerInputs inputs{std::move(sender), vault.save(),          secrets, known_hosts, gui, ssh_runtime,
                                std::move(ends),   host.value_or(host_id)};
        std::promise<void> ended;
        worker_ended = ended.get_future();
        ASSERT_TRUE(runtime->spawn(run_then_tell(std::move(inputs), std::move(ended))));
    }

    static asio::awaitable<void> run_then_tell(SftpWorkerInputs inputs, std::promise<void> ended) {
        co_await run_sftp_worker(std::move(inputs));
        ended.set_value();
    }

    // Starts and waits for Connected and the first listing (of the root).
    void connect() {
        start();
        ASSERT_TRUE(next_of<sftp_events::Connected>()) << names_text();
        ASSERT_TRUE(next_of<sftp_events::Listing>()) << names_text();
    }

    // The next event, or none when none came within `limit`.
    std::optional<SftpEvent> next(std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::optional<SftpEvent> taken;
        wait_until([&] { return (taken = events->try_receive()).has_value(); }, limit);
        if (taken) names.push_back(kSftpEventNames[taken->index()]);
        return taken;
    }

    // Takes events until one of type `Event`.
    template <class Event>
    std::optional<Event> next_of(std::chrono::seconds limit = std::chrono::seconds(30)) {
        while (auto event = next(limit))
            if (auto* wanted = std::get_if<Event>(&*event)) return std::move(*wanted);
        return std::nullopt;
    }

    // Until `done` holds, checked after each repaint request; false when the
    // limit passed first.
    template <class Done>
    bool wait_until(Done done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            std::uint64_t seen = 0;
            {
                std::lock_guard lock(gui->mutex);
                seen = gui->requests;
            }
            if (done()) return true;
            std::unique_lock lock(gui->mutex);
            if (!gui->repainted.wait_until(lock, deadline, [&] { return gui->requests != seen; })) return done();
        }
    }

    std::string names_text() const {
        std::string text;
        for (const auto& name : names)
            text += name + " ";
        return text;
    }

    std::filesystem::path root() const { return server_.root_path(); }

    WorkerVault vault;
    std::shared_ptr<WorkerSecretStore> secrets = std::make_shared<WorkerSecretStore>();
    vorlinth_domain::Uuid host_id;
    std::filesystem::path known_hosts;
    std::shared_ptr<WorkerGui> gui = std::make_shared<WorkerGui>();
    std::optional<NativeRuntime> runtime;
    std::shared_ptr<vorlinth_ssh::Runtime> ssh_runtime = std::make_shared<vorlinth_ssh::Runtime>();
    std::optional<SftpSessionHandle> handle;
    std::optional<SftpEventReceiver> events;
    std::vector<std::string> names;
    std::future<void> worker_ended;

private:
    SftpSshd& server_;
};

}  // namespace vorlinth_sessions::testing
