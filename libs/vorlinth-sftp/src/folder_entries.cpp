#include "folder_entries.hpp"

namespace vorlinth_sftp::detail {

asio::awaitable<std::expected<std::vector<protocol::NameEntry>, SftpError>> read_folder(protocol::SftpClient& client,
                                                                                        std::string path,
                                                                                        std::size_t max_entries) {
    auto folder = co_await client.open_dir(std::move(path));
    if (!folder) co_return std::unexpected(sftp_protocol_error(std::move(folder.error())));
    std::vector<protocol::NameEntry> entries;
    // Every name counts, "." and ".." too (two more than the limit), so
    // that a folder of dots alone ends as well.
    std::size_t received = 0;
    for (;;) {
        auto batch = co_await client.read_dir_chunk(*folder);
        if (!batch) co_return std::unexpected(sftp_protocol_error(std::move(batch.error())));
        if (!*batch) break;
        received += (*batch)->size();
        for (auto& entry : **batch) {
            if (entry.filename == "." || entry.filename == "..") continue;
            entries.push_back(std::move(entry));
        }
        // The folder's handle is dropped, which closes it unawaited.
        if (entries.size() > max_entries || received > max_entries + 2)
            co_return std::unexpected(SftpError::of(SftpErrorKind::DirectoryEntryLimit));
    }
    auto closed = co_await client.close(std::move(*folder));
    if (!closed) co_return std::unexpected(sftp_protocol_error(std::move(closed.error())));
    co_return entries;
}

}  // namespace vorlinth_sftp::detail
