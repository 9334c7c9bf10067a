/*
 * Turns the current call stack into text, one frame per line, without allocating for the symbols.
 * backtrace_symbols_fd can write only to a descriptor, so the lines pass through the pipe in the
 * hook state into a static buffer, and from there, shortened, into the caller's buffer. The static
 * buffer and the pipe allow one caller at a time, which record_crash ensures by its stage.
 */
#include <execinfo.h>
#include <unistd.h>

#include <cerrno>

#include "fixed_text.hpp"
#include "posix/hook_state.hpp"

namespace kestrune_crash_report::hook {
namespace {

constexpr int kMaxFrames = 64;

// The frame lines as backtrace_symbols_fd wrote them.
char raw_trace[32 * 1024];

// Discards leftovers so that old bytes do not mix with the new trace. The loop ends when a read
// gives nothing or fails, so it relies on a read end that does not block when the pipe is empty.
void drain_trace_pipe() {
    char sink[512];
    while (::read(state.trace_pipe[0], sink, sizeof sink) > 0) {
    }
}

// "/usr/lib/x/libfoo.so(sym+0x1)[0x2]" becomes "libfoo.so(sym+0x1)[0x2]": the
// folders of an image may name the user (a home folder), and the log leaves
// the machine in a report.
void append_frame_line(FixedText& out, std::string_view line) {
    std::size_t image_end = line.find_first_of("([");
    if (image_end == std::string_view::npos) image_end = line.size();
    const std::size_t slash = line.substr(0, image_end).rfind('/');
    if (slash != std::string_view::npos) line.remove_prefix(slash + 1);
    out.append(line);
}

}  // namespace

std::string_view render_stack_trace(char* out, std::size_t capacity, const void* first_frame) {
    FixedText text(out, capacity);
    if (state.trace_pipe[1] < 0) return text.view();
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    // Frames above the faulting instruction belong to the handler and are skipped. When the
    // address is null or not among the frames, the whole trace is kept.
    int first = 0;
    if (first_frame != nullptr) {
        for (int at = 0; at < count; ++at) {
            if (frames[at] == first_frame) {
                first = at;
                break;
            }
        }
    }
    drain_trace_pipe();
    ::backtrace_symbols_fd(frames + first, count - first, state.trace_pipe[1]);
    std::size_t filled = 0;
    while (filled < sizeof raw_trace) {
        const ssize_t got = ::read(state.trace_pipe[0], raw_trace + filled, sizeof raw_trace - filled);
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    std::string_view lines(raw_trace, filled);
    bool first_line = true;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        // Without a line feed at the end (a full buffer can cut the last line), npos takes all
        // that remains and the loop ends.
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        if (line.empty()) continue;
        if (!first_line) text.push('\n');
        append_frame_line(text, line);
        first_line = false;
    }
    return text.view();
}

}  // namespace kestrune_crash_report::hook
