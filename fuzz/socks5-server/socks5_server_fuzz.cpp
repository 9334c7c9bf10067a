// Plays a SOCKS5 client sending arbitrary bytes to the dynamic forward's
// negotiation, over an in-memory channel that hands them out in small reads.
// Besides finding crashes it checks that an accepted request names a host
// and a port, and that the negotiation answers before it ends.
#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "vorlinth_ssh/channels/socks5_server.hpp"

using namespace vorlinth_ssh;

namespace {

class MemoryChannel final : public ByteChannel {
public:
    MemoryChannel(const std::uint8_t* data, std::size_t size, std::size_t chunk)
        : input_(reinterpret_cast<const char*>(data), size), chunk_(chunk) {}

    asio::awaitable<std::expected<std::size_t, IoError>> read_some(std::span<std::byte> buffer) override {
        const std::size_t n = std::min({buffer.size(), input_.size() - consumed_, chunk_});
        std::memcpy(buffer.data(), input_.data() + consumed_, n);
        consumed_ += n;
        co_return n;
    }
    asio::awaitable<std::expected<void, IoError>> write_all(std::span<const std::byte> bytes) override {
        written_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        co_return std::expected<void, IoError>{};
    }
    void shutdown_write() override {}
    void close() override {}

    const std::string& written() const { return written_; }

private:
    std::string input_;
    std::size_t consumed_ = 0;
    std::size_t chunk_;
    std::string written_;
};

// A named coroutine rather than a lambda: g++ 12 gives the parts of a
// coroutine lambda inside an extern "C" function one symbol name and cannot
// assemble them.
asio::awaitable<void> negotiate(MemoryChannel& channel, std::optional<std::expected<Socks5Target, SshError>>& result) {
    result = co_await socks5_negotiate(channel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets how many bytes one read hands out (1 to 16).
    MemoryChannel channel(data + 1, size - 1, (data[0] & 15) + 1);
    std::optional<std::expected<Socks5Target, SshError>> result;
    asio::io_context context;
    asio::co_spawn(context, negotiate(channel, result), asio::detached);
    context.run();
    if (!result) __builtin_trap();
    if (*result) {
        if ((*result)->host.empty() || (*result)->port == 0) __builtin_trap();
        if (channel.written() != std::string("\x05\x00", 2)) __builtin_trap();
    } else {
        (void)result->error().message();
        if (channel.written().empty()) __builtin_trap();
    }
    return 0;
}
