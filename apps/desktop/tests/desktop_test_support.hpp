#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui_toolkit/application.hpp"

namespace vorlinth_desktop::testing {

// The built program; VORLINTH_TEST_DESKTOP_PROGRAM names another build of
// it (e.g. the release-like one, to read a scenario's frame times as a
// person's program has them).
inline const std::string program = [] {
    const char* other = std::getenv("VORLINTH_TEST_DESKTOP_PROGRAM");
    return std::string(other != nullptr && *other != '\0' ? other : VORLINTH_DESKTOP_PROGRAM);
}();

// The steps of a close after the app was made, as the exit trace names them.
inline const std::vector<std::string> app_shutdown_trace = {"close requested",
                                                            "start app on_exit",
                                                            "start stop account services",
                                                            "end stop account services",
                                                            "start save prefs",
                                                            "end save prefs",
                                                            "start save session logs",
                                                            "end save session logs",
                                                            "start write the data file",
                                                            "end write the data file",
                                                            "start stop sessions and runtime",
                                                            "end stop sessions and runtime",
                                                            "end app on_exit"};

// The headless application, on an offscreen screen of 1600 x 1000 (Qt's
// own 800 x 600 is smaller than the windows under test). One per process:
// the first call decides the screen, and QT_QPA_PLATFORM keeps naming it
// for the rest of the process, so that every later application gets it too.
std::unique_ptr<ui_toolkit::Application> headless_app();

// Polls until `done`, by default for at most a minute (a loaded machine
// starts a sanitizer build of a Qt program slowly).
inline bool wait_until(const std::function<bool()>& done,
                       std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs the application's frames until `done`, a minute at most: polling is
// how an X client sees the server.
inline bool step_app_until(ui_toolkit::Application& platform, const std::function<bool()>& done) {
    return wait_until([&] {
        platform.step(true);
        return done();
    });
}

// Runs a frame of `window`, and more while input pushed for it still waits
// in its queue: keys typed after one that closed or opened a dialog or menu
// wait for the keyboard to settle, a frame or a few, as the program's loop
// runs them.
inline void frames_taking_input(ui_toolkit::Application& platform, ui_toolkit::WindowHandle window) {
    // A key may have closed the window (Ctrl+Q): then nothing waits.
    const auto waiting = [&] {
        const auto* queue = platform.input(window);
        return queue != nullptr && !queue->empty();
    };
    platform.step(true);
    for (int i = 0; i <= ui_toolkit::InputQueue::kMostWaitingFrames && waiting(); ++i)
        platform.step(true);
}

// Saves a screenshot into UI_TOOLKIT_SCREENSHOTS when that is set.
inline void keep_screenshot(const ui_toolkit::Image& image, const std::string& name) {
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS")) {
        (void)ui_toolkit::save_png(image, std::filesystem::path(dir) / (name + ".png"));
    }
}

}  // namespace vorlinth_desktop::testing
