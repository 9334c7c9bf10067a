/*
 * Counts the buttons a device has reported and the pointer has not, marks keys sent in between as
 * having overtaken a click, and remembers which pointer button ends the wait.
 */
#include "qt/held_clicks.hpp"

#include <algorithm>

namespace ui_toolkit::qt {

void HeldClicks::device_button(std::uint32_t time) {
    if (awaited_ > 0 && time - awaited_since_ > kKeptAfterMs) awaited_ = 0;
    if (awaited_ == 0) {
        awaited_since_ = time;
        overtaken_ = false;
    }
    ++awaited_;
}

void HeldClicks::pointer_button(const ServerButton& button) {
    if (awaited_ == 0) return;
    // Only the last awaited button ends the wait: with a press and a release outstanding, the
    // press lowers the count to 1 and returns here.
    if (--awaited_ > 0 || !overtaken_) return;
    wait_ends_ = button;
    overtaken_ = false;
}

void HeldClicks::key(const ServerKey& key) {
    // The server's clock wraps around; the difference does not mind.
    if (awaited_ > 0 && key.time - awaited_since_ > kKeptAfterMs) awaited_ = 0;
    const bool overtook = awaited_ > 0;
    overtaken_ = overtaken_ || overtook;
    if (keys_.size() == kMostKeys) keys_.pop_front();
    keys_.push_back({key, overtook});
}

bool HeldClicks::overtook(const ServerKey& key) {
    // Finds the oldest equal key; erasing it below lets an identical later one be matched next.
    const auto found = std::ranges::find(keys_, key, &SentKey::key);
    if (found == keys_.end()) return false;
    const bool overtook = found->overtook;
    // Those before it were keys Qt dropped (a dead key it composed).
    keys_.erase(keys_.begin(), found + 1);
    return overtook;
}

bool HeldClicks::ends_wait(const ServerButton& button) {
    if (wait_ends_ != button) return false;
    wait_ends_.reset();
    return true;
}

}  // namespace ui_toolkit::qt
