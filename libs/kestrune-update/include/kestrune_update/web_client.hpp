#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "kestrune_update/update_error.hpp"

namespace kestrune_update {

// Called from the downloading thread with the bytes received so far.
using DownloadProgress = std::function<void(std::uint64_t bytes_so_far)>;

// The transport of the update flow, shared between the session and its
// worker threads: an implementation holds nothing mutable. The desktop
// program supplies the HTTPS one.
class WebClient {
public:
    virtual ~WebClient() = default;

    // The body of a GET of `address`, or the transport's error text. An
    // implementation reads at most one byte more than the caller's limit
    // (kMaxReleaseListBytes + 1 for a release list).
    virtual std::expected<std::string, std::string> fetch(std::string_view address) = 0;
    // Streams a GET of `address` into `destination`, reporting the running
    // total after every chunk. It stops as soon as more than `size_limit`
    // bytes have arrived (the size the release list declared), with
    // SizeMismatch (bytes so far, `size_limit`), so a server that sends
    // more than it promised cannot fill the disk. Any other failure is
    // Network with the transport's text. The partly written file is the
    // caller's to delete.
    virtual UpdateResult<void> download(std::string_view address, const std::filesystem::path& destination,
                                        std::uint64_t size_limit, const DownloadProgress& progress) = 0;
};

}  // namespace kestrune_update
