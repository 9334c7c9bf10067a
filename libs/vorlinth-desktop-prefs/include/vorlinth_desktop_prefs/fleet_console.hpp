#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/wire_names.hpp"

// The fleet console's remembered state ("monitor_fleet" of the preferences)
// and the two fleet enumerations the saved monitoring views use as well.
namespace vorlinth_desktop_prefs {

// A host's collection status.
enum class Status : std::uint8_t { Offline, Uncollected, Preparing, Collecting, Paused, Stopped, Delayed, Failed };

// The fleet list's sort key.
enum class Sort : std::uint8_t { Attention, Name, Cpu, Memory, Disk, Network, Updated };

// Warning thresholds in percent; stored as given, never clamped.
struct MonitorPolicy {
    std::uint8_t cpu = 90;
    std::uint8_t memory = 90;
    std::uint8_t disk = 90;

    friend bool operator==(const MonitorPolicy&, const MonitorPolicy&) = default;
};

struct MonitorConsole {
    std::string search;
    std::optional<vorlinth_domain::Uuid> group;
    std::string tag;
    std::string os;
    std::optional<Status> status;
    bool attention_only = false;
    Sort sort = Sort::Attention;
    bool descending = false;
    MonitorPolicy policy;
    bool history = true;

    friend bool operator==(const MonitorConsole&, const MonitorConsole&) = default;
};

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_domain {

template <>
struct WireNames<vorlinth_desktop_prefs::Status> {
    static constexpr std::string_view type_name = "Status";
    static constexpr std::array<std::string_view, 8> names{"Offline", "Uncollected", "Preparing", "Collecting",
                                                           "Paused",  "Stopped",     "Delayed",   "Failed"};
};
template <>
struct WireNames<vorlinth_desktop_prefs::Sort> {
    static constexpr std::string_view type_name = "Sort";
    static constexpr std::array<std::string_view, 7> names{"Attention", "Name",    "Cpu",    "Memory",
                                                           "Disk",      "Network", "Updated"};
};

}  // namespace vorlinth_domain

namespace vorlinth_domain::json {

// Every key may be missing and every array may stop early; the record names
// are those its errors give.
template <>
struct RecordFields<vorlinth_desktop_prefs::MonitorPolicy> {
    static constexpr std::string_view expecting = "struct Policy";
    static std::span<const Field<vorlinth_desktop_prefs::MonitorPolicy>> fields();
};
template <>
struct RecordFields<vorlinth_desktop_prefs::MonitorConsole> {
    static constexpr std::string_view expecting = "struct Preferences";
    static std::span<const Field<vorlinth_desktop_prefs::MonitorConsole>> fields();
};

}  // namespace vorlinth_domain::json
