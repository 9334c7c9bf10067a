#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_elevation/helper_frame.hpp"

namespace vorlinth_elevation::testing {

// The test's end of a helper socket (playing the desktop or the helper),
// driven with plain blocking calls.
class FrameEnd {
public:
    explicit FrameEnd(int fd) : fd_(fd) {}

    void send(HelperFrameKind kind, std::span<const std::byte> payload) {
        const auto header = helper_frame_header(kind, static_cast<std::uint32_t>(payload.size()));
        write_all(header.data(), header.size());
        write_all(payload.data(), payload.size());
    }
    void send(HelperFrameKind kind, std::string_view text) { send(kind, text_bytes(text)); }
    void send_start(std::uint16_t columns, std::uint16_t rows, std::string_view json) {
        const auto size = terminal_size_payload(columns, rows);
        std::vector<std::byte> payload(size.begin(), size.end());
        const auto text = text_bytes(json);
        payload.insert(payload.end(), text.begin(), text.end());
        send(HelperFrameKind::Start, payload);
    }

    // The next frame; none at the end of the stream or after the time-out.
    std::optional<HelperFrame> receive(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::byte header[kHelperFrameHeaderBytes];
        if (!read_exact(header, sizeof header, timeout)) return std::nullopt;
        HelperFrame frame;
        frame.kind = std::to_integer<std::uint8_t>(header[0]);
        std::uint32_t length = 0;
        for (int i = 4; i >= 1; --i)
            length = (length << 8) | std::to_integer<std::uint32_t>(header[i]);
        frame.payload.resize(length);
        if (length > 0 && !read_exact(frame.payload.data(), length, timeout)) return std::nullopt;
        return frame;
    }

    // Output frames (each checked against the limit) until another kind.
    std::optional<HelperFrame> collect_output(std::string& output) {
        while (auto frame = receive()) {
            if (!frame->is(HelperFrameKind::Output)) return frame;
            EXPECT_GE(frame->payload.size(), 1u);
            EXPECT_LE(frame->payload.size(), kMaxOutputFramePayload);
            output.append(reinterpret_cast<const char*>(frame->payload.data()), frame->payload.size());
        }
        return std::nullopt;
    }

    void close() { fd_.reset(); }

private:
    void write_all(const void* data, std::size_t size) {
        auto* at = static_cast<const char*>(data);
        while (size > 0) {
            const auto n = ::write(fd_.get(), at, size);
            if (n <= 0) return;
            at += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    bool read_exact(void* data, std::size_t size, std::chrono::milliseconds timeout) {
        auto* at = static_cast<char*>(data);
        while (size > 0) {
            pollfd watch{fd_.get(), POLLIN, 0};
            if (::poll(&watch, 1, static_cast<int>(timeout.count())) <= 0) return false;
            const auto n = ::read(fd_.get(), at, size);
            if (n <= 0) return false;
            at += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    vorlinth_domain::UniqueFd fd_;
};

inline std::string text_of(const HelperFrame& frame) {
    return std::string(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
}

inline std::uint32_t exit_code_of(const HelperFrame& frame) {
    std::uint32_t code = 0;
    for (std::size_t i = std::min<std::size_t>(frame.payload.size(), 4); i > 0; --i)
        code = (code << 8) | std::to_integer<std::uint32_t>(frame.payload[i - 1]);
    return code;
}

}  // namespace vorlinth_elevation::testing
