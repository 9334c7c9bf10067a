#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/strand.hpp>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_sftp/protocol/client_error.hpp"
#include "vorlinth_sftp/protocol/file_attributes.hpp"
#include "vorlinth_sftp/protocol/replies.hpp"
#include "vorlinth_ssh/channels/byte_channel.hpp"

namespace vorlinth_sftp::protocol {

namespace detail {
class ClientCore;
}

// OPEN flags of SFTP version 3.
inline constexpr std::uint32_t OPEN_READ = 0x01;
inline constexpr std::uint32_t OPEN_WRITE = 0x02;
inline constexpr std::uint32_t OPEN_APPEND = 0x04;
inline constexpr std::uint32_t OPEN_CREATE = 0x08;
inline constexpr std::uint32_t OPEN_TRUNCATE = 0x10;
inline constexpr std::uint32_t OPEN_EXCLUSIVE = 0x20;

// The client's own bound on one READ or WRITE when the server announced no
// limits: what every SFTP server accepts.
inline constexpr std::uint32_t DEFAULT_MAX_TRANSFER = 32 * 1024;
// The bound on one READ or WRITE even when a server announces more: it keeps
// every reply within MAX_INCOMING_PACKET.
inline constexpr std::uint32_t MAX_TRANSFER = MAX_INCOMING_PACKET - 1024;

struct ClientOptions {
    // How long each request waits for its reply (tests shorten it).
    std::chrono::milliseconds request_timeout{std::chrono::seconds(10)};
};

// An open file or folder handle on the server. Dropping one that was not
// closed through SftpClient::close sends CLOSE for it without waiting for
// the answer, and frees its place among the open handles at once.
class RemoteHandle {
public:
    RemoteHandle() = default;
    RemoteHandle(std::shared_ptr<detail::ClientCore> core, std::string handle);
    ~RemoteHandle();
    RemoteHandle(RemoteHandle&& other) noexcept;
    RemoteHandle& operator=(RemoteHandle&& other) noexcept;
    RemoteHandle(const RemoteHandle&) = delete;
    RemoteHandle& operator=(const RemoteHandle&) = delete;

    bool is_open() const { return core_ != nullptr; }
    const std::string& bytes() const { return handle_; }
    // Gives up the handle without closing it (the caller closes it).
    std::string release();

private:
    void drop() noexcept;

    std::shared_ptr<detail::ClientCore> core_;
    std::string handle_;
};

// An SFTP version 3 client over one duplex byte stream. Requests carry ids
// matched to replies, so any number of tasks may share one client and keep
// many requests in flight; each request waits at most the request time-out.
// After the version exchange the client asks for the server's limits when it
// announced them, and refuses an OPEN without sending it while the server's
// maximum of open handles is in use. Once the stream fails, or the session
// was closed, every request fails.
class SftpClient {
public:
    using Error = SftpClientError;
    template <class T>
    using Result = asio::awaitable<std::expected<T, Error>>;

    // Sends INIT, reads VERSION and, when announced, the limits. A reply that
    // does not decode, or none within the request time-out, fails.
    static Result<std::shared_ptr<SftpClient>> start(std::unique_ptr<vorlinth_ssh::ByteChannel> stream,
                                                     ClientOptions options = {});

    explicit SftpClient(std::shared_ptr<detail::ClientCore> core);
    // Ends the stream; requests still waiting fail.
    ~SftpClient();
    SftpClient(const SftpClient&) = delete;
    SftpClient& operator=(const SftpClient&) = delete;

    // The strand the client's work runs on. A task that runs there as well
    // sends its requests and hears their answers without a hand-off between
    // threads.
    asio::any_io_executor executor() const;
    const ServerExtensions& extensions() const;
    const std::optional<ServerLimits>& limits() const;
    std::size_t open_handles() const;
    // The most one READ asks for, and one WRITE may carry.
    std::uint32_t max_read_length() const;
    std::uint32_t max_write_length() const;
    // The strand the client's requests and replies run on. Work that keeps
    // many requests in flight runs there too, so no reply changes threads.
    const asio::strand<asio::any_io_executor>& strand() const;
    // How long each request waits for its reply.
    std::chrono::milliseconds request_timeout() const;
    // Gives back the data of a READ once it is used, so that a later READ
    // reuses its memory; spare_buffer hands out such memory (sent WRITEs give
    // theirs back too), empty, or a new empty string. From any thread.
    void recycle(std::string data);
    std::string spare_buffer();

    Result<std::string> realpath(std::string path);
    Result<FileAttributes> stat(std::string path);
    Result<FileAttributes> lstat(std::string path);
    Result<FileAttributes> fstat(const RemoteHandle& file);
    Result<void> setstat(std::string path, FileAttributes attributes);
    Result<void> fsetstat(const RemoteHandle& file, FileAttributes attributes);
    Result<RemoteHandle> open(std::string path, std::uint32_t flags, FileAttributes attributes = {});
    Result<RemoteHandle> open_dir(std::string path);
    // One READ of at most max_read_length() bytes; none at the end of file.
    // A DATA reply longer than the READ asked for fails it.
    Result<std::optional<std::string>> read(const RemoteHandle& file, std::uint64_t offset, std::uint32_t length) {
        return read_from(file.bytes(), offset, length);
    }
    // The same by the handle's bytes, for a READ that may outlive the
    // caller's view of the handle.
    Result<std::optional<std::string>> read_from(std::string handle, std::uint64_t offset, std::uint32_t length);
    // One WRITE; more than max_write_length() bytes is refused unsent.
    Result<void> write(const RemoteHandle& file, std::uint64_t offset, std::string data) {
        return write_to(file.bytes(), offset, std::move(data));
    }
    // The same by the handle's bytes, for a WRITE that may outlive the
    // caller's view of the handle (WriteWindow).
    Result<void> write_to(std::string handle, std::uint64_t offset, std::string data);
    // The spare bytes a WRITE of `handle` takes in front of its data.
    static std::size_t write_room(std::string_view handle);
    // One WRITE of what follows the first write_room(handle) bytes of
    // `framed`, sent where it lies: the data is not copied.
    Result<void> write_framed(std::string handle, std::uint64_t offset, std::string framed);
    // READ and WRITE for copy loops that keep many in flight and run on
    // strand() themselves: the outcome reaches `done` on the strand, straight
    // from the reply, without a task per request; never before the call
    // returns. Only from the strand.
    using ReadDone = std::move_only_function<void(std::expected<std::optional<std::string>, Error>)>;
    using WriteDone = std::move_only_function<void(std::expected<void, Error>)>;
    void start_read(std::string_view handle, std::uint64_t offset, std::uint32_t length, ReadDone done);
    void start_write_framed(std::string_view handle, std::uint64_t offset, std::string framed, WriteDone done);
    // Any request, its reply (undecoded) reaching `done` on the strand
    // straight from the reader, never before the call returns: for work on
    // strand() that sends several requests at once and judges the replies
    // together. `payload` follows the request id (requests.hpp builds it).
    // An OPEN counts against the server's open handles, and is refused
    // unsent while they are all in use; a CLOSE frees its place. Only from
    // the strand.
    using ReplyDone = std::move_only_function<void(std::expected<Packet, Error>)>;
    void start_request(PacketType type, std::string payload, ReplyDone done);
    // The handle an OPEN sent so brought, owned like one open() returns.
    RemoteHandle adopt_handle(std::string handle);
    // One READDIR; none at the end of the folder.
    Result<std::optional<std::vector<NameEntry>>> read_dir_chunk(const RemoteHandle& folder);
    // CLOSE awaited; the handle is gone whatever the answer.
    Result<void> close(RemoteHandle handle);
    Result<void> mkdir(std::string path, FileAttributes attributes = {});
    Result<void> rmdir(std::string path);
    Result<void> remove(std::string path);
    // Plain RENAME, which OpenSSH never lets replace an existing entry.
    Result<void> rename(std::string from, std::string to);
    Result<std::string> readlink(std::string path);
    // Creates `link` pointing at `target`.
    Result<void> symlink(std::string target, std::string link);
    // The OpenSSH extensions; each fails unsent when it was not announced.
    Result<void> posix_rename(std::string from, std::string to);
    Result<void> hardlink(std::string existing, std::string link);
    Result<void> fsync(const RemoteHandle& file);
    Result<FileSystemStats> statvfs(std::string path);

    // Ends the request stream; later requests fail.
    Result<void> close_session();

private:
    std::expected<std::string, Error> frame_write(std::string_view handle, std::uint64_t offset,
                                                  std::string framed) const;

    std::shared_ptr<detail::ClientCore> core_;
};

}  // namespace vorlinth_sftp::protocol
