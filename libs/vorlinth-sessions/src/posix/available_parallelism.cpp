#include <sched.h>

#include <thread>

#include "vorlinth_sessions/native_runtime.hpp"

namespace vorlinth_sessions {

// The processors this process may run on (its affinity mask, which taskset
// and container limits narrow), else the processors the system has.
std::optional<unsigned> available_parallelism() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return static_cast<unsigned>(count);
    }
    const unsigned online = std::thread::hardware_concurrency();
    if (online == 0) return std::nullopt;
    return online;
}

}  // namespace vorlinth_sessions
