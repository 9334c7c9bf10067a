#include <signal.h>
#include <ucontext.h>

#include <cerrno>
#include <cstdint>

#include "fixed_text.hpp"
#include "posix/hook_state.hpp"

namespace kestrune_crash_report::hook {
namespace {

// Large enough for the handler's own frames under the sanitizers; the
// record itself lives in static buffers.
alignas(16) char crash_signal_stack[256 * 1024];

std::string_view signal_message(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "signal SIGSEGV";
        case SIGBUS:
            return "signal SIGBUS";
        case SIGILL:
            return "signal SIGILL";
        case SIGFPE:
            return "signal SIGFPE";
        default:
            return "signal SIGABRT";
    }
}

std::uintptr_t signal_program_counter(void* context) {
    if (context == nullptr) return 0;
    const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.pc);
#else
    (void)user;
    return 0;
#endif
}

// A signal carries no source position: the faulting instruction is given as
// an offset in the program's image ("vorlinth+0x1a2b"), or as an address.
std::string_view signal_location_text(std::uintptr_t pc, char* signal_location, std::size_t capacity) {
    FixedText text(signal_location, capacity);
    if (pc == 0) {
        text.append("(unknown)");
    } else if (pc >= state.image_begin && pc < state.image_end) {
        text.append(state.image_name);
        text.append("+0x");
        text.append_hex(pc - state.image_base);
    } else {
        text.append("0x");
        text.append_hex(pc);
    }
    return text.view();
}

void crash_signal_handler(int signal, siginfo_t* info, void* context) {
    const int saved_errno = errno;
    const std::uintptr_t pc = signal_program_counter(context);
    // On this stack: a second thread failing meanwhile has its own.
    char location[kMaxNameBytes + 64];
    record_crash(signal_message(signal), signal_location_text(pc, location, sizeof location),
                 reinterpret_cast<const void*>(pc));
    std::size_t index = 0;
    while (index + 1 < kHookedSignalCount && kHookedSignals[index] != signal)
        ++index;
    (void)::sigaction(signal, &state.previous[index], nullptr);
    errno = saved_errno;
    // A signal that a process sent (abort, kill) is sent again and arrives
    // with the previous disposition once this handler returns. A fault that
    // the kernel raised recurs by itself when the faulting instruction runs
    // again, and a previous handler then sees the fault's own details.
    if (info == nullptr || info->si_code <= 0) (void)::raise(signal);
}

}  // namespace

void install_signal_handlers() {
    stack_t stack{};
    stack.ss_sp = crash_signal_stack;
    stack.ss_size = sizeof crash_signal_stack;
    (void)::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = crash_signal_handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t at = 0; at < kHookedSignalCount; ++at)
        (void)::sigaction(kHookedSignals[at], &action, &state.previous[at]);
}

}  // namespace kestrune_crash_report::hook
