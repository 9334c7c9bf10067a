#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "test_support/rerun.hpp"
#include "test_support/xvfb.hpp"

namespace test_support {

// Runs the current test again in a fresh process that is a Qt client of a
// fresh X server: Qt's application object ends its process with its X
// server, so the server must outlive the process. Inside the rerun,
// in_rerun() is true.
// `screen` is Xvfb's screen as width x height x depth.
inline ::testing::AssertionResult rerun_current_test_on_xvfb(
    std::chrono::milliseconds timeout = std::chrono::seconds(120), const std::string& screen = "1280x800x24") {
    XvfbServer server(screen);
    if (!server.ok()) return ::testing::AssertionFailure() << server.error();
    ProcessOptions options;
    options.env = server.env();
    options.env["QT_QPA_PLATFORM"] = "xcb";
    return rerun_passed(rerun_current_test(options, timeout));
}

}  // namespace test_support
