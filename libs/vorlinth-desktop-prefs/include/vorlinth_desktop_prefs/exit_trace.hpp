#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_desktop_prefs {

// Whether the shutdown's "[exit-trace]" lines are written: decided by the
// first call from the environment, then fixed for the rest of the process.
bool exit_trace_enabled();

// The decision itself: on when KESTRUNE_EXIT_TRACE or else
// VORLINTH_EXIT_TRACE is valid UTF-8 and exactly "1" once trimmed of white
// space. `variable` gives a variable's value, none when it is not set.
bool exit_trace_switch(const std::function<std::optional<std::string>(std::string_view name)>& variable);

}  // namespace vorlinth_desktop_prefs
