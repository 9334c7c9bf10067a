/*
 * Turns a shell kind into fixed text.
 */
#include "vorlinth_domain/records/enums.hpp"

namespace vorlinth_domain {

std::string_view display_name(LocalShellKind kind) {
    switch (kind) {
        case LocalShellKind::PowerShell:
            return "PowerShell";
        case LocalShellKind::CommandPrompt:
            return "Command Prompt";
        case LocalShellKind::Posix:
            return "POSIX shell";
    }
    // Reached by a value that matches no case, so the function still returns a name.
    return "POSIX shell";
}

}  // namespace vorlinth_domain
