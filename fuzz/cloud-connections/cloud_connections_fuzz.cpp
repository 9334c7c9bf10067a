// Feeds arbitrary bytes to the reader of "cloud-connections.json". Besides
// crashes it checks that whatever reads is written and read back equal, that
// a connection's kept error is read (as the case an earlier version kept, or
// as text) without harm, and that a tidied list still writes and reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/connections_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto read = vorlinth_cloud::deserialize_cloud_connections_file(text);
    if (!read) return 0;
    auto written = vorlinth_cloud::serialize_cloud_connections_file(*read);
    if (!written) __builtin_trap();
    auto again = vorlinth_cloud::deserialize_cloud_connections_file(*written);
    if (!again || !(*again == *read)) __builtin_trap();
    for (auto& connection : read->connections) {
        if (connection.last_error) {
            const auto error = vorlinth_cloud::CloudError::from_stored_form(*connection.last_error);
            if (error && !connection.last_error->starts_with("error:")) __builtin_trap();
        }
        vorlinth_cloud::normalize_connection(connection);
        if (connection.name.empty() || connection.port == 0 || connection.regions.size() > 32) __builtin_trap();
        (void)vorlinth_cloud::cloud_secret_account(connection);
    }
    auto tidied = vorlinth_cloud::serialize_cloud_connections_file(*read);
    if (!tidied || !vorlinth_cloud::deserialize_cloud_connections_file(*tidied)) __builtin_trap();
    return 0;
}
