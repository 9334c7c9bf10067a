/*
 * Sets up crash recording for the process and serves uncaught exceptions and explicit fatal
 * errors. install_crash_hook does beforehand what a failing process cannot rely on: it copies
 * paths and names into the fixed buffers of hook::state, opens the trace pipe and loads the
 * unwinder. The terminate handler and fatal then call hook::record_crash, hand over to the
 * terminate handler that was set before, and abort if it returns. They share that state, so it
 * must be filled before the first handler is set.
 */
#include "kestrune_crash_report/crash_hook.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fixed_text.hpp"
#include "posix/hook_state.hpp"

namespace kestrune_crash_report {
namespace {

// Copies `text` with its terminating zero; false when it does not fit or
// holds a zero byte of its own.
bool hook_copy(char* out, std::size_t capacity, std::string_view text) {
    if (text.size() >= capacity || text.find('\0') != std::string_view::npos) return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

std::string hook_base_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The first object dl_iterate_phdr reports is the program itself.
int hook_note_program_image(struct dl_phdr_info* info, std::size_t, void*) {
    // The range starts inverted, so the first loadable segment sets both ends. With a load address
    // of 0x5000 and one segment at 0x1000 of 0x200 bytes, it becomes 0x6000 to 0x6200, the end
    // excluded. Without such a segment both ends are 0.
    std::uintptr_t begin = UINTPTR_MAX;
    std::uintptr_t end = 0;
    for (int at = 0; at < info->dlpi_phnum; ++at) {
        const auto& header = info->dlpi_phdr[at];
        if (header.p_type != PT_LOAD) continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        begin = std::min(begin, start);
        end = std::max(end, start + header.p_memsz);
    }
    hook::state.image_base = info->dlpi_addr;
    hook::state.image_begin = begin == UINTPTR_MAX ? 0 : begin;
    hook::state.image_end = end;
    // A nonzero result stops dl_iterate_phdr, so the shared libraries reported later cannot
    // overwrite the program's range.
    return 1;
}

void hook_note_names() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    (void)hook_copy(hook::state.process_name, sizeof hook::state.process_name, name);
    std::error_code error;
    const auto image = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!hook_copy(hook::state.image_name, sizeof hook::state.image_name, hook_base_name(image.string())))
        (void)hook_copy(hook::state.image_name, sizeof hook::state.image_name, "(program)");
    dl_iterate_phdr(hook_note_program_image, nullptr);
}

void crash_terminate_handler() {
    const std::exception_ptr failure = std::current_exception();
    // No source position survives an uncaught exception; the trace shows
    // where it came from.
    hook::record_crash(crash_message_of(failure), "(unknown)", __builtin_return_address(0));
    // The handler saved at installation still gets its turn; abort covers one that is absent or
    // returns.
    if (hook::state.previous_terminate != nullptr) hook::state.previous_terminate();
    std::abort();
}

void fatal_write_stderr(std::string_view text) {
    // One write may take only part of the text; the next round sends the rest.
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

// Rethrows the exception so that the catch clauses can tell its type. The result is a view, not a
// copy, so the caller must keep `failure` alive while using it.
std::string_view crash_message_of(const std::exception_ptr& failure) {
    constexpr std::string_view none = "(no message)";
    if (!failure) return none;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        const char* what = error.what();
        return what != nullptr ? std::string_view(what) : none;
    } catch (const char* text) {
        return text != nullptr ? std::string_view(text) : none;
    } catch (const std::string& text) {
        return text;
    } catch (std::string_view text) {
        return text;
    } catch (...) {
    }
    return none;
}

CrashResult<void> install_crash_hook(const CrashPaths& paths, std::string_view program_name,
                                     std::string_view program_version) {
    auto& state = hook::state;
    if (state.installed) return std::unexpected(CrashError::invalid_input("the crash hook is installed already"));
    // Absolute, so that a later change of the working folder cannot move
    // where a crash is written.
    std::error_code error;
    const auto last_log = std::filesystem::absolute(paths.last_log, error);
    if (error) return std::unexpected(CrashError{CrashErrorKind::Io, error, paths.last_log, {}});
    const auto marker = std::filesystem::absolute(paths.marker, error);
    if (error) return std::unexpected(CrashError{CrashErrorKind::Io, error, paths.marker, {}});
    // The temporary name adds at most 50 bytes to a crash file's path.
    const auto fits = [](char* out, std::size_t capacity, const std::filesystem::path& path) {
        // Keeps 64 bytes of the buffer free for that name: with a buffer of 4096 bytes, a path of
        // 4031 fits and one of 4032 does not.
        return hook_copy(out, capacity - 64, path.string());
    };
    if (!fits(state.last_log, sizeof state.last_log, last_log) || !fits(state.marker, sizeof state.marker, marker) ||
        !fits(state.log_folder, sizeof state.log_folder, last_log.parent_path()) ||
        !fits(state.marker_folder, sizeof state.marker_folder, marker.parent_path()))
        return std::unexpected(CrashError::invalid_input("a crash file's path is too long: " + marker.string()));
    if (!hook_copy(state.program_name, sizeof state.program_name, program_name) ||
        !hook_copy(state.program_version, sizeof state.program_version, program_version))
        return std::unexpected(CrashError::invalid_input("the program name or version is too long"));
    // The last step that can fail comes after the other checks, so no error return leaves an open
    // pipe behind, and `installed` is still false for another try. O_NONBLOCK keeps a full or
    // empty pipe from stalling the failing process.
    if (::pipe2(state.trace_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        state.trace_pipe[0] = state.trace_pipe[1] = -1;
        return std::unexpected(CrashError::io(errno, "pipe"));
    }
    hook_note_names();
    // The first backtrace loads the unwinder, which allocates: never do that
    // for the first time inside a failure.
    void* prime[4];
    (void)::backtrace(prime, 4);
    // Ready before the first handler is: a failure from now on is recorded.
    state.installed = true;
    state.previous_terminate = std::set_terminate(crash_terminate_handler);
    hook::install_signal_handlers();
    return {};
}

[[noreturn]] void fatal(std::string_view message, std::source_location location) {
    // On this stack: a second thread failing meanwhile has its own.
    char location_text[PATH_MAX + 64];
    FixedText where(location_text, sizeof location_text);
    where.append(location.file_name());
    where.push(':');
    where.append_decimal(location.line());
    where.push(':');
    where.append_decimal(location.column());
    // The return address lies in the caller of fatal, so the trace starts there.
    hook::record_crash(message, where.view(), __builtin_return_address(0));
    fatal_write_stderr("fatal error: ");
    fatal_write_stderr(message);
    fatal_write_stderr(" at ");
    fatal_write_stderr(where.view());
    fatal_write_stderr("\n");
    // Installation makes crash_terminate_handler the current handler, so the one saved then is run
    // instead of entering this hook again. Without an installed hook nothing was saved, and the
    // current handler is asked for.
    const std::terminate_handler previous =
        hook::state.installed ? hook::state.previous_terminate : std::get_terminate();
    if (previous != nullptr) previous();
    std::abort();
}

}  // namespace kestrune_crash_report
