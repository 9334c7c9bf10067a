#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_sftp/protocol/file_attributes.hpp"

// The payloads of requests, as they follow the request id. SftpClient sends
// them; callers that send several requests at once (start_request) build
// them here too.
namespace vorlinth_sftp::protocol {

// REALPATH, STAT, LSTAT, OPENDIR, REMOVE, RMDIR, READLINK; and with a handle
// for its path, FSTAT, READDIR and CLOSE.
std::string path_request(std::string_view path);
// RENAME, SYMLINK.
std::string two_paths_request(std::string_view first, std::string_view second);
// OPEN.
std::string open_request(std::string_view path, std::uint32_t flags, const FileAttributes& attributes);
// SETSTAT and MKDIR with a path, FSETSTAT with a handle.
std::string attributes_request(std::string_view path_or_handle, const FileAttributes& attributes);
std::string read_request(std::string_view handle, std::uint64_t offset, std::uint32_t length);
std::string write_request(std::string_view handle, std::uint64_t offset, std::string_view data);
// EXTENDED: the extension's name and its one or two strings.
std::string extended_request(std::string_view name, std::string_view first);
std::string extended_request(std::string_view name, std::string_view first, std::string_view second);

}  // namespace vorlinth_sftp::protocol
