#pragma once

#include <QObject>
#include <QSizeF>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qt/layers_below.hpp"
#include "qt/native_window.hpp"
#include "qt/paint.hpp"
#include "qt/server_input_watch.hpp"
#include "qt/text_engine.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/damage.hpp"

namespace ui_toolkit {

namespace qt {
// The screens in Qt's order, which `command::BorderlessOnMonitor` uses.
std::vector<MonitorInfo> monitors(float zoom);
// A window's size in logical pixels as its device pixels make it. Qt keeps
// the logical size whole and rounds the device pixels from it, so at a
// fractional scale they reach past it: 853 × 1.5 is 1279.5, and the window
// and its backing store have 1280 columns. Laid out and painted to the
// whole size alone, the last column and row showed half the clear colour.
QSizeF device_logical_size(QSize logical, qreal ratio);
}  // namespace qt

struct Application::Impl : ViewportHost {
    using Clock = std::chrono::steady_clock;

    struct Window {
        std::unique_ptr<qt::NativeWindow> native;
        // The frame function of a window of its own; a window shown by
        // another one's frame runs the body that frame hands over.
        std::function<void(Ui&)> update;
        Id id{};
        std::optional<std::uint64_t> owner{};  // the window whose frame shows this one
        WindowState state;
        ViewportOptions options;
        FrameOutput last;
        bool has_frame = false;
        // A frame command closed it, or the user did and the frame let it.
        bool closing = false;

        // Pacing: when the window asked to be drawn again, and the time its
        // next frame is a refresh after (when its last frame began, or was
        // due if it began a little late).
        std::optional<Clock::time_point> repaint_at{};
        Clock::time_point paced_from{};
        // The frame of the owner that last showed this window, and the one
        // in which this window's own frame ran.
        std::uint64_t shown_in = 0;
        std::uint64_t ran_in = 0;

        // What the backing store holds: painted from `last` unless it must
        // be painted whole.
        bool full_repaint = true;
        QSize painted_size{};
        float painted_zoom = 0;
        qreal painted_ratio = 0;
        std::unordered_map<std::uint64_t, std::uint64_t> painted_textures{};
        std::uint64_t presents = 0;
        std::uint64_t painted_pixels = 0;  // logical pixels of the last present
        std::uint64_t banded_parts = 0;
        std::size_t covered_layers = 0;    // left out of the last painting under an opaque cover
        Clock::duration last_paint{};      // the last present's painting and flush
        // The pixels under a cover (a dialog's scrim) while it shows.
        std::optional<qt::LayersBelow> below{};
    };

    Context ctx;
    SystemTheme system_theme = SystemTheme::Unknown;
    // Follows the desktop portal's light or dark setting.
    std::unique_ptr<QObject> settings_watcher{};
    // Tells each window of the clicks the X server holds back.
    std::unique_ptr<qt::ServerInputWatch> server_input{};
    std::shared_ptr<qt::QtTextEngine> text;
    qt::TextureCache textures;
    qt::ShadowCache shadows;
    qt::GlyphSprites glyph_sprites;
    std::uint64_t sprites_fonts_generation = 0;
    // Bands a large part of a window is painted in at most (see
    // Application::set_paint_bands).
    static constexpr int kMostPaintBands = 8;
    int most_paint_bands = kMostPaintBands;
    std::map<std::uint64_t, Window> windows;
    std::uint64_t next_window = 1;
    // The windows whose frames run now, innermost last.
    std::vector<std::uint64_t> running{};
    // Shown windows the user closed, while their owners keep asking for them.
    struct Refused {
        std::uint64_t owner = 0;
        std::uint64_t asked_in = 0;
    };
    std::unordered_map<Id, Refused> refused{};
    // A frame ran or a repaint was asked for since the last round of the
    // work between frames, or that round said more was waiting.
    bool work_waiting = false;
    // Windows of their own that ran a frame since the text cache was trimmed.
    std::unordered_set<std::uint64_t> ran_since_trim{};
    Clock::time_point last_trim{};

    Window* find(WindowHandle h) {
        auto it = windows.find(h.value);
        return it == windows.end() ? nullptr : &it->second;
    }
    std::uint64_t handle_of(const Window& w) const;

    // window_commands.cpp
    ViewportInfo info(const Window& w) const;
    void apply(Window& w, const ViewportCommand& c);
    // Makes the native window follow `now`, from `before` (none: a new window).
    void apply_options(Window& w, const std::optional<ViewportOptions>& before, const ViewportOptions& now);

    // frame.cpp
    std::uint64_t open(ViewportOptions options, std::function<void(Ui&)> update, Id id,
                       std::optional<std::uint64_t> owner);
    void frame(Window& w, const std::function<void(Ui&)>& update);
    void after_frame(Window& w, Clock::time_point started);
    void close_unshown_children(Window& owner);
    void erase(std::uint64_t handle);
    void schedule(Window& w, Clock::time_point at);
    Clock::duration frame_period(const Window& w) const;
    bool wants_frame(const Window& w, Clock::time_point now) const;
    void step(bool all);
    void trim_text_cache(Clock::time_point now);
    bool idle() const;
    // Runs a round of the context's work between frames when some may be
    // waiting; whether it ran one.
    bool work_between_frames();
    std::optional<Clock::time_point> next_wake();
    // The held clicks of the window with this X id, if it is one of ours.
    qt::HeldClicks* held_clicks_of(std::uint32_t native_window);
    bool show_viewport(Ui& parent, Id id, const ViewportOptions& options,
                       const std::function<void(Ui&)>& body) override;

    // present.cpp
    // Whether the window's drawing changed since `before`.
    bool present(Window& w, const FrameOutput& before);
    // Paints the parts (in the window's points times the zoom) of the last
    // frame, whole.
    // `logical` is the window's size in logical pixels as its device pixels
    // make it (`device_logical_size`).
    void paint(Window& w, QPaintDevice& device, QSizeF logical, const std::vector<QRect>& parts);
    // Paints the parts from some of the frame's layers, each part starting
    // from `under`'s pixels where given, else from the clear colour.
    void paint(Window& w, QPaintDevice& device, QSizeF logical, const std::vector<QRect>& parts,
               std::span<const LayerPaint> layers, const QImage* under);
    // Paints the parts of the last frame into the window's backing store,
    // through the pixels kept under a cover where it has one.
    void paint_window(Window& w, QPaintDevice& device, QSizeF logical, const std::vector<QRect>& parts,
                      const TextureChanged& texture_changed);
};

}  // namespace ui_toolkit
