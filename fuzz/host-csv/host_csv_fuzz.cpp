// Feeds arbitrary text to the host CSV importer. Besides finding crashes it
// checks that every imported host exports, and that the export imports again
// to the same hosts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_exchange/host_csv.hpp"

using namespace vorlinth_exchange;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto vault = Uuid::new_v4();
    const auto preview = parse_hosts_csv(text, vault);
    if (!preview) return 0;
    AppData app;
    app.hosts = preview->hosts;
    app.groups = preview->groups;
    const auto rendered = render_hosts_csv(app);
    if (!rendered) __builtin_trap();
    const auto again = parse_hosts_csv(*rendered, vault);
    if (!again || again->hosts.size() != app.hosts.size() || !again->notes.empty()) __builtin_trap();
    for (std::size_t i = 0; i < app.hosts.size(); ++i) {
        const auto& before = app.hosts[i];
        const auto& after = again->hosts[i];
        if (after.name != before.name || after.address != before.address || after.username != before.username ||
            after.port != before.port || after.tags != before.tags || after.favorite != before.favorite ||
            after.group_id.has_value() != before.group_id.has_value()) {
            __builtin_trap();
        }
    }
    return 0;
}
