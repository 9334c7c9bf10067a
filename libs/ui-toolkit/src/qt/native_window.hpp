#pragma once

#include <QBackingStore>
#include <QWindow>
#include <memory>
#include <optional>

#include "qt/held_clicks.hpp"
#include "ui_toolkit/input.hpp"

namespace ui_toolkit::qt {

// One native window: turns Qt's events into the toolkit's event list and
// answers the input method's questions from the last frame.
class NativeWindow : public QWindow {
public:
    NativeWindow();

    InputQueue& queue() { return queue_; }
    // What the X server sent for the window, read before Qt hands it over.
    HeldClicks& held_clicks() { return held_clicks_; }
    QBackingStore& backing_store() { return backing_store_; }
    // Logical pixels per point.
    void set_zoom(float zoom) { zoom_ = zoom; }
    float zoom() const { return zoom_; }
    void set_ime_rect(std::optional<QRectF> rect);

    bool needs_frame = true;
    // The user asked to close the window; the next frame sees it.
    bool close_requested = false;
    // Shown, uncovered or resized: the backing store must be painted whole.
    bool full_repaint = true;

protected:
    bool event(QEvent* e) override;

private:
    Vec2 to_points(QPointF p) const { return {static_cast<float>(p.x() / zoom_), static_cast<float>(p.y() / zoom_)}; }
    // The window moved or changed its size under a pointer over it.
    void pointer_after_geometry_change();

    InputQueue queue_;
    // The pointer is over the window as its last motion or leave said.
    bool pointer_over_ = false;
    HeldClicks held_clicks_;
    QBackingStore backing_store_;
    float zoom_ = 1;
    std::optional<QRectF> ime_rect_{};
};

}  // namespace ui_toolkit::qt
