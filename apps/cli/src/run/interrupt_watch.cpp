#include "run/interrupt_watch.hpp"

#include <csignal>
#include <cstdio>

#include "posix/terminal_mode.hpp"

namespace vorlinth_cli {

InterruptWatch::InterruptWatch(asio::io_context& context, std::function<void()> on_stop)
    : signals_(context, SIGINT), on_stop_(std::move(on_stop)) {
    arm();
}

void InterruptWatch::arm() {
    signals_.async_wait([this](const asio::error_code& error, int) {
        if (error) return;
        if (stopping_) {
            std::fflush(stdout);
            posix::restore_terminal_and_exit(130);
        }
        stopping_ = true;
        arm();
        on_stop_();
    });
}

}  // namespace vorlinth_cli
