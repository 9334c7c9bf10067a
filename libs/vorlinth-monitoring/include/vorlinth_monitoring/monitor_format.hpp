#pragma once

#include <string>

namespace vorlinth_monitoring {

// Milliseconds since the Unix epoch, as a sample keeps its wall-clock time.
__extension__ typedef unsigned __int128 WallClockMs;

// A byte count with a unit of powers of 1,024 and one decimal ("1.5 KiB",
// "1024.0 TiB"); "—" for a value that is negative or not finite. Rates are
// this followed by "/s".
std::string format_bytes(double bytes);

// The local clock time of a sample's wall-clock milliseconds, "%H:%M:%S";
// "—" when the time lies beyond what the calendar can hold.
std::string format_clock(WallClockMs milliseconds);

}  // namespace vorlinth_monitoring
