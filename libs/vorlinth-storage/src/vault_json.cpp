/*
 * Passes the data file's text to and from the domain's JSON code, writing it either as one string
 * or piecewise through a callback.
 */
#include "vault_json.hpp"

#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_storage::detail {

vorlinth_domain::json::Result<vorlinth_domain::AppData> read_app_data(std::string_view bytes) {
    return vorlinth_domain::json::read_app_data(bytes);
}

vorlinth_domain::json::Result<std::string> write_app_data_pretty(const vorlinth_domain::AppData& data,
                                                                 std::size_t expected_size) {
    std::string out;
    // Only a starting capacity: longer text still fits, at the cost of growing the string.
    out.reserve(expected_size);
    auto written = vorlinth_domain::json::write_app_data(data, out, vorlinth_domain::json::Layout::Pretty);
    if (!written) return std::unexpected(std::move(written.error()));
    return out;
}

vorlinth_domain::json::Result<void> write_app_data_pretty(const vorlinth_domain::AppData& data, std::size_t piece,
                                                          const std::function<void(std::string&)>& drain) {
    std::string out;
    // Room for a whole piece and the value that completes it.
    out.reserve(piece + piece / 4);
    auto written =
        vorlinth_domain::json::write_app_data(data, out, vorlinth_domain::json::Layout::Pretty, piece, drain);
    // Pieces may already have been drained by now, so on an error the caller must discard what it
    // received.
    if (!written) return written;
    // Hands over the text still left in the buffer after the last full piece.
    drain(out);
    return {};
}

}  // namespace vorlinth_storage::detail
