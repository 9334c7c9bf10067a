#include "qt/server_input_watch.hpp"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

#include "qt/input_events.hpp"

namespace ui_toolkit::qt {
namespace {

// Key and button events of XInput 2 share one layout; libxcb's struct for a
// press serves all four.
using DeviceEvent = xcb_input_button_press_event_t;

}  // namespace

std::unique_ptr<ServerInputWatch> ServerInputWatch::watch(Find find) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return nullptr;
    constexpr char kName[] = "XInputExtension";
    auto* reply = xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
    if (!reply) return nullptr;
    const bool present = reply->present != 0;
    const std::uint8_t opcode = reply->major_opcode;
    std::free(reply);
    if (!present) return nullptr;
    auto watch = std::unique_ptr<ServerInputWatch>(new ServerInputWatch(opcode, std::move(find)));
    QCoreApplication::instance()->installNativeEventFilter(watch.get());
    return watch;
}

ServerInputWatch::ServerInputWatch(std::uint8_t xinput_opcode, Find find)
    : xinput_opcode_(xinput_opcode), find_(std::move(find)) {}

ServerInputWatch::~ServerInputWatch() {
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool ServerInputWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t kind = generic->response_type & 0x7f;
    if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
        const auto* k = static_cast<const xcb_key_press_event_t*>(message);
        if (HeldClicks* clicks = find_(k->event)) clicks->key({k->time, k->detail, kind == XCB_KEY_PRESS});
    } else if (kind == XCB_GE_GENERIC) {
        const auto* ge = static_cast<const xcb_ge_generic_event_t*>(message);
        // Its length counts the 4-byte words past the first 32 bytes; libxcb
        // puts the full sequence number after those, as its struct has it.
        if (ge->extension == xinput_opcode_ && 32 + 4 * static_cast<std::size_t>(ge->length) + 4 >= sizeof(DeviceEvent))
            xinput_event(static_cast<const DeviceEvent*>(message));
    }
    return false;
}

void ServerInputWatch::xinput_event(const DeviceEvent* event) {
    const std::uint16_t kind = event->event_type;
    const bool key = kind == XCB_INPUT_KEY_PRESS || kind == XCB_INPUT_KEY_RELEASE;
    if (!key && kind != XCB_INPUT_BUTTON_PRESS && kind != XCB_INPUT_BUTTON_RELEASE) return;
    // The device's own report names itself as its source; the master
    // pointer's and keyboard's name the device they came from.
    const bool from_device = event->deviceid == event->sourceid;
    HeldClicks* clicks = find_(event->event);
    if (!clicks) return;
    if (key) {
        if (!from_device) clicks->key({event->time, event->detail, kind == XCB_INPUT_KEY_PRESS});
        return;
    }
    // A press made up from a touch has no button of its own.
    if ((event->flags & XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED) || !pointer_button_names(event->detail)) return;
    if (from_device) {
        clicks->device_button(event->time);
    } else {
        clicks->pointer_button({event->time, event->detail, kind == XCB_INPUT_BUTTON_PRESS});
    }
}

}  // namespace ui_toolkit::qt
