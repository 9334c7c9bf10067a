#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "test_support/temp_dir.hpp"

namespace vorlinth_monitoring::testing {

// A captured probe output of tests/fixtures.
inline std::string fixture(std::string_view name) {
    return test_support::read_file(std::filesystem::path(VORLINTH_MONITORING_FIXTURES) / name);
}

using Section = std::pair<std::string_view, std::string_view>;

// A shell probe's output: the marker line, then each section's "__name__"
// header followed by its text (lines ended by the caller).
inline std::string probe_output(std::string_view marker, std::initializer_list<Section> sections) {
    std::string out(marker);
    out += '\n';
    for (const auto& [name, body] : sections) {
        out += "__";
        out += name;
        out += "__\n";
        out += body;
    }
    return out;
}

inline std::string linux_output(std::initializer_list<Section> sections) {
    return probe_output("VORLINTH_MONITOR_V1", sections);
}

inline std::string macos_output(std::initializer_list<Section> sections) {
    return probe_output("VORLINTH_MONITOR_MAC_V1", sections);
}

}  // namespace vorlinth_monitoring::testing
