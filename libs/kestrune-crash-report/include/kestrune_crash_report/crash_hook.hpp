#pragma once

#include <exception>
#include <source_location>
#include <string_view>

#include "kestrune_crash_report/crash_error.hpp"
#include "kestrune_crash_report/crash_paths.hpp"

namespace kestrune_crash_report {

// Installs the fatal-error hook for the rest of the process: an uncaught
// exception, `fatal`, and SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT write
// "crash-last.log" and then "crash.marker" on the failing thread, after which
// the handler that was installed before runs, so the process still ends as it
// would have. Everything the signal path needs is prepared here: paths,
// names, the stack-trace machinery and an alternate signal stack for this
// thread. Once per process; a second call is `InvalidInput`, as are names
// and paths too long for the prepared buffers.
CrashResult<void> install_crash_hook(const CrashPaths& paths, std::string_view program_name,
                                     std::string_view program_version);

// A fatal error with a message: recorded like any other (with this source
// position), printed to standard error, then the previous terminate handler
// runs and the process aborts.
[[noreturn]] void fatal(std::string_view message, std::source_location location = std::source_location::current());

// The message a failure carries: the exception's what(), or a thrown text
// (`const char*`, std::string, std::string_view); "(no message)" for anything
// else and for no exception. Valid while `failure` is.
std::string_view crash_message_of(const std::exception_ptr& failure);

}  // namespace kestrune_crash_report
