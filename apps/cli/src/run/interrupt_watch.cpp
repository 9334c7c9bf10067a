#include "run/interrupt_watch.hpp"

#include <csignal>
#include <cstdio>

#include "posix/terminal_mode.hpp"

namespace vorlinth_cli {

namespace {

// The status of a process that a signal ended, as the shell reports it.
constexpr int kSignalStatusBase = 128;

}  // namespace

InterruptWatch::InterruptWatch(asio::io_context& context, std::function<void()> on_stop)
    : InterruptWatch(context, std::move(on_stop), {SIGINT}) {}

InterruptWatch::InterruptWatch(asio::io_context& context, std::function<void()> on_stop,
                               std::initializer_list<int> signals)
    : signals_(context), on_stop_(std::move(on_stop)) {
    for (const int signal : signals)
        signals_.add(signal);
    arm();
}

void InterruptWatch::arm() {
    signals_.async_wait([this](const asio::error_code& error, int signal) {
        if (error) return;
        if (stopping_) {
            std::fflush(stdout);
            posix::restore_terminal_and_exit(kSignalStatusBase + signal);
        }
        stopping_ = true;
        arm();
        on_stop_();
    });
}

}  // namespace vorlinth_cli
