#pragma once

#include <limits.h>
#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "kestrune_crash_report/crash_text.hpp"

namespace kestrune_crash_report::hook {

inline constexpr int kHookedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
inline constexpr std::size_t kHookedSignalCount = sizeof kHookedSignals / sizeof kHookedSignals[0];
inline constexpr std::size_t kMaxNameBytes = 255;

// Everything the fatal-error paths read, filled once by install_crash_hook
// before any handler is in place; afterwards only read (the folders are
// changed and restored while they are created).
struct HookState {
    char last_log[PATH_MAX] = {};
    char marker[PATH_MAX] = {};
    char log_folder[PATH_MAX] = {};
    char marker_folder[PATH_MAX] = {};
    char temp[PATH_MAX + 64] = {};
    char program_name[kMaxNameBytes + 1] = {};
    char program_version[kMaxNameBytes + 1] = {};
    // The main thread's name when the hook was installed: other threads
    // inherit it until they get one of their own.
    char process_name[17] = {};
    // The program's own image, to give a faulting address as a position in it.
    char image_name[kMaxNameBytes + 1] = {};
    std::uintptr_t image_base = 0;
    std::uintptr_t image_begin = 0;
    std::uintptr_t image_end = 0;
    // backtrace_symbols_fd writes here and the record reads it back.
    int trace_pipe[2] = {-1, -1};
    struct sigaction previous[kHookedSignalCount] = {};
    std::terminate_handler previous_terminate = nullptr;
    bool installed = false;
};

extern HookState state;

// Writes the crash record of this failure unless one was written already in
// this process (the abort that follows a fatal error or an uncaught
// exception adds nothing). A second thread failing meanwhile waits until the
// first one's record is on disk. `first_frame`: the address from which the
// stack trace starts (frames before it are the hook's own); none: all.
void record_crash(std::string_view message, std::string_view location, const void* first_frame);

// The stack trace of the calling thread from `first_frame` on, one frame per
// line without the folders of the images' paths, into `out`.
std::string_view render_stack_trace(char* out, std::size_t capacity, const void* first_frame);

void install_signal_handlers();

}  // namespace kestrune_crash_report::hook
