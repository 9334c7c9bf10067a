#pragma once

// What the Linux and macOS parsers share beyond the section table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_monitoring/probe_numbers.hpp"
#include "vorlinth_monitoring/raw_snapshot.hpp"

namespace vorlinth_monitoring::probe_text {

// The first `count` characters of `text` (an ill-formed UTF-8 subpart
// counts as one), copied.
std::string first_chars(std::string_view text, std::size_t count);

// `text` without the White_Space at its end.
std::string_view trim_end(std::string_view text);

// The remaining words of `fields` joined with single spaces: a mount point
// that df printed with blanks in it.
std::string join_rest(ProbeFields& fields);

// Whether `output` begins with the marker line: the marker and a line feed,
// no carriage return between them.
bool starts_with_marker(std::string_view output, std::string_view marker);

// The first three words of `line` as load averages, each a usable float.
std::optional<std::array<double, 3>> three_loads(std::string_view line);

// A line of "df -Pk" (Filesystem, 1024-blocks, Used, Available, Capacity,
// Mounted on) with at least six words: the device, and the disk when its
// block counts are numbers whose bytes fit 64 bits, its size is not 0 and
// its free space not above its size; its used blocks when they are a number
// not above size less available. Blanks inside the mount point come out as
// single spaces.
struct DfLine {
    std::string_view device;
    std::optional<Disk> disk;
};
std::optional<DfLine> read_df_line(std::string_view line);

// Names what the snapshot lacks, in the shell probes' order: "cpu" (when
// `has_cpu` is false), "memory", "uptime", "load", "disks", "network".
void name_missing_metrics(RawSnapshot& snapshot, bool has_cpu);

}  // namespace vorlinth_monitoring::probe_text
