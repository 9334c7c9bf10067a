#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlinth_monitoring {

// The most disks and the most network interfaces a snapshot holds.
inline constexpr std::size_t kMaxSnapshotDisks = 128;
inline constexpr std::size_t kMaxSnapshotInterfaces = 128;

// Processor time since boot in the host's own unit (clock ticks on Linux,
// 100-nanosecond units on Windows). Only the change between two snapshots
// of one boot means anything; `busy` never exceeds `total`.
struct Cpu {
    std::uint64_t busy = 0;
    std::uint64_t total = 0;

    friend bool operator==(const Cpu&, const Cpu&) = default;
};

// Physical memory in bytes; a delivered one has `total` above 0 and
// `available` not above it.
struct Memory {
    std::uint64_t total = 0;
    std::uint64_t available = 0;

    friend bool operator==(const Memory&, const Memory&) = default;
};

// A file system: the mount point (Linux, macOS) or the drive ("C:"), sizes
// in bytes. `available` is what an unprivileged user may still write;
// `used` is the size less the free blocks, as df counts it, so blocks kept
// back for the superuser count as neither (none: size less available, as on
// Windows, which keeps nothing back).
struct Disk {
    std::string name;
    std::uint64_t total = 0;
    std::uint64_t available = 0;
    std::optional<std::uint64_t> used = std::nullopt;

    friend bool operator==(const Disk&, const Disk&) = default;
};

// A network interface's cumulative byte counters.
struct Network {
    std::string name;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    friend bool operator==(const Network&, const Network&) = default;
};

// What one probe run reported of a host, before any rate or percentage is
// derived. A plain value, created whole by a parser and never changed
// afterwards. The fields stand in the order of the snapshot's array form.
struct RawSnapshot {
    std::string os;       // "linux", "macos" or "windows"
    std::string os_id;    // os-release's ID on Linux, "macos"; empty when none
    std::string os_like;  // os-release's ID_LIKE; empty when none
    // Identifies the boot: Unix seconds (Linux, macOS) or .NET ticks of the
    // last boot (Windows), as text; empty when unknown.
    std::string boot;
    std::optional<double> uptime;    // seconds since boot, finite and not negative
    std::optional<Cpu> cpu;          // Linux and Windows
    std::optional<double> cpu_busy;  // percent, measured by the host itself (macOS)
    std::optional<Memory> memory;
    std::vector<Disk> disks;                    // in the host's order, at most 128
    std::vector<Network> network;               // in the host's order, at most 128
    std::optional<std::array<double, 3>> load;  // 1, 5 and 15 minutes
    // "cpu", "memory", "uptime", "load", "disks", "network": what the probe
    // could not deliver.
    std::vector<std::string> unavailable;
    bool permission_denied = false;  // a metric failed for want of permission

    friend bool operator==(const RawSnapshot&, const RawSnapshot&) = default;
};

}  // namespace vorlinth_monitoring
