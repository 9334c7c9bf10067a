#include "vorlinth_desktop/start/close_signals.hpp"

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <csignal>
#include <thread>

namespace vorlinth_desktop {

struct CloseSignals::Watch {
    explicit Watch(std::function<void()> wake_up) : wake(std::move(wake_up)) {}

    void arm() {
        signals.async_wait([this](const asio::error_code& error, int) {
            if (error) return;
            requested.store(true);
            wake();
            arm();
        });
    }

    std::function<void()> wake;
    std::atomic<bool> requested{false};
    asio::io_context context{1};
    // Asio's signal set turns the signal into a handler call on the
    // context's thread, away from the async-signal restrictions.
    asio::signal_set signals{context, SIGTERM, SIGINT};
    std::jthread thread{};
};

CloseSignals::CloseSignals(std::function<void()> wake) : watch_(std::make_unique<Watch>(std::move(wake))) {
    watch_->arm();
    watch_->thread = std::jthread([w = watch_.get()] { w->context.run(); });
}

CloseSignals::~CloseSignals() {
    asio::error_code ignored;
    watch_->signals.cancel(ignored);
    watch_->context.stop();
}

bool CloseSignals::requested() const {
    return watch_->requested.load();
}

}  // namespace vorlinth_desktop
