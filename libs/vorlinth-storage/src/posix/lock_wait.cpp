#include "posix/lock_wait.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace vorlinth_storage::detail {
namespace {

using Clock = std::chrono::steady_clock;

// The pause between attempts when the kernel cannot wait for us (a failure
// other than a held lock, or no thread to wait on).
constexpr std::chrono::milliseconds kRetryPause{25};

// A blocking flock alone is not fair: a releasing process that comes straight
// back for the lock usually retakes it before the woken waiter runs, and a
// busy writer can starve the others past the time-out. So a waiter first takes
// a turnstile, a lock on the first byte of the same file, and holds it while
// it waits for the flock: a writer coming back finds the turnstile taken and
// queues behind the waiter. The turnstile is an open-file-description lock, so
// like the flock it belongs to the descriptor, not to the process (threads
// exclude each other), and a kill frees it. The two kinds of lock never
// conflict with each other, so the flock alone still excludes programs that
// know nothing of the turnstile.
enum class Gate { Held, Busy, Unavailable };

Gate set_gate(int fd, short type, bool wait) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) == 0) return Gate::Held;
        if (errno == EINTR) continue;
        // A file system without these locks still has the flock.
        return errno == EAGAIN || errno == EACCES ? Gate::Busy : Gate::Unavailable;
    }
}

void open_gate(int fd) {
    set_gate(fd, F_UNLCK, false);
}

// One attempt without waiting. The turnstile stays held when only the flock
// was busy, so the wait that follows keeps its place in line.
bool take_now(int fd) {
    if (set_gate(fd, F_WRLCK, false) == Gate::Busy) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    open_gate(fd);
    return true;
}

// Waits in the kernel for the turnstile, then for the flock. Every failure is
// retried (after a pause) until `give_up` says the caller has left.
template <class GiveUp>
bool take_waiting(int fd, GiveUp give_up) {
    for (;;) {
        set_gate(fd, F_WRLCK, true);
        if (::flock(fd, LOCK_EX) == 0) {
            open_gate(fd);
            return true;
        }
        if (errno == EINTR) continue;
        if (give_up()) return false;
        std::this_thread::sleep_for(kRetryPause);
    }
}

// Gives up a place in line. Done explicitly rather than left to the close: a
// child forked meanwhile may share the descriptor.
std::nullopt_t leave_line(const vorlinth_domain::UniqueFd& fd) {
    open_gate(fd.get());
    return std::nullopt;
}

std::optional<vorlinth_domain::UniqueFd> poll_until(vorlinth_domain::UniqueFd fd, Clock::time_point deadline) {
    while (!take_now(fd.get())) {
        if (Clock::now() >= deadline) return leave_line(fd);
        std::this_thread::sleep_for(kRetryPause);
    }
    return fd;
}

// The descriptor passed between the caller, who waits until the deadline on a
// condition variable, and the thread that waits in the kernel. Whichever of
// the two comes second decides: a caller gone at the deadline leaves the lock
// to be freed by the waiting thread as soon as it gets it.
struct Handover {
    std::mutex mutex;
    std::condition_variable ready;
    vorlinth_domain::UniqueFd fd;
    bool taken = false;
    bool abandoned = false;
};

void wait_in_kernel(const std::shared_ptr<Handover>& handover) {
    const int fd = handover->fd.get();
    const bool taken = take_waiting(fd, [&] {
        std::lock_guard lock(handover->mutex);
        return handover->abandoned;
    });
    std::lock_guard lock(handover->mutex);
    if (taken && !handover->abandoned) {
        handover->taken = true;
        handover->ready.notify_all();
        return;
    }
    // Unlocked explicitly, as in leave_line.
    if (taken) {
        ::flock(fd, LOCK_UN);
    } else {
        open_gate(fd);
    }
    handover->fd.reset();
}

}  // namespace

std::optional<vorlinth_domain::UniqueFd> take_file_lock(vorlinth_domain::UniqueFd fd, Clock::time_point deadline) {
    if (take_now(fd.get())) return fd;
    if (Clock::now() >= deadline) return leave_line(fd);

    auto handover = std::make_shared<Handover>();
    handover->fd = std::move(fd);
    try {
        // A blocked flock cannot be called off, so the wait runs on a thread
        // of its own that may outlive the deadline until the lock is freed.
        std::thread(wait_in_kernel, handover).detach();
    } catch (const std::system_error&) {
        return poll_until(std::move(handover->fd), deadline);
    }
    std::unique_lock lock(handover->mutex);
    if (handover->ready.wait_until(lock, deadline, [&] { return handover->taken; })) {
        return std::move(handover->fd);
    }
    handover->abandoned = true;
    return std::nullopt;
}

}  // namespace vorlinth_storage::detail
