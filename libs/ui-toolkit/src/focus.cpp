#include "ui_toolkit/focus.hpp"

#include <algorithm>

namespace ui_toolkit {

void FocusState::register_focusable(Id id, Rect rect, bool tabbable, Rect clip, LayerId layer) {
    const FocusedPlace place{rect, clip, layer};
    order_.push_back({id, place, tabbable});
    if (focused_ == id) focused_place_ = place;
}

void FocusState::move(bool backwards) {
    std::vector<const Focusable*> ring;
    for (const Focusable& f : order_) {
        if (f.tabbable) ring.push_back(&f);
    }
    if (ring.empty()) return;
    auto it = std::find_if(ring.begin(), ring.end(), [&](const Focusable* f) { return f->id == focused_; });
    const std::size_t n = ring.size();
    std::size_t next = backwards ? n - 1 : 0;
    if (it != ring.end()) {
        auto i = static_cast<std::size_t>(it - ring.begin());
        next = backwards ? (i + n - 1) % n : (i + 1) % n;
    }
    focused_ = ring[next]->id;
    focused_place_ = ring[next]->place;
}

void FocusState::end_frame() {
    if (focused_ && std::none_of(order_.begin(), order_.end(), [&](const Focusable& f) { return f.id == focused_; })) {
        // Focus requested in this frame for a widget shown only from the next
        // frame on stays; focus on a widget that went away does not.
        if (!requested_this_frame_) focused_.reset();
    }
    if (!focused_) focused_place_.reset();
    requested_this_frame_ = false;
}

}  // namespace ui_toolkit
