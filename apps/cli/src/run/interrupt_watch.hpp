#pragma once

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <functional>
#include <initializer_list>

namespace vorlinth_cli {

// Ctrl+C as an event for the commands that stop in order (forwards,
// transfers): the first interrupt calls `on_stop` on the context's thread.
// A hung step must still be breakable, so a second interrupt while the stop
// is under way puts the console back and ends the process with status 130
// (128 and the signal's number for another of the watched signals).
class InterruptWatch {
public:
    InterruptWatch(asio::io_context& context, std::function<void()> on_stop);
    // The same for each of `signals` (SIGINT, SIGTERM, SIGHUP, ...).
    InterruptWatch(asio::io_context& context, std::function<void()> on_stop, std::initializer_list<int> signals);
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    void arm();

    asio::signal_set signals_;
    std::function<void()> on_stop_;
    bool stopping_ = false;
};

}  // namespace vorlinth_cli
