/*
 * Gets the raw text of the release list from a local file or over HTTPS, held to one size limit;
 * parsing is left to the caller.
 */
#include "kestrune_update/release_list.hpp"

#include "kestrune_update/release_source.hpp"
#include "local_source_file.hpp"

namespace kestrune_update {

UpdateResult<std::string> fetch_release_list(std::string_view address, WebClient& web, bool local_only) {
    // Tested first, so a local list still works with local_only or in capture mode.
    if (is_local_source(address)) {
        const auto path = local_source_path(address);
        if (!path) return std::unexpected(UpdateError::network("not a usable file address"));
        // A local list is held to the service's limit too: it is parsed in
        // memory.
        auto bytes = detail::read_local_source(*path, kMaxReleaseListBytes);
        if (!bytes) return std::unexpected(std::move(bytes).error());
        // The outer result carries a read error, the inner optional the lack of usable bytes.
        if (!*bytes) return std::unexpected(UpdateError::invalid_release_list());
        return std::move(**bytes);
    }
    if (local_only || update_capture_mode()) return std::unexpected(UpdateError::network("local only"));
    // Plain http ends here, before any request.
    if (!address.starts_with("https://")) return std::unexpected(UpdateError::network("no update address"));
    auto body = web.fetch(address);
    if (!body) return std::unexpected(UpdateError::network(std::move(body).error()));
    // A body of exactly the limit still passes.
    if (body->size() > kMaxReleaseListBytes) return std::unexpected(UpdateError::invalid_release_list());
    return std::move(*body);
}

}  // namespace kestrune_update
