#pragma once

#include <cstdint>
#include <string_view>

namespace vorlinth_monitoring {

// Why one collection gave no snapshot: the library's one error. One byte,
// as the host's monitor state keeps it.
enum class CollectError : std::uint8_t {
    // A probe command failed without a permission text, or the sample held
    // no usable metric and no permission marker.
    Unsupported = 0,
    // A probe command failed with a permission text, or the sample held no
    // usable metric and the permission marker.
    PermissionDenied = 1,
    // The collection's deadline passed first.
    TimedOut = 2,
    // Output that is not UTF-8, too much of it, a command the SSH core
    // refused, or no probe marker.
    InvalidResponse = 3,
    // The remote command failed otherwise (channel time-out, closed or
    // cancelled session, transport), or the limiter was closed.
    Connection = 4,
};

// One English line, such as "the metrics collection timed out".
std::string_view message(CollectError error);

}  // namespace vorlinth_monitoring
