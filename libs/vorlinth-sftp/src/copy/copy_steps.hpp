#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vorlinth_sftp/remote_copy.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"

namespace vorlinth_sftp::detail {

// Called with the bytes copied so far: once at the start, then after every
// chunk.
using CopyProgress = std::function<void(std::uint64_t)>;

// run_remote_copy, telling its progress to `progressed` instead of a
// channel, so a tree copy folds every file's bytes into its own count.
Awaited<TransferSummary> run_remote_copy_reporting(const SftpRootSession& source_session, std::string source,
                                                   const SftpRootSession& destination_session, std::string destination,
                                                   std::uint64_t expected_size, ConflictPolicy policy,
                                                   const CopyProgress& progressed, const CancelFlag& cancel);

struct CopyPaths {
    std::string source;       // resolved in the source session's root
    std::string destination;  // resolved, not the root, a free name under KeepBoth
};
// The preparation every copy starts with; nothing is written.
Awaited<CopyPaths> resolve_copy_paths(const SftpRootSession& source_session, std::string source,
                                      const SftpRootSession& destination_session, std::string destination,
                                      ConflictPolicy policy);

inline bool same_session(const SftpRootSession& a, const SftpRootSession& b) {
    return a.shared_client() == b.shared_client();
}

}  // namespace vorlinth_sftp::detail
