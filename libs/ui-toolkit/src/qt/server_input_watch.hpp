#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <memory>

#include "qt/held_clicks.hpp"

struct xcb_input_button_press_event_t;

namespace ui_toolkit::qt {

// Reads the X server's pointer buttons and keys as Qt reads them from the
// connection, before Qt hands them over as events, and tells each
// window's `HeldClicks` of them in the server's order: XInput 2 device
// events, which Qt passes over for the pointer's own, and the keys.
class ServerInputWatch final : public QAbstractNativeEventFilter {
public:
    // The clicks of the window with this X id; none for a window not ours.
    using Find = std::function<HeldClicks*(std::uint32_t window)>;
    // None where the platform is not X or its server has no XInput 2.
    static std::unique_ptr<ServerInputWatch> watch(Find find);
    ~ServerInputWatch() override;
    ServerInputWatch(const ServerInputWatch&) = delete;
    ServerInputWatch& operator=(const ServerInputWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    ServerInputWatch(std::uint8_t xinput_opcode, Find find);
    void xinput_event(const xcb_input_button_press_event_t* event);

    std::uint8_t xinput_opcode_;
    Find find_;
};

}  // namespace ui_toolkit::qt
