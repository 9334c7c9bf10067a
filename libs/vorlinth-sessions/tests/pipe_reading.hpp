#pragma once

#include <asio/awaitable.hpp>
#include <string>
#include <vector>

#include "vorlinth_sessions/byte_pipe.hpp"

namespace vorlinth_sessions::testing {

// Everything an end reads until the end of the stream (or a failed read),
// in small reads.
inline asio::awaitable<std::string> read_to_end(BytePipeEnd& end) {
    std::string text;
    std::vector<std::byte> buffer(5);
    while (true) {
        auto read = co_await end.read_some(buffer);
        if (!read || *read == 0) co_return text;
        text.append(reinterpret_cast<const char*>(buffer.data()), *read);
    }
}

}  // namespace vorlinth_sessions::testing
