#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui_toolkit/animation.hpp"
#include "ui_toolkit/memory.hpp"
#include "ui_toolkit/repaint.hpp"
#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/text.hpp"

namespace ui_toolkit {

class Ui;
struct ViewportOptions;

// Where frames show further native windows (`Ui::show_viewport`); the
// platform sets it. Without one a frame shows them as areas of its own
// window.
class ViewportHost {
public:
    virtual ~ViewportHost() = default;
    // Shows the window `id` for one frame of `parent`, running `body` as its
    // frame; false while the user closed it and the parent still asks.
    virtual bool show_viewport(Ui& parent, Id id, const ViewportOptions& options,
                               const std::function<void(Ui&)>& body) = 0;
};

// An RGBA image, 8 bits per channel, straight (not premultiplied) alpha, rows
// top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba{};

    Color pixel(int x, int y) const {
        auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// How a texture is sampled where it is drawn larger or smaller than its
// pixels: the nearest pixel (crisp pixel art), or blended between the four
// nearest (photos and logos).
enum class TextureFilter : std::uint8_t { Nearest, Linear };

// What a round of the work between frames did.
struct WorkRound {
    // More may be waiting: another round follows.
    bool more = false;
    // Something the windows draw changed: each gets a frame, at the
    // screen's pace.
    bool changed = false;
};

// What all windows of the application share: memory, animations, the clock,
// text engine, textures and repaint requests. Used on the drawing thread only,
// except `repaint()`.
class Context {
public:
    explicit Context(std::shared_ptr<TextEngine> text = nullptr);

    Memory& memory() { return memory_; }
    Animations& animations() { return animations_; }
    RepaintSignal& repaint() { return *repaint_; }
    // For threads that may outlive this context (a background job finishing
    // after its window closed): once the context is gone, their requests go
    // nowhere instead of into freed memory.
    std::weak_ptr<RepaintSignal> repaint_handle() const { return repaint_; }

    // Seconds on a monotonic clock; tests inject their own.
    void set_clock(std::function<double()> clock) { clock_ = std::move(clock); }
    double now() const { return clock_(); }
    void set_reduced_motion(bool on) { reduced_motion_ = on; }
    bool reduced_motion() const { return reduced_motion_; }

    // Logical pixels per point.
    void set_zoom(float zoom) { zoom_ = zoom; }
    float zoom() const { return zoom_; }

    void set_text_engine(std::shared_ptr<TextEngine> text) { text_ = std::move(text); }
    TextEngine& text() { return *text_; }

    TextureId load_texture(Image image, TextureFilter filter = TextureFilter::Nearest);
    // Replaces a texture's pixels (its filter stays); false when the id names
    // no texture.
    bool update_texture(TextureId id, Image image);
    void free_texture(TextureId id) { textures_.erase(id.value); }
    const Image* texture(TextureId id) const;
    TextureFilter texture_filter(TextureId id) const;
    // Changes with every load and update of the texture; 0 when there is none.
    std::uint64_t texture_version(TextureId id) const;

    // Called at the start and the end of every pass of every window.
    void on_begin_pass(std::function<void(Ui&)> callback) { begin_pass_.push_back(std::move(callback)); }
    void on_end_pass(std::function<void(Ui&)> callback) { end_pass_.push_back(std::move(callback)); }
    void run_begin_pass(Ui& ui) const;
    void run_end_pass(Ui& ui) const;

    // Work the program does between frames, in short rounds: taking in what
    // other threads produced (a terminal's output) without drawing each
    // piece, so that a flood is taken in as fast as that work goes and
    // drawn at the screen's rate. `Application::run` runs a round after a
    // frame or a repaint request, and again while a round says more may be
    // waiting, whenever no input waits and no frame is due.
    void set_between_frames(std::function<WorkRound()> round) { between_frames_ = std::move(round); }
    const std::function<WorkRound()>& between_frames() const { return between_frames_; }

    void set_viewport_host(ViewportHost* host) { viewport_host_ = host; }
    ViewportHost* viewport_host() const { return viewport_host_; }

private:
    // Declared first so that it goes last: what the memory holds may stand
    // between the signal and a worker thread that still wants to wake it
    // (see the desktop's update notifier), and must let go of it before the
    // signal goes.
    std::shared_ptr<RepaintSignal> repaint_ = std::make_shared<RepaintSignal>();
    Memory memory_;
    Animations animations_;
    std::function<double()> clock_{};
    bool reduced_motion_ = false;
    float zoom_ = 1;
    std::shared_ptr<TextEngine> text_{};
    struct Texture {
        Image image;
        std::uint64_t version = 0;
        TextureFilter filter = TextureFilter::Nearest;
    };
    std::unordered_map<std::uint64_t, Texture> textures_{};
    std::uint64_t next_texture_ = 1;
    std::uint64_t texture_versions_ = 0;
    ViewportHost* viewport_host_ = nullptr;
    std::function<WorkRound()> between_frames_{};
    std::vector<std::function<void(Ui&)>> begin_pass_{};
    std::vector<std::function<void(Ui&)>> end_pass_{};
};

}  // namespace ui_toolkit
