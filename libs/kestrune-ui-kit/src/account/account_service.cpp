/*
 * Runs the GUI's side of the account: commands go through a queue to a worker thread, and results
 * come back as snapshots of a state shared under a mutex. ensure_account_service makes the handle
 * and the worker together, registers the service for the shutdown, starts the thread and keeps the
 * handle in the context's memory. Commands that start, cancel or end a sign-in move an epoch
 * counter, by which the worker tells that older queued work is stale. At the end
 * stop_account_services posts the shutdowns, and join_account_workers can then wait for the
 * threads.
 */
#include "kestrune_ui_kit/account/account_service.hpp"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace kestrune_ui_kit::account {
namespace {

using ui_toolkit::Id;

Id account_service_entry_id() {
    return Id::from("kestrune-account-service");
}

Id applied_library_entry_id() {
    return Id::from("kestrune-library-applied");
}

// Every service of the process, so the shutdown can stop them all.
struct AccountRegistry {
    std::mutex mutex;
    // Weak, so the registry keeps no service alive; expired entries are swept when the next
    // service registers.
    std::vector<std::weak_ptr<AccountService::Inner>> services;
};

AccountRegistry& account_registry() {
    static AccountRegistry registry;
    return registry;
}

// These commands make earlier ones stale: the worker skips a queued message whose epoch is no
// longer current, and drops a pending sign-in begun under an older one.
bool moves_epoch(const AccountCommand& command) {
    return command.is<AccountCommand::SignIn>() || command.is<AccountCommand::CancelSignIn>() ||
           command.is<AccountCommand::SignOut>();
}

// Linux keeps at most 15 bytes of a thread's name.
constexpr const char* account_thread_name = "kestrune-acct";

// The workers' threads with the end each marks. The program never waits
// for them; a program that must see them gone (a test program between its
// tests) joins them. One still running as its process exits may end after
// the libraries' exit-time cleanup: OpenSSL's then no longer frees the
// per-thread error state a worker made, and a leak checker at exit finds it.
struct AccountThreads {
    std::mutex mutex;
    std::vector<std::pair<std::thread, std::shared_ptr<AccountWorkerEnd>>> started;
};

AccountThreads& account_threads() {
    // Never destroyed: a thread that still runs at the process's exit is
    // left to it, not joined by a destructor.
    static auto* threads = new AccountThreads;
    return *threads;
}

// Joins the threads whose worker has ended, so the list holds only the
// running ones. Call with the list's mutex held.
void join_ended_account_threads(AccountThreads& threads) {
    std::erase_if(threads.started, [](auto& entry) {
        // A zero wait only asks whether the end is marked. Marking it is the worker's last step,
        // so the join that follows is short.
        if (!entry.second->wait(std::chrono::milliseconds(0))) return false;
        entry.first.join();
        return true;
    });
}

// Returns false when the system refuses a thread. The body, with the worker it holds, is then
// destroyed before the return.
bool start_account_thread(std::function<void()> body, std::shared_ptr<AccountWorkerEnd> end) {
    auto& threads = account_threads();
    const std::lock_guard lock(threads.mutex);
    join_ended_account_threads(threads);
    try {
        std::thread thread([body = std::move(body)] {
            pthread_setname_np(pthread_self(), account_thread_name);
            body();
        });
        threads.started.emplace_back(std::move(thread), std::move(end));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

// The lock is held across the call, so once disarm returns no thread is still inside the target.
void AccountRepaint::request() {
    const std::lock_guard lock(mutex_);
    if (target_ != nullptr) target_->request();
}

void AccountRepaint::disarm() {
    const std::lock_guard lock(mutex_);
    target_ = nullptr;
}

void AccountWorkerEnd::mark() {
    {
        // Set under the lock, so a waiter cannot test the flag, miss the change and then sleep
        // through the notification.
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    ended_.notify_all();
}

// True once the end is marked, also when that happened before the call; false when the limit
// passes first.
bool AccountWorkerEnd::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, limit, [&] { return done_; });
}

std::string AccountServiceOptions::default_base_address() {
    return default_account_base_address();
}

AccountService::Inner::~Inner() {
    // The context that asked for repaints is going away with this handle.
    if (repaint) repaint->disarm();
}

// Builds both ends without starting a thread. The worker shares the lock, state, epoch, repaint
// and end mark, but does not own the Inner itself: when the last handle goes, the sender goes with
// it, the queue closes and the worker can finish.
AccountService::Made AccountService::make(ui_toolkit::RepaintSignal* repaint, std::string product,
                                          AccountServiceOptions options) {
    auto ends = CommandQueue::create();
    // Built in place: the handle's parts move only once, into it.
    std::shared_ptr<Inner> inner(new Inner{
        std::move(ends.sender),
        std::make_shared<SharedAccountState>(),
        std::make_shared<std::atomic<std::uint64_t>>(0),
        std::make_shared<std::mutex>(),
        std::make_shared<AccountRepaint>(repaint),
        std::make_shared<AccountWorkerEnd>(),
    });
    auto worker = std::make_unique<AccountWorker>();
    worker->send_lock = inner->send_lock;
    worker->shared = inner->shared;
    worker->epoch = inner->epoch;
    worker->repaint = inner->repaint;
    worker->worker_end = inner->worker_end;
    worker->product = std::move(product);
    worker->base_address = std::move(options.base_address);
    worker->ca_file = std::move(options.ca_file);
    worker->credentials =
        options.credentials
            ? std::move(options.credentials)
            : std::make_shared<vorlinth_secrets::OsSecretStore>(std::string(account_credential_service));
    worker->receiver.emplace(std::move(ends.receiver));
    return Made{AccountService(std::move(inner)), std::move(worker)};
}

// Without an installed service the command is dropped silently.
void AccountService::send(ui_toolkit::Context& ctx, AccountCommand command) {
    if (auto service = account_service(ctx)) service->send(std::move(command));
}

AccountSnapshot AccountService::snapshot(ui_toolkit::Context& ctx) {
    auto service = account_service(ctx);
    return service ? service->snapshot() : AccountSnapshot{};
}

// Changes the shared state at once, so the view does not wait for the worker to reach the command.
// The send lock spans the epoch, the state and the push: queued commands keep the order of their
// epochs, and the worker, which takes the same lock while it saves a sign-in, is not interrupted
// halfway.
void AccountService::send(AccountCommand command) const {
    auto& in = *inner_;
    const std::lock_guard posting(*in.send_lock);
    // Moved before the load below, so the command carries the new epoch. With the counter at 4, a
    // SignOut is queued with 5, and a command still queued with 4 is skipped.
    if (moves_epoch(command)) in.epoch->fetch_add(1);
    if (command.is<AccountCommand::SignIn>() || command.is<AccountCommand::SignOut>()) {
        const std::lock_guard lock(in.shared->mutex);
        in.shared->state.user.reset();
        in.shared->state.theme_library.clear();
        in.shared->state.settings_document.reset();
        in.shared->state.settings_error.reset();
    }
    // Only the view is cleared here. The pending sign-in belongs to the worker, whose poll notices
    // the moved epoch and drops it.
    if (command.is<AccountCommand::CancelSignIn>()) {
        const std::lock_guard lock(in.shared->mutex);
        in.shared->state.user_code.reset();
        in.shared->state.verification_url.reset();
        in.shared->state.busy = false;
    }
    if (!command.is<AccountCommand::CancelSignIn>() && !command.is<AccountCommand::Shutdown>()) {
        const std::lock_guard lock(in.shared->mutex);
        in.shared->state.busy = true;
    }
    const std::uint64_t epoch = in.epoch->load();
    // The push fails once the receiver is gone, because the worker ended or its thread never
    // started. Busy is taken back here, as no worker is left to clear it.
    if (!in.sender.push(QueuedCommand{std::move(command), epoch})) {
        const std::lock_guard lock(in.shared->mutex);
        in.shared->state.busy = false;
        in.shared->state.error = "worker";
    }
}

AccountSnapshot AccountService::snapshot() const {
    const std::lock_guard lock(inner_->shared->mutex);
    return inner_->shared->state;
}

// Applied after each change made through either update function, while the state's mutex is still
// held.
void apply_account_change_rules(AccountShared& state, const std::optional<std::string>& user_before,
                                const std::optional<std::string>& error_before) {
    const std::optional<std::string> user_after = state.user ? std::optional(state.user->id) : std::nullopt;
    // Settings belong to one user id. A sign-in, a sign-out or a switch of user drops them;
    // setting the same user again keeps them.
    if (user_after != user_before) {
        state.settings_document.reset();
        state.settings_error.reset();
    }
    // Counts an error that differs from the one before: "network" after "storage" adds one,
    // "network" after "network" does not. The worker clears the error as a command starts, so the
    // same failure in the next command counts again. At its maximum the serial stays put instead
    // of wrapping to 0.
    if (state.error && state.error != error_before && state.error_serial != UINT64_MAX) ++state.error_serial;
}

void AccountService::update(const std::function<void(AccountShared&)>& change) const {
    {
        const std::lock_guard lock(inner_->shared->mutex);
        auto& state = inner_->shared->state;
        const auto user_before = state.user ? std::optional(state.user->id) : std::nullopt;
        const auto error_before = state.error;
        // Runs with the mutex held, so the change must not call snapshot or update, which take the
        // same mutex.
        change(state);
        apply_account_change_rules(state, user_before, error_before);
    }
    // Asked for after the unlock, so a repaint that takes a snapshot does not run into the held
    // mutex.
    inner_->repaint->request();
}

bool AccountService::wait_for_worker_end(std::chrono::milliseconds limit) const {
    return inner_->worker_end->wait(limit);
}

void register_account_service(const AccountService& service) {
    auto& registry = account_registry();
    const std::lock_guard lock(registry.mutex);
    std::erase_if(registry.services, [](const auto& weak) { return weak.expired(); });
    registry.services.push_back(service.inner());
}

// Posts the shutdowns and returns without waiting. Moving the epoch first makes the worker skip
// commands queued earlier, so it reaches the Shutdown soon; that command is obeyed without an
// epoch check.
void stop_account_services() {
    auto& registry = account_registry();
    const std::lock_guard lock(registry.mutex);
    for (auto& weak : registry.services) {
        const auto inner = weak.lock();
        if (!inner) continue;
        const std::uint64_t epoch = inner->epoch->fetch_add(1) + 1;
        (void)inner->sender.push(QueuedCommand{AccountCommand{AccountCommand::Shutdown{}}, epoch});
    }
    registry.services.clear();
}

// Waits within one limit shared by all workers: given 500 ms and a first worker that takes 300,
// the second has 200 left. Returns true if none is still running, also when there were none.
// Threads started through options.start_thread are not in the list.
bool join_account_workers(std::chrono::milliseconds limit) {
    auto& threads = account_threads();
    decltype(AccountThreads::started) taken;
    {
        const std::lock_guard lock(threads.mutex);
        // Taken out of the list so that its mutex is free during the waits and a new worker can
        // still be started.
        taken.swap(threads.started);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    decltype(AccountThreads::started) running;
    for (auto& [thread, end] : taken) {
        // Held at zero once the deadline has passed: the remaining workers are still asked once,
        // and joined if they have ended.
        const auto left =
            std::max(std::chrono::steady_clock::duration::zero(), deadline - std::chrono::steady_clock::now());
        if (end->wait(std::chrono::duration_cast<std::chrono::milliseconds>(left))) {
            thread.join();
        } else {
            running.emplace_back(std::move(thread), std::move(end));
        }
    }
    const bool all = running.empty();
    const std::lock_guard lock(threads.mutex);
    // Put back for a later call. Destroying a std::thread that is still joinable would terminate
    // the program.
    for (auto& entry : running)
        threads.started.push_back(std::move(entry));
    return all;
}

std::optional<AccountService> account_service(ui_toolkit::Context& ctx) {
    const auto* stored = ctx.memory().get<AccountService>(account_service_entry_id());
    if (!stored) return std::nullopt;
    return *stored;
}

// An empty value removes the handle. If no copy of it is left, its end silences the repaints and
// closes the queue.
void install_account_service(ui_toolkit::Context& ctx, std::optional<AccountService> service) {
    if (service)
        ctx.memory().insert(account_service_entry_id(), std::move(*service));
    else
        ctx.memory().remove<AccountService>(account_service_entry_id());
}

// Returns an installed service as it is, without looking at the product or the options; otherwise
// makes and starts one.
AccountService ensure_account_service(ui_toolkit::Context& ctx, std::string_view product,
                                      const AccountServiceOptions& options) {
    if (auto existing = account_service(ctx)) return *existing;
    auto made = AccountService::make(&ctx.repaint(), std::string(product), options);
    register_account_service(made.service);
    // The body is passed as a std::function, which must be copyable, so the worker's sole
    // ownership becomes shared.
    std::shared_ptr<AccountWorker> worker(std::move(made.worker));
    auto body = [worker] { run_account_worker(*worker); };
    const bool started = options.start_thread ? options.start_thread(std::move(body))
                                              : start_account_thread(std::move(body), made.service.inner()->worker_end);
    // Leaves the body as the worker's owner, so the receiving end of the queue lives no longer
    // than the body does.
    worker.reset();
    if (!started) {
        // The worker record went with the body, and its receiving end with it.
        const std::lock_guard lock(made.service.inner()->shared->mutex);
        made.service.inner()->shared->state.error = "worker";
    }
    // Installed even if the thread did not start: the view can then show the error, and later
    // calls get this handle instead of trying again.
    install_account_service(ctx, made.service);
    return made.service;
}

void publish_applied_library_theme(ui_toolkit::Context& ctx, AppliedLibraryTheme applied) {
    ctx.memory().insert(applied_library_entry_id(), std::move(applied));
}

const AppliedLibraryTheme* applied_library_theme(ui_toolkit::Context& ctx) {
    return ctx.memory().get<AppliedLibraryTheme>(applied_library_entry_id());
}

void start_account_service(ui_toolkit::Context& ctx, std::string_view product) {
    start_account_service(ctx, product, AccountServiceOptions{});
}

// The first call starts the worker; later ones reuse it and publish the applied theme afresh.
void start_account_service(ui_toolkit::Context& ctx, std::string_view product, const AccountServiceOptions& options) {
    // The account views' Escape handling and the error toast run here once
    // the account views exist; the service itself comes first.
    if (capture_mode_enabled()) return;
    const auto service = ensure_account_service(ctx, product, options);
    AppliedLibraryTheme applied;
    {
        // One lock for the whole copy, so the colours, the record and the reset count belong to
        // the same moment.
        const std::lock_guard lock(service.inner()->shared->mutex);
        const auto& state = service.inner()->shared->state;
        // The library theme refresh keeps the record, the reset flag and
        // its count.
        applied.applied = state.applied_theme;
        if (state.applied_light) applied.light = kit_colors(*state.applied_light);
        if (state.applied_dark) applied.dark = kit_colors(*state.applied_dark);
        applied.pack = state.applied_record;
        applied.reset = state.applied_reset;
        applied.reset_count = state.applied_reset_count;
    }
    publish_applied_library_theme(ctx, std::move(applied));
}

}  // namespace kestrune_ui_kit::account
