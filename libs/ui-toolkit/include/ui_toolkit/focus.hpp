#pragma once

#include <optional>
#include <vector>

#include "ui_toolkit/geometry.hpp"
#include "ui_toolkit/id.hpp"
#include "ui_toolkit/layers.hpp"

namespace ui_toolkit {

// Where a focusable widget was shown: its rectangle and the clip of its
// region, in points of its layer.
struct FocusedPlace {
    Rect rect{};
    Rect clip = Rect::everything();
    LayerId layer{};
};

// Keyboard focus of one window: one focused id, requests and give-ups, and
// Tab order from the order focusable widgets appear in a frame.
class FocusState {
public:
    std::optional<Id> focused() const { return focused_; }
    bool has_focus(Id id) const { return focused_ == id; }
    void request(Id id) {
        focused_ = id;
        requested_this_frame_ = true;
    }
    void surrender(Id id) {
        if (focused_ == id) focused_.reset();
    }
    void clear() { focused_.reset(); }

    // A focusable widget shown in this frame; Tab reaches it when
    // `tabbable` (not under a modal surface), in the order of the calls.
    void register_focusable(Id id, Rect rect, bool tabbable = true, Rect clip = Rect::everything(), LayerId layer = {});
    std::optional<Rect> focused_rect() const {
        return focused_place_ ? std::optional<Rect>(focused_place_->rect) : std::nullopt;
    }
    // The focused widget's rectangle, clip and layer as last shown.
    std::optional<FocusedPlace> focused_place() const { return focused_place_; }
    // Moves focus to the next (or previous) focusable widget of this frame.
    void move(bool backwards);
    // Ends a frame: focus on a widget that was not shown is dropped.
    void end_frame();

    void begin_pass() { order_.clear(); }

private:
    std::optional<Id> focused_{};
    std::optional<FocusedPlace> focused_place_{};
    struct Focusable {
        Id id;
        FocusedPlace place;
        bool tabbable = true;
    };
    std::vector<Focusable> order_{};
    bool requested_this_frame_ = false;
};

}  // namespace ui_toolkit
