/*
 * Loads icon packages on a detached thread and hands each result to the GUI thread through a
 * one-slot channel. A load starts when polling finds no state for the product, or when a caller
 * asks for a package; the worker reads it, stores the choice if one was requested, and sends the
 * outcome. Polling from later frames takes that outcome, folds it into the state kept in the
 * context's memory and activates the package. State is handled as a copy, so each change has to be
 * stored back.
 */
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "kestrune_ui_kit/icons/icon_package.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"

namespace kestrune_ui_kit {

// Shared by one sender and one receiver, and alive until both have let go. The mutex guards the
// result, the sender's flag and the repaint pointer, which the channel doesn't own.
class IconLoadChannel {
public:
    explicit IconLoadChannel(ui_toolkit::RepaintSignal* repaint) : repaint_(repaint) {}

    std::mutex mutex;
    std::optional<IconLoadResult> result{};
    bool sender_gone = false;

    // Called with `mutex` held.
    void wake() {
        if (repaint_ != nullptr) repaint_->request();
    }
    // Taking the mutex makes this wait for a wake() in progress. Once it returns, the worker finds
    // a null pointer and no longer touches the repaint signal.
    void disarm() {
        const std::lock_guard lock(mutex);
        repaint_ = nullptr;
    }

private:
    ui_toolkit::RepaintSignal* repaint_;
};

namespace {

// One key for the whole context, not one per product: the state itself records which product it
// belongs to.
const ui_toolkit::Id icon_package_state_id = ui_toolkit::Id::from("kestrune-icon-package-state");

// Linux keeps 15 bytes of a thread's name.
constexpr const char* icon_loader_thread_name = "kestrune-icons";

// Counts the loads of the whole process, across contexts. It is atomic because worker threads
// lower it while the GUI thread raises or reads it.
std::atomic<std::size_t>& icon_loader_threads() {
    static std::atomic<std::size_t> running{0};
    return running;
}

std::string icon_choice_entry(std::string_view product) {
    return std::string(product) + ".icons";
}

bool icon_store_busy(const Error& error) {
    const auto* store = std::get_if<Error::Preferences>(&error.error);
    return store && store->category == Error::Preferences::Category::WouldBlock;
}

// The store's lock fails at once when another writer holds it, as a load
// started a moment earlier does while it writes its own choice: this thread
// may wait a while for its turn, the GUI thread never waits for it.
std::expected<void, Error> write_icon_choice(const std::filesystem::path& store, std::string_view product,
                                             std::string_view id) {
    // The deadline is tested after an attempt, so at least one write is tried. Errors other than a
    // busy lock return at once, and a lock still busy after five seconds is returned as the error.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        auto written = color_theme_store::write_entry(store, icon_choice_entry(product), id);
        if (written || !icon_store_busy(written.error()) || std::chrono::steady_clock::now() > until) return written;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The text after the five characters of "file:" is the path: "file:/a/b.json" reads /a/b.json.
// Anything else is looked up as a built-in id.
std::expected<IconPackage, Error> load_icon_source(std::string_view source) {
    if (source.size() >= 5 && source.starts_with("file:")) return read_icon_package(std::filesystem::path(source.substr(5)));
    return builtin_icon_package(source);
}

// Without a request, the stored choice is loaded, or "lucide" when there is none, and nothing is
// written. With one, the choice is written only after the package has loaded, so a broken package
// doesn't replace the stored one. A failed write makes the whole load fail.
IconLoadResult icon_package_work(const std::string& product, const std::optional<std::string>& request) {
    const auto store = color_theme_store_path();
    if (!store) return std::unexpected(store.error().message());
    std::string source = "lucide";
    if (request) {
        source = *request;
    } else {
        const auto entries = color_theme_store::parse(*store);
        if (!entries) return std::unexpected(entries.error().message());
        if (const auto it = entries->find(icon_choice_entry(product)); it != entries->end() && it->second)
            source = *it->second;
    }
    auto package = load_icon_source(source);
    if (!package) return std::unexpected(package.error().message());
    if (request) {
        // The canonical id is stored, not the path as it was picked.
        if (auto written = write_icon_choice(*store, product, package->id); !written)
            return std::unexpected(written.error().message());
    }
    return std::make_shared<const IconPackage>(std::move(*package));
}

}  // namespace

IconLoadSender::IconLoadSender(std::shared_ptr<IconLoadChannel> channel) : channel_(std::move(channel)) {}

// Runs however the worker ends, so a load that sent nothing still shows up as Gone. A sender that
// was moved from has no channel and does nothing.
IconLoadSender::~IconLoadSender() {
    if (!channel_) return;
    const std::lock_guard lock(channel_->mutex);
    channel_->sender_gone = true;
    channel_->wake();
}

void IconLoadSender::send(IconLoadResult result) {
    if (!channel_) return;
    const std::lock_guard lock(channel_->mutex);
    // The first result stays until it is taken; a second one sent before that is dropped.
    if (!channel_->result) channel_->result = std::move(result);
    channel_->wake();
}

IconLoadReceiver::IconLoadReceiver(std::shared_ptr<IconLoadChannel> channel) : channel_(std::move(channel)) {}

IconLoadReceiver::~IconLoadReceiver() {
    // The window may go before the loader ends; it must not ask it for frames.
    channel_->disarm();
}

IconLoadReceiver::Poll IconLoadReceiver::try_take(IconLoadResult& out) {
    // Only tries the lock, so a frame never waits for the worker.
    const std::unique_lock lock(channel_->mutex, std::try_to_lock);
    if (!lock.owns_lock()) return Poll::Busy;
    // The result is looked at before the sender's flag, because the sender is usually gone by the
    // time a finished result is taken.
    if (channel_->result) {
        out = std::move(*channel_->result);
        channel_->result.reset();
        return Poll::Ready;
    }
    return channel_->sender_gone ? Poll::Gone : Poll::Empty;
}

IconLoadEnds make_icon_load_channel(ui_toolkit::RepaintSignal* repaint) {
    auto channel = std::make_shared<IconLoadChannel>(repaint);
    return {IconLoadSender(channel), std::make_shared<IconLoadReceiver>(channel)};
}

std::optional<IconPackageState> icon_package_state(ui_toolkit::Context& ctx) {
    if (const auto* state = ctx.memory().get<IconPackageState>(icon_package_state_id)) return *state;
    return std::nullopt;
}

void store_icon_package_state(ui_toolkit::Context& ctx, IconPackageState state) {
    ctx.memory().insert(icon_package_state_id, std::move(state));
}

void icon_package_worker(std::string product, std::optional<std::string> request, IconLoadSender sender) {
    sender.send(icon_package_work(product, request));
}

// The request is the package to load, and pending is the path text shown for a file load. Passing
// pending clears the outcome of the previous file load; without it, that outcome stays.
void start_icon_package_load(ui_toolkit::Context& ctx, std::string_view product, std::optional<std::string> request,
                             std::optional<std::string> pending) {
    IconPackageState state = icon_package_state(ctx).value_or(IconPackageState{});
    state.product = std::string(product);
    state.error.reset();
    if (pending) {
        state.failed.reset();
        state.applied.reset();
    }
    state.pending = std::move(pending);
    // An earlier load's receiver goes: its result is dropped when it comes.
    auto ends = make_icon_load_channel(&ctx.repaint());
    state.receiver = ends.receiver;
    // Raised before the thread exists, so a load that ends at once can't lower the count first. If
    // the thread can't be created, the handler below takes it back.
    icon_loader_threads().fetch_add(1);
    try {
        // The product is copied into a string because the view may not outlive this call, while
        // the detached thread can.
        std::thread thread([product = std::string(product), request = std::move(request),
                            sender = std::move(ends.sender)]() mutable {
            pthread_setname_np(pthread_self(), icon_loader_thread_name);
            icon_package_worker(std::move(product), std::move(request), std::move(sender));
            // The sender was moved into the worker call and is destroyed with it, so the channel
            // is already finished when the count drops.
            icon_loader_threads().fetch_sub(1);
        });
        thread.detach();
    } catch (const std::system_error& e) {
        icon_loader_threads().fetch_sub(1);
        (void)apply_icon_load_result(state, std::unexpected(std::string(e.what())));
    }
    store_icon_package_state(ctx, std::move(state));
}

std::size_t icon_package_loads_running() {
    return icon_loader_threads().load();
}

void poll_icon_worker(ui_toolkit::Context& ctx, std::string_view product) {
    auto state = icon_package_state(ctx);
    // This covers the first frame and a change of product. A failed load isn't repeated from here,
    // since its state stays stored under the same product.
    if (!state || state->product != product) {
        start_icon_package_load(ctx, product, std::nullopt, std::nullopt);
        return;
    }
    if (!state->receiver) return;
    IconLoadResult result = std::unexpected(std::string());
    switch (state->receiver->try_take(result)) {
        case IconLoadReceiver::Poll::Busy:
            // Both places where the sender holds the mutex request a repaint before releasing it,
            // so no timer is set here.
            return;
        case IconLoadReceiver::Poll::Empty:
            // Checks again after 50 ms even if no wake-up arrives.
            ctx.repaint().request_after(std::chrono::milliseconds(50));
            return;
        case IconLoadReceiver::Poll::Gone:
            result = std::unexpected(std::string("Icon worker stopped"));
            break;
        case IconLoadReceiver::Poll::Ready:
            break;
    }
    // A failed load gives a null package, so the active one stays in use.
    if (auto package = apply_icon_load_result(*state, std::move(result))) set_active_icon_package(ctx, package);
    store_icon_package_state(ctx, std::move(*state));
}

// Ends a load in the state and returns the package, or null on failure. A failure goes to `failed`
// with its path for a file load, and to `error` for other loads.
std::shared_ptr<const IconPackage> apply_icon_load_result(IconPackageState& state, IconLoadResult result) {
    state.receiver.reset();
    const std::optional<std::string> pending = std::exchange(state.pending, std::nullopt);
    if (!result) {
        if (!pending) {
            state.error = std::move(result.error());
        } else {
            state.applied.reset();
            state.failed = std::pair{*pending, std::move(result.error())};
        }
        return nullptr;
    }
    const std::shared_ptr<const IconPackage>& package = *result;
    state.error.reset();
    // User packages are listed by id, so loading a file again updates its name instead of adding a
    // second entry.
    if (package->id.size() >= 5 && package->id.starts_with("file:")) {
        auto same = std::find_if(state.user_packages.begin(), state.user_packages.end(),
                                 [&](const auto& entry) { return entry.first == package->id; });
        if (same != state.user_packages.end()) {
            same->second = package->name;
        } else {
            state.user_packages.emplace_back(package->id, package->name);
        }
    }
    if (pending) {
        state.failed.reset();
        state.applied = *pending;
        state.applied_name = package->name;
    }
    return package;
}

}  // namespace kestrune_ui_kit
