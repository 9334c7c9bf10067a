#pragma once

#include <asio/awaitable.hpp>
#include <expected>
#include <filesystem>
#include <string>

#include "vorlinth_sftp/integrity.hpp"

namespace vorlinth_sftp::detail {

struct DigestPair {
    Sha256Digest source{};
    Sha256Digest destination{};
};

// A local file's digest and a remote file's, the source's hashed first; the
// first failure ends it.
asio::awaitable<std::expected<DigestPair, SftpError>> hash_local_and_remote(const SftpRootSession& session,
                                                                            std::filesystem::path local,
                                                                            std::string remote, bool source_is_local,
                                                                            VerificationCounter& counter,
                                                                            const CancelFlag& cancel);

}  // namespace vorlinth_sftp::detail
