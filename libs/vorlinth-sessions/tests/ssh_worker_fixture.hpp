#pragma once

// What the SSH worker's tests share: a data file built in memory, a
// credential store in memory, and the screen's side of one worker.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/native_runtime.hpp"
#include "vorlinth_sessions/session_event.hpp"
#include "vorlinth_sessions/session_handle.hpp"
#include "vorlinth_sessions/ssh_worker.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_storage/vault_handle.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_sessions::testing {

// Entries by account; `fail_with` makes every read fail, and `unreachable`
// every operation, as with no session bus. Workers of several sessions read
// at once, so every call holds the lock; the test reads the fields once its
// workers have stopped.
class WorkerSecretStore final : public vorlinth_secrets::SecretStore {
public:
    std::map<std::string, std::string> entries;
    std::optional<std::string> fail_with;
    bool unreachable = false;
    std::vector<std::string> accounts_read;

    std::expected<void, vorlinth_secrets::SecretStoreError> write_secret(std::string_view account,
                                                                         std::string_view secret) override {
        const std::scoped_lock hold(lock_);
        if (unreachable) return std::unexpected(no_store());
        entries[std::string(account)] = std::string(secret);
        return {};
    }
    std::expected<std::optional<vorlinth_secrets::SecretBuffer>, vorlinth_secrets::SecretStoreError> read_secret(
        std::string_view account) override {
        const std::scoped_lock hold(lock_);
        accounts_read.emplace_back(account);
        if (unreachable) return std::unexpected(no_store());
        if (fail_with) return std::unexpected(vorlinth_secrets::SecretStoreError::keyring(*fail_with));
        auto found = entries.find(std::string(account));
        if (found == entries.end()) return std::optional<vorlinth_secrets::SecretBuffer>();
        return std::optional<vorlinth_secrets::SecretBuffer>(vorlinth_secrets::SecretBuffer(found->second));
    }
    std::expected<void, vorlinth_secrets::SecretStoreError> delete_secret(std::string_view account) override {
        const std::scoped_lock hold(lock_);
        if (unreachable) return std::unexpected(no_store());
        entries.erase(std::string(account));
        return {};
    }

private:
    static vorlinth_secrets::SecretStoreError no_store() {
        return vorlinth_secrets::SecretStoreError::unavailable("Cannot autolaunch D-Bus without X11 $DISPLAY");
    }

    std::mutex lock_;
};

// A data file with one personal vault, filled by the test and then saved.
class WorkerVault {
public:
    WorkerVault() {
        auto vault = vorlinth_domain::Vault::create("Personal");
        vault_id = vault->id;
        data.vaults.push_back(std::move(*vault));
    }

    vorlinth_domain::Host& add_host(std::string name, std::string address, std::uint16_t port, std::string user,
                                    vorlinth_domain::HostAuthentication authentication) {
        auto host = vorlinth_domain::Host::create(vault_id, std::move(name), std::move(address), port, std::move(user));
        EXPECT_TRUE(host);
        host->authentication = std::move(authentication);
        data.hosts.push_back(std::move(*host));
        return data.hosts.back();
    }

    // A private-key identity without key metadata (the key file decides
    // whether it is encrypted).
    vorlinth_domain::Identity& add_key_identity(std::string name, std::string path,
                                                std::optional<std::string> user = std::nullopt) {
        vorlinth_domain::Identity identity;
        identity.id = vorlinth_domain::Uuid::new_v4();
        identity.vault_id = vault_id;
        identity.name = std::move(name);
        identity.username = std::move(user);
        identity.kind.value = vorlinth_domain::IdentityKind::PrivateKey{std::move(path)};
        data.identities.push_back(std::move(identity));
        return data.identities.back();
    }

    static vorlinth_domain::HostAuthentication with_identity(const vorlinth_domain::Identity& identity) {
        return {vorlinth_domain::HostAuthentication::StoredIdentity{identity.id}};
    }

    std::shared_ptr<const vorlinth_vault_service::VaultService> save() {
        const auto path = dir / "vault.json";
        vorlinth_storage::VaultHandle handle(path);
        auto saved = vorlinth_storage::save_vault(handle, data);
        EXPECT_TRUE(saved) << (saved ? "" : saved.error().message());
        return std::make_shared<const vorlinth_vault_service::VaultService>(path);
    }

    test_support::TempDir dir;
    vorlinth_domain::AppData data;
    vorlinth_domain::Uuid vault_id;
};

// The GUI's wake-up: each repaint request wakes the waiting test.
struct WorkerGui final : GuiContext {
    void request_repaint() override {
        {
            std::lock_guard lock(mutex);
            ++requests;
        }
        repainted.notify_all();
    }

    std::mutex mutex;
    std::condition_variable repainted;
    std::uint64_t requests = 0;
};

inline constexpr const char* kWorkerEventNames[] = {
    "Connecting",    "HostKeyPrompt", "PasswordRequest", "ServerIdentification",
    "OsProbeOutput", "ForwardFailed", "Connected",       "Output",
    "PacedOutput",   "Closed",        "Failed",          "StoreUnreachable"};

inline std::string worker_event_name(const SessionEvent& event) {
    return kWorkerEventNames[event.index()];
}

// The screen's side of one SSH worker: its handle and the events it sent,
// taken one by one as the test waits for them.
class WorkerScreen {
public:
    WorkerScreen() {
        auto built = build_native_runtime(2);
        EXPECT_TRUE(built);
        runtime.emplace(std::move(*built));
    }
    ~WorkerScreen() {
        handle.reset();
        if (runtime) runtime->shutdown(std::chrono::seconds(5));
        // A network operation the worker started may still complete on the
        // network threads and post its result to the worker's executor: those
        // threads stop, and their pending work goes (the member order below),
        // before the worker's runtime does.
        ssh_runtime->stop();
    }

    void start(std::shared_ptr<const vorlinth_vault_service::VaultService> vault,
               std::shared_ptr<vorlinth_secrets::SecretStore> secrets, std::filesystem::path known_hosts,
               const vorlinth_domain::Uuid& host_id,
               std::optional<vorlinth_domain::Uuid> ask_password_again = std::nullopt) {
        auto [session, ends] = make_terminal_session();
        handle.emplace(std::move(session));
        auto [sender, receiver] = session_event_channel();
        events.emplace(std::move(receiver));
        SshWorkerInputs inputs{
            std::move(sender), std::move(vault), std::move(secrets), std::move(known_hosts), gui, ssh_runtime,
            std::move(ends),   host_id,          ask_password_again};
        ASSERT_TRUE(runtime->spawn(run_ssh_terminal_worker(std::move(inputs))));
    }

    // The next event, or none when nothing came within `limit`.
    std::optional<SessionEvent> next(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            std::uint64_t seen = 0;
            {
                std::lock_guard lock(gui->mutex);
                seen = gui->requests;
            }
            if (auto event = events->try_receive()) {
                names.push_back(worker_event_name(*event));
                if (auto* paced = std::get_if<session_events::PacedOutput>(&*event))
                    printed.append(reinterpret_cast<const char*>(paced->bytes.data()), paced->bytes.size());
                return std::move(*event);
            }
            std::unique_lock lock(gui->mutex);
            if (!gui->repainted.wait_until(lock, deadline, [&] { return gui->requests != seen; })) return std::nullopt;
        }
    }

    // Takes events until one of type `Event` (returned) or the end.
    template <class Event>
    std::optional<Event> next_of(std::chrono::seconds limit = std::chrono::seconds(30)) {
        while (auto event = next(limit)) {
            if (auto* wanted = std::get_if<Event>(&*event)) return std::move(*wanted);
            if (std::holds_alternative<session_events::Closed>(*event) ||
                std::holds_alternative<session_events::Failed>(*event)) {
                last = std::move(*event);
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // Takes events until the worker's last one.
    std::optional<SessionEvent> end(std::chrono::seconds limit = std::chrono::seconds(30)) {
        while (auto event = next(limit)) {
            if (std::holds_alternative<session_events::Closed>(*event) ||
                std::holds_alternative<session_events::Failed>(*event))
                return event;
        }
        return std::move(last);
    }

    void type(std::string_view text) {
        const auto bytes = std::as_bytes(std::span(text));
        ASSERT_TRUE(send_session_input(*handle, InputChunk(bytes.begin(), bytes.end())));
    }

    std::shared_ptr<WorkerGui> gui = std::make_shared<WorkerGui>();
    std::optional<NativeRuntime> runtime;
    std::shared_ptr<vorlinth_ssh::Runtime> ssh_runtime = std::make_shared<vorlinth_ssh::Runtime>();
    std::optional<TerminalSessionHandle> handle;
    std::optional<SessionEventReceiver> events;
    std::vector<std::string> names;
    std::string printed;
    std::optional<SessionEvent> last;
};

// The next connection of a listening socket, or -1 when none came in time.
inline int accept_within(int listener, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    pollfd waiting{listener, POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(limit.count())) != 1) return -1;
    return ::accept(listener, nullptr, nullptr);
}

inline std::string describe_end(const std::optional<SessionEvent>& event) {
    if (!event) return "no end";
    if (auto* failed = std::get_if<session_events::Failed>(&*event)) return "Failed: " + failed->failure.detail;
    if (auto* closed = std::get_if<session_events::Closed>(&*event))
        return "Closed(" + std::to_string(closed->exit_status) + ")";
    return worker_event_name(*event);
}

}  // namespace vorlinth_sessions::testing
