#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "test_support/process.hpp"

namespace test_support {

// Runs one test of this test program again in a fresh process, with the
// environment changes given: for tests that need a process-wide state of
// their own (a library preloaded from the start, no session bus, a locked
// keyring that must not leak into other tests). Inside the rerun,
// in_rerun() is true and the test does its real work.
ProcessResult rerun_test(const std::string& full_name, ProcessOptions options,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));
bool in_rerun();

inline std::string current_test_name() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

inline ProcessResult rerun_current_test(ProcessOptions options = {},
                                        std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    return rerun_test(current_test_name(), std::move(options), timeout);
}

// Success when the rerun ran exactly the one test and it passed; otherwise
// a failure that carries the rerun's output.
inline ::testing::AssertionResult rerun_passed(const ProcessResult& result) {
    if (result.ok() && result.out.find("[  PASSED  ] 1 test.") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rerun failed (exit " << result.exit_code << ", signal "
                                         << result.term_signal << (result.timed_out ? ", timed out" : "") << ")\n"
                                         << result.out << result.err;
}

}  // namespace test_support
