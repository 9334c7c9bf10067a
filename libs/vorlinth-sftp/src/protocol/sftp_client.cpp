/*
 * Turns typed SFTP calls into request packets and hands them to a shared ClientCore, which sends
 * them and brings back the matching reply. Calls come in two styles: awaitable ones, which mostly
 * go through ask() and a decode function, and start_ ones, which submit a request and report
 * through a callback. A client has to come from start(), which runs the handshake before the
 * extensions and limits read here are consulted. RemoteHandle owns the bytes of one open server
 * handle together with a reference to the core, so a handle that is dropped unclosed is still
 * passed back to it.
 */
#include "vorlinth_sftp/protocol/sftp_client.hpp"

#include <fmt/format.h>

#include <asio/co_spawn.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "client_core.hpp"
#include "client_registry.hpp"
#include "vorlinth_sftp/protocol/requests.hpp"

namespace vorlinth_sftp::protocol {

using detail::ClientCore;
using detail::HandleEffect;

namespace {

SftpClientError not_announced(std::string_view extension) {
    return SftpClientError::other(fmt::format("the server did not announce {}", extension));
}

// One request whose reply `decode` turns into the result.
template <class T>
asio::awaitable<std::expected<T, SftpClientError>> ask(std::shared_ptr<ClientCore> core, PacketType type,
                                                       std::string payload,
                                                       std::expected<T, SftpClientError> (*decode)(const Packet&),
                                                       HandleEffect effect = HandleEffect::None) {
    // The parameters are owned by the coroutine frame, so the core and the payload stay valid
    // across the wait whatever the caller does meanwhile. Nothing is sent until the returned
    // awaitable is awaited.
    auto reply = co_await core->request(type, std::move(payload), effect);
    if (!reply) co_return std::unexpected(reply.error());
    co_return decode(*reply);
}

// The same for a submitted request: `done` takes the decoded reply, or the
// failure.
template <class Done, class Decode>
ClientCore::ReplyCallback decoded(Done done, Decode decode) {
    // Mutable, because `done` is moved into the lambda and may change when called. The packet is
    // passed on as an rvalue so that a decoder such as decode_read can take the data out of it
    // instead of copying.
    return [done = std::move(done), decode](ClientCore::Reply reply) mutable {
        if (!reply)
            done(std::unexpected(reply.error()));
        else
            done(decode(std::move(*reply)));
    };
}

// An OPEN or OPENDIR, counted against the server's maximum of open handles.
asio::awaitable<std::expected<RemoteHandle, SftpClientError>> open_handle(std::shared_ptr<ClientCore> core,
                                                                          PacketType type, std::string payload) {
    // `core` is copied into ask() and not moved, because the RemoteHandle below still needs it.
    auto handle = co_await ask(core, type, std::move(payload), decode_handle, HandleEffect::Opens);
    if (!handle) co_return std::unexpected(handle.error());
    co_return RemoteHandle(std::move(core), std::move(*handle));
}

// The most a WRITE packet holds besides its data: type, id, a handle of at
// most 256 bytes with its length, the offset and the data's length.
constexpr std::uint64_t WRITE_OVERHEAD = 1 + 4 + 4 + 256 + 8 + 4;

// An announced 0 means no stated bound and selects the default. Larger values are capped at
// MAX_TRANSFER while still 64 bits wide, so the narrowing cast cannot cut off high bits.
std::uint32_t transfer_bound(std::uint64_t announced) {
    if (announced == 0) return DEFAULT_MAX_TRANSFER;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(announced, MAX_TRANSFER));
}

}  // namespace

// Takes ownership of the handle bytes. A null core_ marks an object that owns nothing, and drop()
// relies on that.
RemoteHandle::RemoteHandle(std::shared_ptr<ClientCore> core, std::string handle)
    : core_(std::move(core)), handle_(std::move(handle)) {}

RemoteHandle::~RemoteHandle() {
    drop();
}

RemoteHandle::RemoteHandle(RemoteHandle&& other) noexcept
    : core_(std::move(other.core_)), handle_(std::move(other.handle_)) {
    other.core_.reset();
}

// The handle held so far is dropped before the new one is taken. Without the self check, assigning
// an object to itself would give its own handle away and leave it empty.
RemoteHandle& RemoteHandle::operator=(RemoteHandle&& other) noexcept {
    if (this != &other) {
        drop();
        core_ = std::move(other.core_);
        handle_ = std::move(other.handle_);
        other.core_.reset();
    }
    return *this;
}

// Gives the bytes up without dropping them: with core_ gone the destructor does nothing, so
// whoever receives the bytes is responsible for closing the handle.
std::string RemoteHandle::release() {
    core_.reset();
    return std::move(handle_);
}

// Does nothing on a moved-from or released object. Resetting core_ afterwards makes a second call
// harmless, which matters because both the assignment and the destructor come here.
void RemoteHandle::drop() noexcept {
    if (!core_) return;
    core_->drop_handle(std::move(handle_));
    core_.reset();
}

// Runs on the caller's executor, which also becomes the base of the core, but the handshake itself
// is spawned on the core's strand. The result is the client, or the handshake's error.
SftpClient::Result<std::shared_ptr<SftpClient>> SftpClient::start(std::unique_ptr<vorlinth_ssh::ByteChannel> stream,
                                                                  ClientOptions options) {
    auto executor = co_await asio::this_coro::executor;
    auto core = std::make_shared<ClientCore>(std::move(stream), options, executor);
    // use_service creates the registry on first use and returns the same one afterwards, so cores
    // on one execution context share a registry. The core is added before the handshake begins.
    asio::use_service<detail::ClientRegistry>(asio::query(executor, asio::execution::context)).add(core);
    auto started = co_await asio::co_spawn(core->strand(), ClientCore::handshake(core), asio::use_awaitable);
    // The client closes the stream when it goes, also after a failed start.
    auto client = std::make_shared<SftpClient>(core);
    if (!started) co_return std::unexpected(started.error());
    co_return client;
}

SftpClient::SftpClient(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}

asio::any_io_executor SftpClient::executor() const {
    return core_->strand();
}

// Shuts the core down even if RemoteHandles or pending requests still hold references to it; those
// keep the object alive, not the session.
SftpClient::~SftpClient() {
    core_->shut_down();
}

// The reference points into the core, so it must not be kept longer than the client.
const ServerExtensions& SftpClient::extensions() const {
    return core_->extensions;
}
const std::optional<ServerLimits>& SftpClient::limits() const {
    return core_->limits;
}
// Read through an atomic load, so the caller need not be on the strand.
std::size_t SftpClient::open_handles() const {
    return core_->open_handle_count.load();
}

const asio::strand<asio::any_io_executor>& SftpClient::strand() const {
    return core_->strand();
}

std::chrono::milliseconds SftpClient::request_timeout() const {
    return core_->request_timeout();
}

void SftpClient::recycle(std::string data) {
    core_->recycle(std::move(data));
}

std::string SftpClient::spare_buffer() {
    return core_->spare_buffer();
}

// Missing limits are passed on as 0, so they give the same default as a server that announces no
// read bound.
std::uint32_t SftpClient::max_read_length() const {
    return transfer_bound(core_->limits ? core_->limits->max_read_length : 0);
}

// Takes the smaller of the server's write bound and what fits in its largest packet.
// WRITE_OVERHEAD is 277, so with a packet limit of 1000 and a write bound of 32768 the result is
// 1000 - 277 = 723.
std::uint32_t SftpClient::max_write_length() const {
    if (!core_->limits) return DEFAULT_MAX_TRANSFER;
    const std::uint32_t bound = transfer_bound(core_->limits->max_write_length);
    // A WRITE carries its handle and offset besides the data.
    const std::uint64_t packet = core_->limits->max_packet_length;
    // A packet limit of 0 means none was stated. The sum is formed in 64 bits so it cannot wrap.
    if (packet == 0 || packet >= std::uint64_t(bound) + WRITE_OVERHEAD) return bound;
    // A packet limit of 277 or less would leave no room or wrap below zero; 1 keeps the result
    // above zero, so a caller splitting data by it still advances.
    return packet > WRITE_OVERHEAD ? static_cast<std::uint32_t>(packet - WRITE_OVERHEAD) : 1;
}

// Not a coroutine itself: the payload is built during the call and the awaitable owns it. The
// other methods that return ask() or open_handle() directly work the same way.
SftpClient::Result<std::string> SftpClient::realpath(std::string path) {
    return ask(core_, PacketType::Realpath, path_request(path), decode_single_name);
}

SftpClient::Result<FileAttributes> SftpClient::stat(std::string path) {
    return ask(core_, PacketType::Stat, path_request(path), decode_attrs);
}

SftpClient::Result<FileAttributes> SftpClient::lstat(std::string path) {
    return ask(core_, PacketType::Lstat, path_request(path), decode_attrs);
}

// A handle travels as a length-prefixed string just like a path, hence path_request. The bytes are
// read during the call, so `file` need not outlive it.
SftpClient::Result<FileAttributes> SftpClient::fstat(const RemoteHandle& file) {
    return ask(core_, PacketType::Fstat, path_request(file.bytes()), decode_attrs);
}

SftpClient::Result<void> SftpClient::setstat(std::string path, FileAttributes attributes) {
    return ask(core_, PacketType::Setstat, attributes_request(path, attributes), decode_status_ok);
}

SftpClient::Result<void> SftpClient::fsetstat(const RemoteHandle& file, FileAttributes attributes) {
    return ask(core_, PacketType::Fsetstat, attributes_request(file.bytes(), attributes), decode_status_ok);
}

// The returned RemoteHandle owns the server's handle. Pass it to close() to learn the server's
// answer; letting it go out of scope reports nothing.
SftpClient::Result<RemoteHandle> SftpClient::open(std::string path, std::uint32_t flags, FileAttributes attributes) {
    return open_handle(core_, PacketType::Open, open_request(path, flags, attributes));
}

SftpClient::Result<RemoteHandle> SftpClient::open_dir(std::string path) {
    return open_handle(core_, PacketType::Opendir, path_request(path));
}

namespace {}  // namespace

// May ask for fewer bytes than `length`, so a caller has to continue from what it received. It
// does not use ask() because decode_read needs the packet as an rvalue and the number of bytes
// asked for.
SftpClient::Result<std::optional<std::string>> SftpClient::read_from(std::string handle, std::uint64_t offset,
                                                                     std::uint32_t length) {
    const std::uint32_t asked = std::min(length, max_read_length());
    auto reply = co_await core_->request(PacketType::Read, read_request(handle, offset, asked));
    if (!reply) co_return std::unexpected(reply.error());
    co_return decode_read(std::move(*reply), asked);
}

// Wraps handle bytes obtained through start_request, where the caller decodes the reply itself. No
// other RemoteHandle may own the same bytes, or the handle would be dropped twice.
RemoteHandle SftpClient::adopt_handle(std::string handle) {
    return RemoteHandle(core_, std::move(handle));
}

// The effect is derived from the packet type so that opens and closes sent this way enter the open
// handle count just as those of open_handle() and close() do.
void SftpClient::start_request(PacketType type, std::string payload, ReplyDone done) {
    auto effect = HandleEffect::None;
    if (type == PacketType::Open || type == PacketType::Opendir) effect = HandleEffect::Opens;
    if (type == PacketType::Close) effect = HandleEffect::Closes;
    core_->submit(type, std::move(payload), false, std::move(done), effect);
}

// The callback form of read_from, with the same cap. `asked` is captured by value because the
// reply is decoded after this call has returned.
void SftpClient::start_read(std::string_view handle, std::uint64_t offset, std::uint32_t length, ReadDone done) {
    const std::uint32_t asked = std::min(length, max_read_length());
    core_->submit(PacketType::Read, read_request(handle, offset, asked), false,
                  decoded(std::move(done), [asked](Packet&& packet) { return decode_read(std::move(packet), asked); }));
}

// The bytes to leave free before the data in a framed WRITE: the frame's head, then the handle
// with its length, the 8-byte offset and the 4-byte data length. A handle of 4 bytes needs
// FRAME_ROOM + 20.
std::size_t SftpClient::write_room(std::string_view handle) {
    return detail::FRAME_ROOM + 4 + handle.size() + 8 + 4;
}

// Convenience form that copies the data behind the free room. Callers that build the buffer with
// write_room() themselves can use write_framed and avoid the copy.
SftpClient::Result<void> SftpClient::write_to(std::string handle, std::uint64_t offset, std::string data) {
    std::string framed;
    framed.reserve(write_room(handle) + data.size());
    framed.resize(write_room(handle));
    framed.append(data);
    data = {};
    co_return co_await write_framed(std::move(handle), offset, std::move(framed));
}

// Fills the fields between a WRITE frame's head and its data; the core
// fills the head. Fails when the data passes the server's bound.
std::expected<std::string, SftpClientError> SftpClient::frame_write(std::string_view handle, std::uint64_t offset,
                                                                    std::string framed) const {
    // `framed` must have been laid out with write_room() for this same handle, since the room
    // depends on its size. A buffer shorter than the room counts as holding no data, and the
    // resize below then extends it to the full room.
    const std::size_t room = write_room(handle);
    const std::size_t length = framed.size() - std::min(room, framed.size());
    if (length > max_write_length()) {
        return std::unexpected(SftpClientError::limit_exceeded(
            fmt::format("a write of {} bytes exceeds the maximum of {}", length, max_write_length())));
    }
    framed.resize(room + length);
    WireWriter fields;
    fields.string(handle).u64(offset).u32(static_cast<std::uint32_t>(length));
    // The fields are exactly write_room(handle) - FRAME_ROOM bytes long, so this overwrites the
    // free room in place and the data behind it does not move.
    framed.replace(detail::FRAME_ROOM, fields.body().size(), fields.body());
    return framed;
}

SftpClient::Result<void> SftpClient::write_framed(std::string handle, std::uint64_t offset, std::string framed) {
    auto frame = frame_write(handle, offset, std::move(framed));
    if (!frame) co_return std::unexpected(frame.error());
    // The last argument is true for payloads that already hold room for the frame's head; requests
    // built without that room pass false.
    auto reply = co_await core_->request(PacketType::Write, std::move(*frame), HandleEffect::None, true);
    if (!reply) co_return std::unexpected(reply.error());
    co_return decode_status_ok(*reply);
}

// Callback form of write_framed. `handle` is only read during the call, so the view need not stay
// valid until the reply.
void SftpClient::start_write_framed(std::string_view handle, std::uint64_t offset, std::string framed, WriteDone done) {
    auto answered = decoded(std::move(done), [](const Packet& packet) { return decode_status_ok(packet); });
    auto frame = frame_write(handle, offset, std::move(framed));
    if (!frame) {
        // A write over the bound is never submitted. Its failure takes the core's route to the
        // callback instead of being called from here, so `done` does not run directly inside this
        // function.
        core_->answer_later(std::move(answered), std::unexpected(frame.error()));
        return;
    }
    core_->submit(PacketType::Write, std::move(*frame), true, std::move(answered));
}

SftpClient::Result<std::optional<std::vector<NameEntry>>> SftpClient::read_dir_chunk(const RemoteHandle& folder) {
    return ask(core_, PacketType::Readdir, path_request(folder.bytes()), decode_names);
}

// The handle is released before the request is made, so its destructor does not drop the same
// handle a second time. It is given up even when the server refuses the CLOSE.
SftpClient::Result<void> SftpClient::close(RemoteHandle handle) {
    return ask(core_, PacketType::Close, path_request(handle.release()), decode_status_ok, HandleEffect::Closes);
}

SftpClient::Result<void> SftpClient::mkdir(std::string path, FileAttributes attributes) {
    return ask(core_, PacketType::Mkdir, attributes_request(path, attributes), decode_status_ok);
}

SftpClient::Result<void> SftpClient::rmdir(std::string path) {
    return ask(core_, PacketType::Rmdir, path_request(path), decode_status_ok);
}

SftpClient::Result<void> SftpClient::remove(std::string path) {
    return ask(core_, PacketType::Remove, path_request(path), decode_status_ok);
}

SftpClient::Result<void> SftpClient::rename(std::string from, std::string to) {
    return ask(core_, PacketType::Rename, two_paths_request(from, to), decode_status_ok);
}

SftpClient::Result<std::string> SftpClient::readlink(std::string path) {
    return ask(core_, PacketType::Readlink, path_request(path), decode_single_name);
}

SftpClient::Result<void> SftpClient::symlink(std::string target, std::string link) {
    // OpenSSH reads the two paths of SYMLINK in the opposite order to the
    // protocol draft: the target first. Every server in use follows it.
    co_return co_await ask(core_, PacketType::Symlink, two_paths_request(target, link), decode_status_ok);
}

// This and the other extension calls check the server's announcement first and fail without
// sending anything. They are coroutines, so the check runs when they are awaited and the client
// must still exist then.
SftpClient::Result<void> SftpClient::posix_rename(std::string from, std::string to) {
    if (!core_->extensions.posix_rename) co_return std::unexpected(not_announced("posix-rename@openssh.com"));
    co_return co_await ask(core_, PacketType::Extended, extended_request("posix-rename@openssh.com", from, to),
                           decode_status_ok);
}

SftpClient::Result<void> SftpClient::hardlink(std::string existing, std::string link) {
    if (!core_->extensions.hardlink) co_return std::unexpected(not_announced("hardlink@openssh.com"));
    co_return co_await ask(core_, PacketType::Extended, extended_request("hardlink@openssh.com", existing, link),
                           decode_status_ok);
}

// Unlike fstat, this reads `file` only once awaited, so the handle must stay alive until then.
SftpClient::Result<void> SftpClient::fsync(const RemoteHandle& file) {
    if (!core_->extensions.fsync) co_return std::unexpected(not_announced("fsync@openssh.com"));
    co_return co_await ask(core_, PacketType::Extended, extended_request("fsync@openssh.com", file.bytes()),
                           decode_status_ok);
}

SftpClient::Result<FileSystemStats> SftpClient::statvfs(std::string path) {
    if (!core_->extensions.statvfs) co_return std::unexpected(not_announced("statvfs@openssh.com"));
    co_return co_await ask(core_, PacketType::Extended, extended_request("statvfs@openssh.com", path), decode_statvfs);
}

// The closing runs on the core's strand, in order with the other work there. The result is success
// whatever state the session was in.
SftpClient::Result<void> SftpClient::close_session() {
    co_await asio::co_spawn(core_->strand(), ClientCore::close_on_strand(core_), asio::use_awaitable);
    co_return std::expected<void, SftpClientError>{};
}

}  // namespace vorlinth_sftp::protocol
