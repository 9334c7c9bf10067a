// Installs the crash hook on the folder given first and then fails as the
// second argument says; the crash tests run it and look at what it left.
#include <pthread.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "kestrune_crash_report/crash_hook.hpp"

namespace {

// Both the pointer and what it points at are volatile: the compiler can
// neither know the address is null nor drop the read when its value is
// unused (at -O2 a plain read whose result was discarded was removed, and
// the thread did not fail).
volatile int* volatile null_pointer = nullptr;
volatile bool never = false;

int dereference_null() {
    return *null_pointer;
}

int recurse_without_end(int depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (never) return pad[0];
    return recurse_without_end(depth + 1) + pad[0];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER MODE [MESSAGE]\n", argv[0]);
        return 2;
    }
    namespace crash = kestrune_crash_report;
    const std::string_view mode = argv[2];
    const std::string message = argc > 3 ? argv[3] : "";
    if (auto installed = crash::install_crash_hook(crash::CrashPaths::in_folder(argv[1]), "crash-child", "1.2.3");
        !installed) {
        std::fprintf(stderr, "install: %s\n", installed.error().message().c_str());
        return 3;
    }
    if (mode == "throw") throw std::runtime_error(message);
    if (mode == "throw-int") throw 42;
    if (mode == "fatal") crash::fatal(message);
    if (mode == "null") return dereference_null();
    if (mode == "overflow") return recurse_without_end(0);
    if (mode == "null-in-thread") {
        std::thread([] { (void)dereference_null(); }).join();
    }
    if (mode == "fatal-in-named-thread") {
        std::thread([&] {
            pthread_setname_np(pthread_self(), "crash-worker");
            crash::fatal(message);
        }).join();
    }
    if (mode == "install-twice") {
        auto again = crash::install_crash_hook(crash::CrashPaths::in_folder(argv[1]), "crash-child", "1.2.3");
        std::printf("%s\n", again ? "installed" : again.error().message().c_str());
        return 0;
    }
    if (mode == "exit") return 0;
    std::fprintf(stderr, "unknown mode %s\n", argv[2]);
    return 2;
}
