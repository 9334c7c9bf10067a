#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/error.hpp"
#include "ui_toolkit/input.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit {

struct WindowHandle {
    std::uint64_t value = 0;
    bool operator==(const WindowHandle&) const = default;
};

// A window of its own (`Application::open_window`) is made like one that a
// frame shows.
using WindowOptions = ViewportOptions;

// The desktop platform: native windows on Qt, one frame loop on the calling
// thread for all of them, and the context they share.
class Application {
public:
    struct Options {
        // Renders without a display (Qt's offscreen platform), for tests
        // and benchmarks.
        bool headless = false;
        // The D-Bus address to ask and follow the desktop's light or dark
        // setting on; unset: the session bus, except headless (tests bring
        // a private bus).
        std::optional<std::string> settings_bus{};
        // The program's name towards the window system (on X11 the class of
        // its windows); unset: the executable's. Set before the first window.
        std::optional<std::string> application_name{};
    };
    static std::expected<std::unique_ptr<Application>, Error> create(Options options);
    ~Application();

    Context& context();

    WindowHandle open_window(WindowOptions options, std::function<void(Ui&)> update);
    void close_window(WindowHandle window);
    // The id a window's frames see as `ViewportInfo::id`.
    Id viewport_id(WindowHandle window) const;
    // The window with that viewport id, among those open (shown windows too).
    std::optional<WindowHandle> window_of(Id viewport) const;
    bool is_open(WindowHandle window) const;
    std::size_t window_count() const;
    // The monitors, in the order of the system and of the monitor indices
    // that commands take; what frames see as `ViewportInfo::monitors`.
    std::vector<MonitorInfo> monitors() const;
    // The desktop's light or dark wish, read at start and followed while
    // the application runs (unknown headless without a settings bus).
    SystemTheme system_theme() const;
    // Frames run so far in the window.
    std::uint64_t frames(WindowHandle window) const;
    // The window's input queue: synthetic events go in here.
    InputQueue* input(WindowHandle window);
    // What the window's last frame produced.
    const FrameOutput* last_output(WindowHandle window) const;
    // The platform window (a QWindow), for tests that feed platform events.
    void* native_window(WindowHandle window);

    // What reached the screen: frames painted, the logical pixels the last
    // one painted (only where its drawing changed) and how long painting
    // them into the backing store and flushing it to the window took; and
    // how many parts of the window, presented or in a screenshot, were
    // painted in bands of rows (see set_paint_bands); and how many layers the
    // last painting left out, hidden under a layer that starts by filling
    // the whole window opaquely.
    struct PaintStats {
        std::uint64_t presents = 0;
        std::uint64_t painted_pixels = 0;
        std::chrono::steady_clock::duration last_paint{};
        std::uint64_t banded_parts = 0;
        std::size_t covered_layers = 0;
    };
    PaintStats paint_stats(WindowHandle window) const;

    // Handles the platform's pending events and runs a frame in every window
    // that got input, was shown, resized or asked to close, or whose repaint
    // request is due (in all windows with `all`). Repaint requests come due a
    // screen refresh after the window's last frame at the soonest. A frame
    // that had input, or whose drawing changed, asks for the next one,
    // unless (without input) it asked for one within 50 ms by itself.
    void step(bool all = false);
    // Runs frames until the last window closed, and the context's work
    // between frames (`Context::set_between_frames`) while no frame is due.
    int run();

    // Paints the window's last frame into an image at a scale (physical
    // pixels per logical pixel); runs a first frame if there was none.
    std::expected<Image, Error> screenshot(WindowHandle window, float scale);
    // At most how many bands of rows a large part of a window (or of a
    // screenshot) is painted in side by side, one per painting thread at a
    // time; 1 paints it on the calling thread alone. The pixels are the
    // same either way.
    void set_paint_bands(int most);
    // What the window's backing store holds: the parts of its frames that
    // were painted and flushed, at the window's own scale.
    std::expected<Image, Error> presented(WindowHandle window);

    struct Impl;

private:
    explicit Application(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_{};
};

std::expected<void, Error> save_png(const Image& image, const std::filesystem::path& path);
// A PNG file's bytes, and back; needs no application.
std::expected<std::vector<std::uint8_t>, Error> encode_png(const Image& image);
std::expected<Image, Error> decode_png(std::span<const std::uint8_t> bytes);

// Limits for pictures that come from outside: the size the file announces is
// checked before any pixel is decoded, and the decoder may not allocate more.
struct ImageBounds {
    int max_width = 0;
    int max_height = 0;
    std::size_t max_bytes = 0;  // of decoded pixels and the decoder's buffers
};
// Decodes a picture of the given format ("png", "jpeg", "bmp", "webp") into
// 8-bit RGBA, alpha not premultiplied; refuses a picture larger than the
// bounds, an empty one, or one whose decoded size differs from its header's.
std::expected<Image, Error> decode_image_bounded(std::span<const std::uint8_t> bytes, std::string_view format,
                                                 const ImageBounds& bounds);

}  // namespace ui_toolkit
