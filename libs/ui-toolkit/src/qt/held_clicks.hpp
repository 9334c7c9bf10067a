#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace ui_toolkit::qt {

// A key and a pointer button event as the X server sent them: its time (the
// server's milliseconds), the key's code or the button's number, and
// whether it went down.
struct ServerKey {
    std::uint32_t time = 0;
    std::uint32_t code = 0;
    bool pressed = false;
    friend bool operator==(const ServerKey&, const ServerKey&) = default;
};
struct ServerButton {
    std::uint32_t time = 0;
    std::uint32_t button = 0;
    bool pressed = false;
    friend bool operator==(const ServerButton&, const ServerButton&) = default;
};

// One window's clicks the X server holds back. A window manager that
// focuses or raises a window on a click grabs the pointer's buttons: a
// press waits frozen until the manager lets it through (a busy one, after
// a keymap change, a few hundred milliseconds later) while the keyboard is
// not held, so keys typed after the click reach the window before it.
// XInput 2 reports the press at once on the device that made it; the
// pointer's own report comes when the manager lets it go. Told both and the
// keys in the server's order (as events are read), this says which keys Qt
// hands over later overtook a click, and after which of the pointer's
// buttons they belong.
class HeldClicks {
public:
    // Past this a button the device reported is taken as kept by the window
    // manager (the pointer never hands it over).
    static constexpr std::uint32_t kKeptAfterMs = 1000;

    // In the server's order: the device's own report of a button, the
    // pointer's report of it, a key.
    void device_button(std::uint32_t time);
    void pointer_button(const ServerButton& button);
    void key(const ServerKey& key);

    // In the order Qt hands the events over (the server's, later): whether
    // this key overtook a click (it and the typing after it wait), and
    // whether this button is the one the waiting typing follows.
    bool overtook(const ServerKey& key);
    bool ends_wait(const ServerButton& button);

private:
    // The most keys kept while Qt has not handed them over (one that Qt
    // drops is never asked for).
    static constexpr std::size_t kMostKeys = 256;
    struct SentKey {
        ServerKey key;
        bool overtook = false;
    };

    int awaited_ = 0;
    std::uint32_t awaited_since_ = 0;
    bool overtaken_ = false;
    // Every key the server sent that Qt has not handed over yet, in order:
    // the same key in the same millisecond before and after a click is told
    // apart by its place.
    std::deque<SentKey> keys_{};
    std::optional<ServerButton> wait_ends_{};
};

}  // namespace ui_toolkit::qt
