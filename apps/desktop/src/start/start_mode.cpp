#include "vorlinth_desktop/start/start_mode.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {
namespace {

// The Windows screen-saver protocol: "/s" runs it, "/p <window>" and "/l"
// preview it, "/c[:<window>]" configures it. A program file ending in ".scr"
// that gets no argument was asked for its settings too.
std::optional<StartMode> screen_saver_mode(std::span<const std::string> arguments) {
    if (arguments.size() >= 2) {
        const std::string first = vorlinth_domain::ascii_lower(arguments[1]);
        if (first == "/s" || first == "-s") return start::ScreenSaver{};
        if (first == "/p" || first == "-p" || first == "/l") return start::EndAtOnce{};
        if (first.starts_with("/c") || first.starts_with("-c")) return start::EndAtOnce{};
        return std::nullopt;
    }
    if (!arguments.empty() && arguments[0].size() >= 4 && vorlinth_domain::ascii_lower(arguments[0]).ends_with(".scr")) {
        return start::EndAtOnce{};
    }
    return std::nullopt;
}

bool has_argument(std::span<const std::string> arguments, std::string_view name) {
    return std::find(arguments.begin(), arguments.end(), name) != arguments.end();
}

}  // namespace

StartMode choose_start_mode(std::span<const std::string> arguments, const std::filesystem::path& running_program) {
    if (auto helper = vorlinth_elevation::parse_elevated_host_args(arguments)) return start::ElevatedHost{*helper};
    if (auto saver = screen_saver_mode(arguments)) return *saver;
    if (has_argument(arguments, "--distribution-version")) return start::PrintVersion{};
    if (has_argument(arguments, "--distribution-channel")) return start::PrintChannel{};
    if (has_argument(arguments, "--workspace-gui-check")) return start::WorkspaceGuiCheck{};
    if (running_program.stem() == "vorlinth-workspace-gui") return start::WorkspaceRelaunch{};
    if (has_argument(arguments, "--snippet-card-gui-check")) return start::SnippetCardGuiCheck{};
    if (has_argument(arguments, "--terminal-history-gui-check")) return start::TerminalHistoryGuiCheck{};
    return start::Normal{};
}

}  // namespace vorlinth_desktop
