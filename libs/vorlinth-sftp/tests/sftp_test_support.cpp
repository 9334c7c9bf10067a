/*
 * Gives the SFTP tests something to talk to: the real sftp-server as a child process, or a
 * scripted server on a thread of its own. Both sit on one end of a Unix socket pair, and
 * make_stream_pair turns the other end into the client's counted stream. For the real server,
 * start_server must run first, as it leaves the stream that open_session moves into a session. The
 * scripted server reads length-prefixed packets, records the requests after the handshake and
 * sends back the frames its script returns.
 */
#include "sftp_test_support.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio/local/stream_protocol.hpp>
#include <random>

#include "vorlinth_sftp/protocol/file_attributes.hpp"

extern char** environ;

namespace vorlinth_sftp::testing {

using protocol::WireReader;
using protocol::WireWriter;

std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

StreamPair make_stream_pair(vorlinth_ssh::Runtime& runtime, std::shared_ptr<std::atomic<std::size_t>> writes) {
    int fds[2];
    // Close-on-exec keeps both ends out of a spawned child unless they are duplicated for it. A
    // child that inherited the client's end would hold the stream open itself and never see it
    // end.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
    asio::local::stream_protocol::socket socket(runtime.io(), asio::local::stream_protocol(), fds[0]);
    auto local = std::make_unique<vorlinth_ssh::LocalByteChannel>(std::move(socket));
    return {std::make_unique<CountingStream>(std::move(local), std::move(writes)), vorlinth_domain::UniqueFd(fds[1])};
}

void SftpServerTest::SetUp() {
    // The skip leaves just this function, with root_ still empty, so a derived SetUp has to check
    // IsSkipped before it starts a server.
    if (!std::filesystem::exists(sftp_server_program)) GTEST_SKIP() << "sftp-server is not installed";
    root_ = std::filesystem::canonical(dir_.path());
}

void SftpServerTest::TearDown() {
    session_.reset();
    stream_.reset();
    // server_ stays -1 when no server was started, and kill with -1 would signal every process the
    // user may signal. Waiting after the kill reaps the child, so no zombie stays behind.
    if (server_ > 0) {
        ::kill(server_, SIGKILL);
        int status = 0;
        ::waitpid(server_, &status, 0);
    }
}

void SftpServerTest::start_server(bool one_handle, const std::string& folder) {
    auto pair = make_stream_pair(runtime_, writes_);
    std::vector<std::string> argv;
    // The double dash stops prlimit from reading the server's options as its own. prlimit then
    // becomes the server by exec, so server_ is still the right process to kill.
    if (one_handle) argv = {"/usr/bin/prlimit", "--nofile=6:6", "--"};
    for (const char* arg : {sftp_server_program, "-e", "-l", "ERROR", "-d"})
        argv.emplace_back(arg);
    argv.push_back(folder.empty() ? root_.string() : folder);
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so the server starts with the socket as its input
    // and output.
    posix_spawn_file_actions_adddup2(&actions, pair.peer.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, pair.peer.get(), 1);
    const int spawned = ::posix_spawn(&server_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // If the parent kept this end open, the client would never read an end of stream after the
    // server exits.
    pair.peer.reset();
    ASSERT_EQ(spawned, 0) << "cannot start " << args[0];
    stream_ = std::move(pair.client);
}

SftpRootSession SftpServerTest::open_session(protocol::ClientOptions options) {
    auto opened = wait(SftpRootSession::open_stream(std::move(stream_), options));
    if (!opened) throw std::runtime_error(opened.error().message());
    session_ = *opened;
    return *opened;
}

std::string SftpServerTest::remote(const std::string& relative) const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
}

namespace {

bool read_exact(int fd, char* out, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, out, size);
        if (got <= 0) return false;
        out += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // The client may have gone already: no SIGPIPE for the test program.
        const ssize_t put = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (put <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

}  // namespace

// The thread starts inside the initializer list, so thread_ must stay the last member: run() uses
// the descriptor, the script, the mutex and the request list from its first packet on.
FakeSftpServer::FakeSftpServer(vorlinth_domain::UniqueFd fd,
                               std::vector<std::pair<std::string, std::string>> extensions, Script script)
    : fd_(std::move(fd)), extensions_(std::move(extensions)), script_(std::move(script)), thread_([this] { run(); }) {}

// Shutting the socket down wakes a read that blocks in run(), which then returns; without it the
// join would wait for the client to hang up.
FakeSftpServer::~FakeSftpServer() {
    ::shutdown(fd_.get(), SHUT_RDWR);
    thread_.join();
}

std::vector<FakeRequest> FakeSftpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeSftpServer::run() {
    for (;;) {
        char length_bytes[4];
        if (!read_exact(fd_.get(), length_bytes, 4)) return;
        WireReader length_reader(std::string_view(length_bytes, 4));
        std::string packet(*length_reader.u32(), '\0');
        if (!read_exact(fd_.get(), packet.data(), packet.size())) return;
        WireReader in(packet);
        FakeRequest request;
        request.type = in.u8().value_or(0);
        // INIT carries a version where other requests carry an id, so it is answered here and
        // never reaches the script or requests().
        if (request.type == static_cast<std::uint8_t>(protocol::PacketType::Init)) {
            WireWriter version;
            version.u32(3);
            for (const auto& [name, data] : extensions_)
                version.string(name).string(data);
            write_all(fd_.get(), raw(static_cast<std::uint8_t>(protocol::PacketType::Version), version.body()));
            continue;
        }
        request.id = in.u32().value_or(0);
        request.body = packet.substr(5);
        {
            // The request is recorded before it is answered, so a client that has its reply finds
            // the request in requests(). The lock ends before the script runs, which lets a script
            // call requests() itself.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        for (const auto& frame : script_(request))
            write_all(fd_.get(), frame);
    }
}

std::string FakeSftpServer::raw(std::uint8_t type, std::string_view body) {
    WireWriter out;
    out.u8(type).bytes(body);
    return out.framed();
}

std::string FakeSftpServer::status(std::uint32_t id, std::uint32_t code, std::string_view message) {
    WireWriter out;
    out.u32(id).u32(code).string(message).string("en");
    return raw(static_cast<std::uint8_t>(protocol::PacketType::Status), out.body());
}

std::string FakeSftpServer::name(std::uint32_t id,
                                 const std::vector<std::pair<std::string, std::string>>& names_and_attrs) {
    WireWriter out;
    out.u32(id).u32(static_cast<std::uint32_t>(names_and_attrs.size()));
    std::string body = out.body();
    // An entry is the file name, the long name and the attributes. One name serves as both, and
    // the attributes come already encoded from the caller.
    for (const auto& [name, attrs] : names_and_attrs) {
        WireWriter entry;
        entry.string(name).string(name);
        body += entry.body() + attrs;
    }
    return raw(static_cast<std::uint8_t>(protocol::PacketType::Name), body);
}

std::string FakeSftpServer::handle(std::uint32_t id, std::string_view handle) {
    WireWriter out;
    out.u32(id).string(handle);
    return raw(static_cast<std::uint8_t>(protocol::PacketType::Handle), out.body());
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vorlinth_sftp::testing
