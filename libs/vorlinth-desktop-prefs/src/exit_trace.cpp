#include "vorlinth_desktop_prefs/exit_trace.hpp"

#include <array>
#include <cstdlib>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop_prefs {

bool exit_trace_switch(const std::function<std::optional<std::string>(std::string_view name)>& variable) {
    // Each variable counts on its own: "0" in the first does not veto the second.
    for (std::string_view name : std::array<std::string_view, 2>{"KESTRUNE_EXIT_TRACE", "VORLINTH_EXIT_TRACE"}) {
        const auto value = variable(name);
        if (value && vorlinth_domain::is_valid_utf8(*value) && vorlinth_domain::trim_ws(*value) == "1") return true;
    }
    return false;
}

bool exit_trace_enabled() {
    // A function-local static is computed once, and threads arriving meanwhile wait for it.
    static const bool enabled = exit_trace_switch([](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
    return enabled;
}

}  // namespace vorlinth_desktop_prefs
