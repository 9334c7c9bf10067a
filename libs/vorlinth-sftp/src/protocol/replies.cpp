/*
 * Decodes reply packets into typed results or an error. Apart from the version reply, each decoder
 * first goes through open_reply, which steps past the id and turns a STATUS that was not expected
 * into the server's error. Decoders for data and names then pass that error to end_of, which
 * separates the normal end of a file or listing from a real failure. Fields are read strictly in
 * wire order, and a reply that ends too early is reported as malformed.
 */
#include "vorlinth_sftp/protocol/replies.hpp"

#include <fmt/format.h>

namespace vorlinth_sftp::protocol {
namespace {

SftpClientError malformed(const char* what) {
    return SftpClientError::other(fmt::format("malformed {} reply", what));
}

// A reader past the id of a reply of the expected type; a STATUS in its
// place becomes the server's error.
std::expected<WireReader, SftpClientError> open_reply(const Packet& packet, PacketType expected) {
    WireReader in(packet.body);
    // The id is read only to step past it; nothing here compares it with a request.
    if (!in.u32()) return std::unexpected(malformed("short"));
    // This test has to come before the STATUS one: decode_status_ok expects a STATUS and needs the
    // reader, not an error.
    if (packet.type == static_cast<std::uint8_t>(expected)) return in;
    if (packet.type == static_cast<std::uint8_t>(PacketType::Status)) {
        auto code = in.u32();
        auto message = in.string();
        if (!message) return std::unexpected(malformed("status"));
        // The language tag that follows is optional in practice.
        return std::unexpected(SftpClientError::from_status(*code, std::move(*message)));
    }
    return std::unexpected(SftpClientError::unexpected_packet());
}

// Success here means the server answered with an Eof status, which callers turn into an empty
// optional. Any other error is handed back unchanged.
std::expected<void, SftpClientError> end_of(const Packet& packet, const SftpClientError& error) {
    if (error.is_status(StatusCode::Eof) && packet.type == static_cast<std::uint8_t>(PacketType::Status)) return {};
    return std::unexpected(error);
}

}  // namespace

// Empty when the body is too short to hold an id.
std::optional<std::uint32_t> reply_id(const Packet& packet) {
    WireReader in(packet.body);
    return in.u32();
}

// Reads the body directly instead of through open_reply, because a version reply starts with the
// version number and has no request id.
std::expected<VersionReply, SftpClientError> decode_version(std::string_view body) {
    WireReader in(body);
    VersionReply reply;
    auto version = in.u32();
    if (!version) return std::unexpected(malformed("version"));
    reply.version = *version;
    while (!in.at_end()) {
        auto name = in.string();
        auto data = in.string();
        if (!data) return std::unexpected(malformed("version"));
        auto& e = reply.extensions;
        // An extension counts only with the exact version string compared here: statvfs announced
        // with "1" stays off, as "2" is needed. Unknown names are skipped, and for a repeated name
        // the last entry wins.
        if (*name == "posix-rename@openssh.com") e.posix_rename = *data == "1";
        if (*name == "statvfs@openssh.com") e.statvfs = *data == "2";
        if (*name == "hardlink@openssh.com") e.hardlink = *data == "1";
        if (*name == "fsync@openssh.com") e.fsync = *data == "1";
        if (*name == "expand-path@openssh.com") e.expand_path = *data == "1";
        if (*name == "limits@openssh.com") e.limits = *data == "1";
    }
    return reply;
}

Decoded decode_status_ok(const Packet& packet) {
    auto in = open_reply(packet, PacketType::Status);
    if (in) {
        // Status was the expected type: read it here.
        auto code = in->u32();
        auto message = in->string();
        if (!message) return std::unexpected(malformed("status"));
        // Only Ok is success. An Eof status is an error here, as this path does not go through
        // end_of.
        if (*code == static_cast<std::uint32_t>(StatusCode::Ok)) return {};
        return std::unexpected(SftpClientError::from_status(*code, std::move(*message)));
    }
    return std::unexpected(in.error());
}

std::expected<std::string, SftpClientError> decode_handle(const Packet& packet) {
    auto in = open_reply(packet, PacketType::Handle);
    if (!in) return std::unexpected(in.error());
    auto handle = in->string();
    // OpenSSH's handles are at most 256 bytes by the protocol's own bound.
    if (!handle || handle->size() > 256) return std::unexpected(malformed("handle"));
    return std::move(*handle);
}

// There are three outcomes: an error, an empty optional at the end of the file, and the bytes.
// Bytes of length zero are still data, not the end.
std::expected<std::optional<std::string>, SftpClientError> decode_data(Packet&& packet) {
    auto in = open_reply(packet, PacketType::Data);
    if (!in) {
        auto end = end_of(packet, in.error());
        if (!end) return std::unexpected(end.error());
        return std::optional<std::string>();
    }
    // Data already held apart from the body is moved out without a copy, which leaves the packet
    // spent. The body must still hold the id, since open_reply reads it first.
    if (packet.data) return std::optional<std::string>(std::move(*packet.data));
    // A reply with bytes after its data, which framing leaves whole.
    auto data = in->string();
    if (!data) return std::unexpected(malformed("data"));
    return std::optional<std::string>(std::move(*data));
}

std::expected<std::optional<std::string>, SftpClientError> decode_data(const Packet& packet) {
    // Works on a copy, so the caller's packet keeps its data, at the price of duplicating it.
    return decode_data(Packet(packet));
}

std::expected<std::optional<std::string>, SftpClientError> decode_read(Packet&& packet, std::uint32_t asked) {
    auto data = decode_data(std::move(packet));
    // Fewer bytes than asked for are fine: 1000 for a READ of 4096 passes, 4097 does not. Errors
    // and the end of the file go through untouched.
    if (data && *data && (*data)->size() > asked) {
        return std::unexpected(SftpClientError::other(
            fmt::format("the server sent {} bytes for a READ of {} bytes", (*data)->size(), asked)));
    }
    return data;
}

std::expected<std::optional<std::vector<NameEntry>>, SftpClientError> decode_names(const Packet& packet) {
    auto in = open_reply(packet, PacketType::Name);
    if (!in) {
        auto end = end_of(packet, in.error());
        if (!end) return std::unexpected(end.error());
        return std::optional<std::vector<NameEntry>>();
    }
    auto count = in->u32();
    // Every entry takes at least twelve bytes: two empty strings and flags.
    if (!count || *count > in->remaining() / 12) return std::unexpected(malformed("name"));
    std::vector<NameEntry> entries;
    // The count is bounded by now: with 24 bytes left, at most 2 entries get past the check above.
    entries.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        NameEntry entry;
        auto filename = in->string();
        auto longname = in->string();
        if (!longname) return std::unexpected(malformed("name"));
        // Attributes vary in length, so they are read from the same reader, which then stands at
        // the next entry. After a failure that position is unknown, and the whole reply is
        // refused.
        auto attributes = read_attributes(*in);
        if (!attributes) return std::unexpected(malformed("name"));
        entry.filename = std::move(*filename);
        entry.longname = std::move(*longname);
        entry.attributes = std::move(*attributes);
        entries.push_back(std::move(entry));
    }
    return std::optional<std::vector<NameEntry>>(std::move(entries));
}

std::expected<std::string, SftpClientError> decode_single_name(const Packet& packet) {
    auto names = decode_names(packet);
    if (!names) return std::unexpected(names.error());
    // The end of a listing, no entries and several entries are all refused; the first test also
    // keeps the second from looking into an empty optional.
    if (!*names || (*names)->size() != 1) return std::unexpected(malformed("name"));
    return std::move((**names)[0].filename);
}

std::expected<FileAttributes, SftpClientError> decode_attrs(const Packet& packet) {
    auto in = open_reply(packet, PacketType::Attrs);
    if (!in) return std::unexpected(in.error());
    auto attributes = read_attributes(*in);
    if (!attributes) return std::unexpected(malformed("attributes"));
    return std::move(*attributes);
}

std::expected<ServerLimits, SftpClientError> decode_limits(const Packet& packet) {
    auto in = open_reply(packet, PacketType::ExtendedReply);
    if (!in) return std::unexpected(in.error());
    ServerLimits limits;
    // The order of this list is the wire order, so rearranging it would put values in the wrong
    // fields.
    for (auto* field :
         {&limits.max_packet_length, &limits.max_read_length, &limits.max_write_length, &limits.max_open_handles}) {
        auto value = in->u64();
        if (!value) return std::unexpected(malformed("limits"));
        *field = *value;
    }
    return limits;
}

std::expected<FileSystemStats, SftpClientError> decode_statvfs(const Packet& packet) {
    auto in = open_reply(packet, PacketType::ExtendedReply);
    if (!in) return std::unexpected(in.error());
    FileSystemStats s;
    // Eleven 64-bit values in wire order, 88 bytes after the id; a reply with fewer fails as a
    // whole.
    for (auto* field : {&s.block_size, &s.fragment_size, &s.blocks, &s.free_blocks, &s.available_blocks, &s.files,
                        &s.free_files, &s.available_files, &s.file_system_id, &s.flags, &s.max_name_length}) {
        auto value = in->u64();
        if (!value) return std::unexpected(malformed("statvfs"));
        *field = *value;
    }
    return s;
}

}  // namespace vorlinth_sftp::protocol
