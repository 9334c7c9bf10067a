// Feeds arbitrary text to the OpenSSH config importer. Besides finding
// crashes it checks that what imports also exports, and that the export
// imports again with the same hosts at the same addresses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_exchange/openssh_config.hpp"

using namespace vorlinth_exchange;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto vault = Uuid::new_v4();
    const auto preview = parse_openssh_config(text, vault, std::nullopt);
    if (!preview) return 0;
    AppData app;
    app.hosts = preview->hosts;
    app.identities = preview->identities;
    const auto rendered = render_openssh_config(app);
    if (!rendered) __builtin_trap();
    const auto again = parse_openssh_config(*rendered, vault, std::nullopt);
    if (!again || again->hosts.size() != app.hosts.size()) __builtin_trap();
    for (std::size_t i = 0; i < app.hosts.size(); ++i) {
        const auto& before = app.hosts[i];
        const auto& after = again->hosts[i];
        if (after.address != before.address || after.username != before.username || after.port != before.port ||
            after.jump_host_ids.size() != before.jump_host_ids.size()) {
            __builtin_trap();
        }
    }
    return 0;
}
