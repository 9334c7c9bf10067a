#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/json/result.hpp"
#include "vorlinth_monitoring/raw_snapshot.hpp"

namespace vorlinth_monitoring {

// The PowerShell script of the Windows probe: 2,056 bytes of ASCII, an
// empty first line and 26 more, each ended by a line feed alone. It prints
// one compact JSON snapshot on one line.
std::string_view windows_metrics_script();

// "powershell.exe -NoProfile -NonInteractive -EncodedCommand " and the
// script as UTF-16LE in Base64: 5,542 characters. No quoting is involved,
// so no shell on the host can read the script as anything but one word.
std::string windows_metrics_command();

// The snapshot in the script's output: byte-order marks at the start and
// white space around are ignored, the rest must be one JSON snapshot whose
// `os` is "windows" with at most 128 disks and 128 interfaces. Then a cpu
// whose busy time passes its total, a memory that is empty or overfull, an
// uptime that is negative, and disks without size or with more free than
// total are dropped, and `unavailable` names what is missing. None for any
// other output.
std::optional<RawSnapshot> parse_windows_metrics(std::string_view output);

// The JSON form of a snapshot: an object of its field names (unknown keys
// skipped with their values, a repeated field refused, missing ones
// defaulted) or an array of its values in field order. Counters are
// integers from 0 to 2^64 - 1; lists hold at most 128 disks and 128
// interfaces. The text must hold this one value and nothing but white space
// after it.
vorlinth_domain::json::Result<RawSnapshot> read_snapshot_json(std::string_view text);

}  // namespace vorlinth_monitoring
