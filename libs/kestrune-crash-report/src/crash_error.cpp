/*
 * Turns a crash error into one English line; an `Io` error without a path gives the system reason
 * alone.
 */
#include "kestrune_crash_report/crash_error.hpp"

namespace kestrune_crash_report {

std::string CrashError::message() const {
    if (kind == CrashErrorKind::InvalidInput) return "invalid input: " + detail;
    if (path.empty()) return code.message();
    return path.string() + ": " + code.message();
}

}  // namespace kestrune_crash_report
