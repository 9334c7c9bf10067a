#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "vorlinth_sftp/root_session.hpp"
#include "vorlinth_sftp/sftp_error.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// Removing what an interrupted resumable transfer left beside its
// destination: the partials named with its token, in the destination's own
// folder. A token that matches nothing removes nothing.
namespace vorlinth_sftp {

struct DiscardOutcome {
    std::uint64_t removed = 0;
    std::uint64_t bytes = 0;
};

// `recursive` picks the partial folders of a folder transfer, otherwise the
// single-file partials. A matching entry of the other kind is
// InvalidResumePartial naming it; entries removed before it stay removed.
asio::awaitable<std::expected<DiscardOutcome, SftpError>> discard_upload_partials(const SftpRootSession& session,
                                                                                  std::string destination,
                                                                                  ResumeToken token, bool recursive);
// The local side works on the disk directly.
std::expected<DiscardOutcome, SftpError> discard_download_partials(const std::filesystem::path& destination,
                                                                   const ResumeToken& token, bool recursive);

}  // namespace vorlinth_sftp
