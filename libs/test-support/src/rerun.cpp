/*
 * Runs one test of the current program again in a process of its own, marked by an environment
 * variable through which in_rerun tells the two runs apart.
 */
#include "test_support/rerun.hpp"

#include <cstdlib>
#include <filesystem>

namespace test_support {
namespace {
constexpr const char* kRerunVariable = "VORLINTH_TEST_RERUN";
}

ProcessResult rerun_test(const std::string& full_name, ProcessOptions options, std::chrono::milliseconds timeout) {
    options.env[kRerunVariable] = "1";
    // Read in the parent, where the link names the running test program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return run_process({self, "--gtest_filter=" + full_name}, timeout, options);
}

bool in_rerun() {
    const char* value = std::getenv(kRerunVariable);
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace test_support
