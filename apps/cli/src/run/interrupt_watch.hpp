#pragma once

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <functional>

namespace vorlinth_cli {

// Ctrl+C as an event for the commands that stop in order (forwards,
// transfers): the first interrupt calls `on_stop` on the context's thread.
// A hung step must still be breakable, so a second interrupt while the stop
// is under way puts the console back and ends the process with status 130.
class InterruptWatch {
public:
    InterruptWatch(asio::io_context& context, std::function<void()> on_stop);
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    void arm();

    asio::signal_set signals_;
    std::function<void()> on_stop_;
    bool stopping_ = false;
};

}  // namespace vorlinth_cli
