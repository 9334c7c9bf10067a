#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_sftp/protocol/wire.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_ssh/runtime.hpp"

namespace vorlinth_sftp::testing {

inline constexpr const char* sftp_server_program = "/usr/lib/openssh/sftp-server";

// The same bytes for the same seed.
std::string random_bytes(std::size_t size, unsigned seed);

// A byte stream that counts what the client wrote, so a test can tell that
// a refusal sent nothing.
class CountingStream final : public vorlinth_ssh::ByteChannel {
public:
    CountingStream(std::unique_ptr<vorlinth_ssh::ByteChannel> inner, std::shared_ptr<std::atomic<std::size_t>> writes)
        : inner_(std::move(inner)), writes_(std::move(writes)) {}
    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> b) override {
        return inner_->read_some(b);
    }
    asio::awaitable<std::expected<void, vorlinth_ssh::IoError>> write_all(std::span<const std::byte> b) override {
        ++*writes_;
        return inner_->write_all(b);
    }
    void shutdown_write() override { inner_->shutdown_write(); }
    void close() override { inner_->close(); }

private:
    std::unique_ptr<vorlinth_ssh::ByteChannel> inner_;
    std::shared_ptr<std::atomic<std::size_t>> writes_;
};

// One end of a socket pair as the client's stream; the other end is `peer`.
struct StreamPair {
    std::unique_ptr<vorlinth_ssh::ByteChannel> client;
    vorlinth_domain::UniqueFd peer;
};
StreamPair make_stream_pair(vorlinth_ssh::Runtime& runtime, std::shared_ptr<std::atomic<std::size_t>> writes);

// A test with a runtime and a way to wait for a coroutine on it.
class RuntimeTest : public ::testing::Test {
protected:
    template <class Awaitable>
    auto wait(Awaitable awaitable) {
        return asio::co_spawn(runtime_.io(), std::move(awaitable), asio::use_future).get();
    }

    vorlinth_ssh::Runtime runtime_;
    std::shared_ptr<std::atomic<std::size_t>> writes_ = std::make_shared<std::atomic<std::size_t>>(0);
};

// OpenSSH's sftp-server on a socket pair, rooted at a fresh folder `dir_`
// (its "-d" folder). Optionally under a descriptor limit that makes it
// announce a single open handle.
class SftpServerTest : public RuntimeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server on `root_`, or on `folder` when one is given;
    // `one_handle` runs it under prlimit --nofile=6.
    void start_server(bool one_handle = false, const std::string& folder = {});
    SftpRootSession open_session(protocol::ClientOptions options = {});
    // The canonical path of a file below the root folder.
    std::string remote(const std::string& relative) const;

    test_support::TempDir dir_{"vorlinth-sftp"};
    std::filesystem::path root_;
    pid_t server_ = -1;
    std::unique_ptr<vorlinth_ssh::ByteChannel> stream_;
    std::optional<SftpRootSession> session_;
};

// A scripted SFTP server on a socket pair: it answers INIT with VERSION and
// the given extensions, then hands every request to `answer`, which returns
// the frames to send back (none to stay silent).
struct FakeRequest {
    std::uint8_t type = 0;
    std::uint32_t id = 0;
    std::string body;  // after the id
};
class FakeSftpServer {
public:
    using Script = std::function<std::vector<std::string>(const FakeRequest&)>;

    FakeSftpServer(vorlinth_domain::UniqueFd fd, std::vector<std::pair<std::string, std::string>> extensions,
                   Script script);
    ~FakeSftpServer();

    std::vector<FakeRequest> requests() const;

    // Reply frames.
    static std::string status(std::uint32_t id, std::uint32_t code, std::string_view message = "");
    static std::string name(std::uint32_t id, const std::vector<std::pair<std::string, std::string>>& names_and_attrs);
    static std::string handle(std::uint32_t id, std::string_view handle);
    static std::string raw(std::uint8_t type, std::string_view body);

private:
    void run();

    vorlinth_domain::UniqueFd fd_;
    std::vector<std::pair<std::string, std::string>> extensions_;
    Script script_;
    mutable std::mutex mutex_;
    std::vector<FakeRequest> requests_;
    std::thread thread_;
};

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);
// "ok", or the name of the error's kind.
template <class T>
std::string kind_of_error(const std::expected<T, SftpError>& result) {
    return result ? "ok" : kind_name(result.error().kind);
}

}  // namespace vorlinth_sftp::testing
