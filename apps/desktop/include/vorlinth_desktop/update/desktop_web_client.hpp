#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "kestrune_update/web_client.hpp"

// The update flow's HTTPS transport: the release list, release files and
// their signatures from the maker's update service, on libcurl.
namespace vorlinth_desktop {

// "VORLINTH/0.3.15": the product in capitals and the running version.
std::string update_user_agent();

inline constexpr std::chrono::seconds kUpdateDefaultTimeout{15};
inline constexpr std::chrono::seconds kUpdateFetchTimeout{30};
inline constexpr std::chrono::seconds kUpdateDownloadTimeout{1'800};
// A fetch reads one byte more than a release list may have, so the caller
// sees an oversized one.
inline constexpr std::size_t kUpdateFetchMaxBytes = 8'388'609;

// Holds no state beyond its certificate setting: every request builds its
// own client, so one value serves every thread. Server certificates are
// checked against the system's trust store, or against `ca_file` alone
// when one is given (only tests give one). Only https is spoken, also after
// a redirect.
class DesktopWebClient final : public kestrune_update::WebClient {
public:
    explicit DesktopWebClient(std::optional<std::filesystem::path> ca_file = std::nullopt)
        : ca_file_(std::move(ca_file)) {}

    // At most kUpdateFetchMaxBytes of the body, 30 seconds for the whole
    // exchange; a status of 400 or more is an error.
    std::expected<std::string, std::string> fetch(std::string_view address) override;
    // Written to the file in chunks of up to 64 KiB, progress after each,
    // 1,800 seconds for the whole exchange, and flushed to the disk.
    kestrune_update::UpdateResult<void> download(std::string_view address, const std::filesystem::path& destination,
                                                 std::uint64_t size_limit,
                                                 const kestrune_update::DownloadProgress& progress) override;

private:
    std::optional<std::filesystem::path> ca_file_;
};

}  // namespace vorlinth_desktop
