#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/account/command_queue.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "ui_toolkit/context.hpp"

namespace vorlinth_secrets {
class SecretStore;
}  // namespace vorlinth_secrets

namespace kestrune_ui_kit::account {

struct AccountWorker;

// How a service reaches the maker's account service and keeps its token.
struct AccountServiceOptions {
    // Scheme and host of the account service, no trailing "/".
    std::string base_address{default_base_address()};
    // The certificate authorities to trust instead of the system's.
    std::optional<std::filesystem::path> ca_file{};
    // Where refresh tokens live; none: the operating system's credential
    // store under the service name "MIRQOS.KESTRUNE.Account".
    std::shared_ptr<vorlinth_secrets::SecretStore> credentials{};
    // Starts the worker's thread with its body; false when it could not.
    // None: a thread of its own, which the program never waits for and
    // join_account_workers joins.
    std::function<bool(std::function<void()> body)> start_thread{};

    static std::string default_base_address();
};

// The state behind its mutex, shared by the worker and the screens.
struct SharedAccountState {
    std::mutex mutex;
    AccountShared state;
};

// A repaint request that outlives the GUI context safely: the service
// disarms it when the context drops the service.
class AccountRepaint {
public:
    explicit AccountRepaint(ui_toolkit::RepaintSignal* target) : target_(target) {}
    void request();
    void disarm();

private:
    std::mutex mutex_;
    ui_toolkit::RepaintSignal* target_;
};

// Set once by the worker as it ends.
class AccountWorkerEnd {
public:
    void mark();
    bool wait(std::chrono::milliseconds limit);

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};

// The account service handle: shared by reference count between the GUI
// context entry, the process registry's weak reference and callers that
// looked it up for one call.
class AccountService {
public:
    struct Inner {
        CommandQueue::Sender sender;
        std::shared_ptr<SharedAccountState> shared;
        std::shared_ptr<std::atomic<std::uint64_t>> epoch;
        std::shared_ptr<std::mutex> send_lock;
        std::shared_ptr<AccountRepaint> repaint;
        std::shared_ptr<AccountWorkerEnd> worker_end;
        ~Inner();
    };

    // A service with its worker record, the worker not started: the record
    // holds the receiving end, the GUI repaint and clones of the handles.
    struct Made;
    static Made make(ui_toolkit::RepaintSignal* repaint, std::string product, AccountServiceOptions options);

    // Posts a command to the context's service; never waits for the worker.
    static void send(ui_toolkit::Context& ctx, AccountCommand command);
    // A copy of the context's service state; the empty state without one.
    static AccountSnapshot snapshot(ui_toolkit::Context& ctx);

    void send(AccountCommand command) const;
    AccountSnapshot snapshot() const;
    // One change of the shared state as the worker makes it (the user-change
    // and error_serial rules applied, a repaint asked for).
    void update(const std::function<void(AccountShared&)>& change) const;
    std::uint64_t epoch() const { return inner_->epoch->load(); }
    // Waits until the worker has ended (tests; the program never joins it).
    bool wait_for_worker_end(std::chrono::milliseconds limit) const;

    const std::shared_ptr<Inner>& inner() const { return inner_; }

private:
    explicit AccountService(std::shared_ptr<Inner> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<Inner> inner_;
};

// The per-frame step: publishes the applied library theme and, outside
// capture mode, creates the service on first use.
void start_account_service(ui_toolkit::Context& ctx, std::string_view product);
// As start_account_service, with the account service's address and stores.
void start_account_service(ui_toolkit::Context& ctx, std::string_view product, const AccountServiceOptions& options);
// The context's service, created and started on first use.
AccountService ensure_account_service(ui_toolkit::Context& ctx, std::string_view product,
                                      const AccountServiceOptions& options = {});
// The context's service, none when none was created (capture mode).
std::optional<AccountService> account_service(ui_toolkit::Context& ctx);
// Keeps a handle in the context (none removes it); made services join the
// process registry through ensure_account_service or register_account_service.
void install_account_service(ui_toolkit::Context& ctx, std::optional<AccountService> service);
void register_account_service(const AccountService& service);
// Tells every service of the process to end; the threads are not waited for.
void stop_account_services();
// Waits up to `limit` for the worker of every service that ensure_account_service
// started on a thread of its own to end, and joins those threads; false when
// one still runs then (it is waited for again by the next call). For a
// program that must not exit with a worker still ending, as a test program
// between its tests; after stop_account_services.
bool join_account_workers(std::chrono::milliseconds limit);
void publish_applied_library_theme(ui_toolkit::Context& ctx, AppliedLibraryTheme applied);
// The value the per-frame step published last, none before the first.
const AppliedLibraryTheme* applied_library_theme(ui_toolkit::Context& ctx);

// The change rules every update step of the worker applies, given the user
// id and error before the change.
void apply_account_change_rules(AccountShared& state, const std::optional<std::string>& user_before,
                                const std::optional<std::string>& error_before);

}  // namespace kestrune_ui_kit::account
