/*
 * Builds the payloads that follow the id in a request, field by field in wire order. Length, type
 * and id are not part of the result, and no FRAME_ROOM is left in front, so these strings are to
 * be sent with has_room false.
 */
#include "vorlinth_sftp/protocol/requests.hpp"

namespace vorlinth_sftp::protocol {

std::string path_request(std::string_view path) {
    WireWriter out;
    out.string(path);
    return std::move(out).take();
}

std::string two_paths_request(std::string_view first, std::string_view second) {
    WireWriter out;
    out.string(first).string(second);
    return std::move(out).take();
}

std::string open_request(std::string_view path, std::uint32_t flags, const FileAttributes& attributes) {
    WireWriter out;
    out.string(path).u32(flags);
    write_attributes(out, attributes);
    return std::move(out).take();
}

// Path and handle are encoded alike, so only the packet type chosen by the caller tells the server
// which one it gets.
std::string attributes_request(std::string_view path_or_handle, const FileAttributes& attributes) {
    WireWriter out;
    out.string(path_or_handle);
    write_attributes(out, attributes);
    return std::move(out).take();
}

std::string read_request(std::string_view handle, std::uint64_t offset, std::uint32_t length) {
    WireWriter out;
    out.string(handle).u64(offset).u32(length);
    return std::move(out).take();
}

// The data is copied into the payload behind its own length.
std::string write_request(std::string_view handle, std::uint64_t offset, std::string_view data) {
    WireWriter out;
    out.string(handle).u64(offset).string(data);
    return std::move(out).take();
}

// The extension's name comes first, ahead of its arguments.
std::string extended_request(std::string_view name, std::string_view first) {
    WireWriter out;
    out.string(name).string(first);
    return std::move(out).take();
}

std::string extended_request(std::string_view name, std::string_view first, std::string_view second) {
    WireWriter out;
    out.string(name).string(first).string(second);
    return std::move(out).take();
}

}  // namespace vorlinth_sftp::protocol
