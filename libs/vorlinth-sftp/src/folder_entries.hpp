#pragma once

#include <asio/awaitable.hpp>
#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "vorlinth_sftp/protocol/sftp_client.hpp"
#include "vorlinth_sftp/safety_limits.hpp"
#include "vorlinth_sftp/sftp_error.hpp"

namespace vorlinth_sftp::detail {

// Every entry of a remote folder but "." and "..", in the server's order. A
// folder of more than `max_entries` fails with DirectoryEntryLimit as soon
// as the batches read pass it, so a server that never ends a folder costs
// no more than the limit; any other failure is Protocol.
asio::awaitable<std::expected<std::vector<protocol::NameEntry>, SftpError>> read_folder(
    protocol::SftpClient& client, std::string path, std::size_t max_entries = MAX_TREE_ENTRIES);

}  // namespace vorlinth_sftp::detail
