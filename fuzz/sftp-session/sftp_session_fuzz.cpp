// Plays an SFTP server whose every reply the input decides, while the client
// opens a session, lists a folder, walks a tree, downloads a file and
// downloads a tree: the loops that read a folder batch by batch and a file
// READ by READ meet replies of any shape, order and length, missing replies
// and the end of the stream (once the input is used up). Besides finding
// crashes it checks that every run ends, that a listing holds no more than
// the entry limit, and that a download leaves either the finished file of
// the size it reports, or nothing: no destination and no partial.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/protocol/file_attributes.hpp"
#include "vorlinth_sftp/protocol/wire.hpp"
#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

namespace fs = std::filesystem;
using namespace vorlinth_sftp;
using protocol::PacketType;
using protocol::WireReader;
using protocol::WireWriter;

namespace {

// The server: every request the client writes gets the reply the input
// describes, and the stream ends once the input is used up.
class ScriptedServer {
public:
    explicit ScriptedServer(FuzzedDataProvider& input) : input_(input) {}

    // Takes what the client wrote; whole requests are answered at once.
    void take(std::string_view bytes) {
        received_.append(bytes);
        for (;;) {
            WireReader head(received_);
            auto length = head.u32();
            if (!length || received_.size() < 4 + std::size_t{*length}) return;
            std::string request = received_.substr(4, *length);
            received_.erase(0, 4 + std::size_t{*length});
            answer(request);
        }
    }

    std::string outgoing;
    bool ended() const { return input_.remaining_bytes() == 0; }

private:
    void answer(const std::string& request) {
        if (ended()) return;
        WireReader in(request);
        const auto type = in.u8().value_or(0);
        if (type == static_cast<std::uint8_t>(PacketType::Init)) {
            WireWriter version;
            version.u8(static_cast<std::uint8_t>(PacketType::Version)).u32(input_.ConsumeBool() ? 3 : 6);
            for (const char* extension : {"limits@openssh.com", "fsync@openssh.com"})
                if (input_.ConsumeBool()) version.string(extension).string("1");
            outgoing += version.framed();
            return;
        }
        const auto id = in.u32().value_or(0);
        switch (input_.ConsumeIntegralInRange<int>(0, 9)) {
            case 0:  // silence: the request waits out its time-out
                return;
            case 1:
                reply(PacketType::Status, WireWriter()
                                              .u32(id)
                                              .u32(input_.ConsumeIntegralInRange<std::uint32_t>(0, 9))
                                              .string(input_.ConsumeRandomLengthString(16))
                                              .string("en"));
                return;
            case 2: {  // bytes of any shape, framed or not
                outgoing += input_.ConsumeRandomLengthString(64);
                return;
            }
            case 3:  // the answer to another request
                reply(PacketType::Status, WireWriter().u32(id + 1).u32(0).string("").string(""));
                return;
            default:
                sensible(static_cast<PacketType>(type), id, in);
                return;
        }
    }

    // A reply of the kind the request expects, its contents the input's.
    void sensible(PacketType type, std::uint32_t id, WireReader& in) {
        const std::string first = in.string().value_or("");
        switch (type) {
            case PacketType::Realpath:
            case PacketType::Readdir:
                if (type == PacketType::Realpath) {
                    names(id, 1, first == "." ? "/r" : first.starts_with('/') ? first : "/r/" + first);
                } else {
                    names(id, input_.ConsumeIntegralInRange<int>(0, 40), "");
                }
                return;
            case PacketType::Stat:
            case PacketType::Lstat:
            case PacketType::Fstat: {
                WireWriter out;
                out.u32(id);
                protocol::write_attributes(out, attributes());
                reply(PacketType::Attrs, std::move(out));
                return;
            }
            case PacketType::Open:
            case PacketType::Opendir:
                reply(PacketType::Handle, WireWriter().u32(id).string(input_.ConsumeRandomLengthString(8)));
                return;
            case PacketType::Read: {
                (void)in.u64();
                const auto asked = in.u32().value_or(0);
                // Now and then more than asked: the client must refuse it.
                const auto length = input_.ConsumeIntegralInRange<std::uint32_t>(0, std::min(asked, 4096u) + 2);
                if (length == 0) {
                    reply(PacketType::Status, WireWriter().u32(id).u32(1).string("end").string(""));
                    return;
                }
                reply(PacketType::Data, WireWriter().u32(id).string(std::string(length, 'd')));
                return;
            }
            case PacketType::Extended: {
                WireWriter out;
                out.u32(id);
                for (int i = 0; i < 4; ++i)
                    out.u64(input_.ConsumeIntegralInRange<std::uint64_t>(0, 1 << 20));
                reply(PacketType::ExtendedReply, std::move(out));
                return;
            }
            default:
                reply(PacketType::Status, WireWriter().u32(id).u32(0).string("").string(""));
                return;
        }
    }

    protocol::FileAttributes attributes() {
        protocol::FileAttributes attributes;
        static constexpr std::uint32_t kinds[] = {040755, 0100644, 0120777, 010644};
        if (input_.ConsumeBool()) attributes.permissions = kinds[input_.ConsumeIntegralInRange<int>(0, 3)];
        if (input_.ConsumeBool()) attributes.size = input_.ConsumeIntegralInRange<std::uint64_t>(0, 1 << 16);
        if (input_.ConsumeBool()) attributes.mtime = input_.ConsumeIntegral<std::uint32_t>();
        return attributes;
    }

    void names(std::uint32_t id, int count, const std::string& only) {
        WireWriter out;
        out.u32(id).u32(static_cast<std::uint32_t>(count));
        for (int i = 0; i < count; ++i) {
            out.string(only.empty() ? input_.ConsumeRandomLengthString(12) : only).string("");
            protocol::write_attributes(out, attributes());
        }
        reply(PacketType::Name, std::move(out));
    }

    void reply(PacketType type, WireWriter body) {
        WireWriter framed;
        framed.u8(static_cast<std::uint8_t>(type)).bytes(body.body());
        outgoing += framed.framed();
    }

    FuzzedDataProvider& input_;
    std::string received_;
};

// The client's end of the stream: what it writes goes to the server at once,
// what the server answers is read back.
class ScriptedStream final : public vorlinth_ssh::ByteChannel {
public:
    ScriptedStream(ScriptedServer& server, asio::io_context& context) : server_(server), arrived_(context) {}

    asio::awaitable<std::expected<std::size_t, vorlinth_ssh::IoError>> read_some(std::span<std::byte> buffer) override {
        while (server_.outgoing.empty() && !server_.ended() && !closed_) {
            arrived_.expires_after(std::chrono::hours(1));
            std::error_code ignored;
            co_await arrived_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
        }
        if (closed_) co_return std::unexpected(vorlinth_ssh::unexpected_eof());
        const std::size_t n = std::min(buffer.size(), server_.outgoing.size());
        std::memcpy(buffer.data(), server_.outgoing.data(), n);
        server_.outgoing.erase(0, n);
        co_return n;
    }
    asio::awaitable<std::expected<void, vorlinth_ssh::IoError>> write_all(std::span<const std::byte> bytes) override {
        if (closed_) co_return std::unexpected(vorlinth_ssh::unexpected_eof());
        server_.take(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        arrived_.cancel();
        co_return std::expected<void, vorlinth_ssh::IoError>{};
    }
    void shutdown_write() override {}
    void close() override {
        closed_ = true;
        arrived_.cancel();
    }

private:
    ScriptedServer& server_;
    asio::steady_timer arrived_;
    bool closed_ = false;
};

// No partial, and no destination unless the download reports one.
bool clean(const fs::path& folder, const char* kept) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (name.find(".kestrune-") != std::string::npos) return false;
        if (kept == nullptr || name != kept) return false;
    }
    return true;
}

asio::awaitable<void> drive(ScriptedServer& server, asio::io_context& context, const fs::path& local) {
    protocol::ClientOptions options;
    options.request_timeout = std::chrono::milliseconds(5);
    auto opened = co_await SftpRootSession::open_stream(std::make_unique<ScriptedStream>(server, context), options);
    if (!opened) co_return;
    auto& session = *opened;

    auto listed = co_await session.list_directory(".", true);
    if (listed && listed->size() > MAX_TREE_ENTRIES) __builtin_trap();
    auto walked = co_await walk_remote_tree(session, "/r/d", CancelFlag{});
    if (walked) {
        if (walked->directories.size() + walked->files.size() > MAX_TREE_ENTRIES) __builtin_trap();
        for (const auto& file : walked->files)
            for (const auto& name : file.relative_path)
                if (!validate_entry_name(name.string())) __builtin_trap();
    }

    auto got =
        co_await session.download_file("f", local / "got", ConflictPolicy::FailIfExists, std::nullopt, CancelFlag{});
    if (got && fs::file_size(local / "got") != got->bytes) __builtin_trap();
    if (!clean(local, got ? "got" : nullptr)) __builtin_trap();
    fs::remove(local / "got");

    auto tree = co_await download_directory(session, "d", local / "tree", std::nullopt, CancelFlag{},
                                            ConflictPolicy::FailIfExists, std::nullopt);
    if (!clean(local, tree ? "tree" : nullptr)) __builtin_trap();
    co_await session.close();
}

// Where one input's downloads land, removed afterwards (libFuzzer may end
// the process without running static destructors).
struct LocalFolder {
    fs::path path;
    LocalFolder() {
        std::string pattern = (fs::temp_directory_path() / "fuzz-sftp-session-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        path = pattern;
    }
    ~LocalFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// A named coroutine, not a lambda: g++ 12 emits a coroutine lambda inside an
// extern "C" function twice under one name.
asio::awaitable<void> drive_to_end(ScriptedServer& server, asio::io_context& context, const fs::path& local,
                                   asio::executor_work_guard<asio::io_context::executor_type>& busy, bool& finished) {
    co_await drive(server, context, local);
    finished = true;
    busy.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const LocalFolder folder;
    const fs::path& local = folder.path;
    FuzzedDataProvider input(data, size);
    ScriptedServer server(input);
    asio::io_context context;
    // Local file work runs on the library's pool: the context waits for it.
    auto busy = asio::make_work_guard(context);
    bool finished = false;
    asio::co_spawn(context, drive_to_end(server, context, local, busy, finished), asio::detached);
    context.run();
    if (!finished) __builtin_trap();
    return 0;
}
