// Feeds arbitrary bytes to the reader of the workspace exchange file. A
// refusal has a text; an accepted file holds no armed placement rule
// anywhere, stays within the file's limits and a valid name, and written
// again it reads back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_workspace/workspace_file.hpp"

namespace {

namespace records = vorlinth_desktop_prefs::workspace;

bool any_rule_armed(const records::WorkspaceLayout& layout) {
    for (const auto& rule : layout.rules)
        if (rule.enabled) return true;
    for (const auto& window : layout.windows)
        if (any_rule_armed(window.layout) || !window.layout.windows.empty()) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto read = vorlinth_workspace::parse_workspace_file(bytes);
    if (!read) {
        if (read.error().empty()) __builtin_trap();
        return 0;
    }
    if (read->version != 1 && read->version != 2) __builtin_trap();
    if (read->layout.windows.size() > vorlinth_workspace::kFileMaxWindows) __builtin_trap();
    if (any_rule_armed(read->layout)) __builtin_trap();
    if (read->desktop) {
        if (vorlinth_workspace::exceeds_file_limits(*read->desktop)) __builtin_trap();
        for (const auto& space : read->desktop->spaces)
            if (any_rule_armed(space.layout)) __builtin_trap();
    }
    auto written = vorlinth_workspace::export_workspace_file(read->name, read->layout, read->desktop);
    if (!written) __builtin_trap();
    auto again = vorlinth_workspace::parse_workspace_file(*written);
    if (!again || again->name != read->name || !(again->layout == read->layout) || again->desktop != read->desktop)
        __builtin_trap();
    return 0;
}
