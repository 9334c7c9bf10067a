/*
 * Maps each collection failure to a fixed English sentence through one stateless switch.
 */
#include "vorlinth_monitoring/collect_error.hpp"

namespace vorlinth_monitoring {

// The views point at string literals, so callers may keep them without copying.
std::string_view message(CollectError error) {
    switch (error) {
        case CollectError::Unsupported:
            return "the host's system is not supported by the metrics probe";
        case CollectError::PermissionDenied:
            return "the metrics probe was denied permission on the host";
        case CollectError::TimedOut:
            return "the metrics collection timed out";
        case CollectError::InvalidResponse:
            return "the metrics probe gave an invalid response";
        case CollectError::Connection:
            return "the metrics probe could not run over the connection";
    }
    // Reached by a value without a case above, such as byte 5 cast to the enum.
    return "unknown metrics collection error";
}

}  // namespace vorlinth_monitoring
