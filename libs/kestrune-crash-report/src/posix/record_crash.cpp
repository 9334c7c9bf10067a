/*
 * Writes the crash record of a failing process from static buffers. The first thread to enter
 * record_crash claims the stage with a compare-exchange, builds the text, and puts the log and
 * then the marker on disk. Other failing threads wait for the final stage, so they do not return
 * and end the process while the files are half done. Paths, names and the buffer for temporary
 * names come from the shared hook state, which must be filled before its installed flag is set.
 */
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "posix/hook_state.hpp"
#include "posix/raw_files.hpp"
#include "record_text.hpp"

namespace kestrune_crash_report::hook {

HookState state;

namespace {

// The record is built here rather than on the stack: the alternate signal
// stack stays small, and nothing is allocated after a failure.
struct CrashScratch {
    char record[kCrashTextLimit + 1024];
    char trace[32 * 1024];
};
CrashScratch scratch;

// 0: nothing recorded, 1: a thread is writing, 2: written.
std::atomic<int> record_stage{0};
std::atomic<long> record_writer{0};

long record_thread_id() {
    return ::syscall(SYS_gettid);
}

void write_record(std::string_view message, std::string_view location, const void* first_frame) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char time[kTimestampCapacity];
    FixedText time_text(time, sizeof time);
    append_crash_timestamp(time_text, now.tv_sec);

    char thread[17] = {};
    (void)::prctl(PR_GET_NAME, thread, 0, 0, 0);
    // A new Linux thread inherits its creator's name, so a thread that is not the main one (whose
    // id equals the process id) but still bears the process name counts as unnamed. The empty name
    // then prints as "(unnamed)".
    if (record_thread_id() != ::getpid() && std::strcmp(thread, state.process_name) == 0) thread[0] = '\0';

    const CrashRecord record{state.program_name,
                             state.program_version,
                             time_text.view(),
                             crash_os_text(),
                             thread,
                             message,
                             location,
                             render_stack_trace(scratch.trace, sizeof scratch.trace, first_frame)};
    FixedText text(scratch.record, sizeof scratch.record);
    append_crash_record(text, record);
    truncate_fixed_text(text);

    // The marker comes last: a failed folder or log write returns early, so this run adds no
    // marker for a log it could not write.
    if (raw_files::make_folders(state.marker_folder) != 0) return;
    if (state.log_folder[0] != '\0' && raw_files::make_folders(state.log_folder) != 0) return;
    if (raw_files::write_file_atomic(state.last_log, text.view(), state.temp, sizeof state.temp) != 0) return;
    (void)raw_files::write_file_atomic(state.marker, kCrashMarker, state.temp, sizeof state.temp);
}

}  // namespace

void record_crash(std::string_view message, std::string_view location, const void* first_frame) {
    if (!state.installed) return;
    const long self = record_thread_id();
    int expected = 0;
    if (record_stage.compare_exchange_strong(expected, 1)) {
        record_writer.store(self);
        const int saved_errno = errno;
        write_record(message, location, first_frame);
        errno = saved_errno;
        record_stage.store(2);
        return;
    }
    // A failure inside the writing itself must not wait for itself.
    if (record_writer.load() == self) return;
    // Polls once a millisecond instead of using a mutex or condition variable, which must not be
    // used in a signal handler.
    while (record_stage.load() != 2) {
        struct timespec pause {
            0, 1'000'000
        };
        ::nanosleep(&pause, nullptr);
    }
}

}  // namespace kestrune_crash_report::hook
