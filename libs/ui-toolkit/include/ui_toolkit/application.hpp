#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/error.hpp"
#include "ui_toolkit/input.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit {

struct WindowHandle {
    std::uint64_t value = 0;
    bool operator==(const WindowHandle&) const = default;
};

struct WindowOptions {
    std::string title;
    Vec2 size{800, 600};  // inner size in points
    Color clear_color = Color::rgb(255, 255, 255);
    bool visible = true;
};

// The desktop platform: native windows on Qt, one frame loop on the calling
// thread for all of them, and the context they share.
class Application {
public:
    struct Options {
        // Renders without a display (Qt's offscreen platform), for tests
        // and benchmarks.
        bool headless = false;
    };
    static std::expected<std::unique_ptr<Application>, Error> create(Options options);
    ~Application();

    Context& context();

    WindowHandle open_window(WindowOptions options, std::function<void(Ui&)> update);
    void close_window(WindowHandle window);
    bool is_open(WindowHandle window) const;
    std::size_t window_count() const;
    // Frames run so far in the window.
    std::uint64_t frames(WindowHandle window) const;
    // The window's input queue: synthetic events go in here.
    InputQueue* input(WindowHandle window);
    // What the window's last frame produced.
    const FrameOutput* last_output(WindowHandle window) const;
    // The platform window (a QWindow), for tests that feed platform events.
    void* native_window(WindowHandle window);

    // Handles the platform's pending events and runs a frame in every window
    // that got input or asked for a repaint (in all windows with `all`).
    void step(bool all = false);
    // Runs frames until the last window closed.
    int run();

    // Paints the window's last frame into an image at a scale (physical
    // pixels per logical pixel); runs a first frame if there was none.
    std::expected<Image, Error> screenshot(WindowHandle window, float scale);

    struct Impl;

private:
    explicit Application(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_{};
};

std::expected<void, Error> save_png(const Image& image, const std::filesystem::path& path);

}  // namespace ui_toolkit
