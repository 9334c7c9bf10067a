/*
 * Turns an error value into a fixed text code that begins with "diagnostics_". The views point at
 * string literals, so they stay valid for the whole run and a caller may keep them.
 */
#include "vorlinth_diagnostics/diagnostics_error.hpp"

namespace vorlinth_diagnostics {

std::string_view message(DiagnosticsError error) {
    // With no default label, a compiler can warn when an enumerator is added without a code here.
    switch (error) {
        case DiagnosticsError::Disabled:
            return "diagnostics_disabled";
        case DiagnosticsError::AutomaticDisabled:
            return "diagnostics_automatic_disabled";
        case DiagnosticsError::WaitingForEndpoint:
            return "diagnostics_waiting_for_endpoint";
        case DiagnosticsError::InvalidEndpoint:
            return "diagnostics_endpoint_invalid";
        case DiagnosticsError::Build:
            return "diagnostics_build_invalid";
        case DiagnosticsError::Contract:
            return "diagnostics_contract_rejected";
        case DiagnosticsError::Privacy:
            return "diagnostics_privacy_rejected";
        case DiagnosticsError::Serialization:
            return "diagnostics_serialization_failed";
        case DiagnosticsError::Oversized:
            return "diagnostics_payload_oversized";
        case DiagnosticsError::Io:
            return "diagnostics_storage_failed";
        case DiagnosticsError::QueueFull:
            return "diagnostics_queue_full";
        case DiagnosticsError::Transport:
            return "diagnostics_transport_failed";
    }
    // Reached only by a value that matches no case, such as one cast from a stray integer; it
    // reads as a storage failure.
    return "diagnostics_storage_failed";
}

}  // namespace vorlinth_diagnostics
