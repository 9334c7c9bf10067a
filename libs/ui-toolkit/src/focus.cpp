#include "ui_toolkit/focus.hpp"

#include <algorithm>

namespace ui_toolkit {

void FocusState::register_focusable(Id id, Rect rect) {
    order_.emplace_back(id, rect);
    if (focused_ == id) focused_rect_ = rect;
}

void FocusState::move(bool backwards) {
    if (order_.empty()) return;
    auto it = std::find_if(order_.begin(), order_.end(), [&](const auto& e) { return e.first == focused_; });
    std::size_t n = order_.size();
    std::size_t next = 0;
    if (it == order_.end()) {
        next = backwards ? n - 1 : 0;
    } else {
        std::size_t i = static_cast<std::size_t>(it - order_.begin());
        next = backwards ? (i + n - 1) % n : (i + 1) % n;
    }
    focused_ = order_[next].first;
    focused_rect_ = order_[next].second;
}

void FocusState::end_frame() {
    if (focused_ && std::none_of(order_.begin(), order_.end(), [&](const auto& e) { return e.first == focused_; })) {
        // Focus requested in this frame for a widget shown only from the next
        // frame on stays; focus on a widget that went away does not.
        if (!requested_this_frame_) focused_.reset();
    }
    if (!focused_) focused_rect_.reset();
    requested_this_frame_ = false;
}

}  // namespace ui_toolkit
