#include "vorlinth_sessions/input_pump.hpp"

#include <algorithm>
#include <span>

namespace vorlinth_sessions {

asio::awaitable<void> run_terminal_input_pump(std::unique_ptr<vorlinth_ssh::TerminalOutput> pipe_end,
                                              vorlinth_ssh::CancellationToken cancel, QueueReceiver<InputChunk> input) {
    while (true) {
        auto chunk = co_await input.receive(cancel);
        if (!chunk) co_return;
        // The token is not watched while a chunk goes out: a chunk is written
        // whole or the pump ends.
        std::span<const std::byte> rest(*chunk);
        while (!rest.empty()) {
            auto written = co_await pipe_end->write_some(rest);
            if (!written || *written == 0) co_return;
            rest = rest.subspan(std::min(*written, rest.size()));
        }
    }
}

}  // namespace vorlinth_sessions
