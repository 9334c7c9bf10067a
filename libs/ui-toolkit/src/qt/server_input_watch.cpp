#include "qt/server_input_watch.hpp"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "qt/input_events.hpp"

namespace ui_toolkit::qt {
namespace {

// An XInput 2 device event as libxcb hands it over (it puts the full
// sequence number after the first 32 bytes): the fields read here.
constexpr std::size_t kEventType = 8;
constexpr std::size_t kDevice = 10;
constexpr std::size_t kTime = 12;
constexpr std::size_t kDetail = 16;
constexpr std::size_t kEventWindow = 24;
constexpr std::size_t kSource = 56;
constexpr std::size_t kFlags = 60;
constexpr std::size_t kDeviceEventSize = 64;
constexpr std::uint16_t kKeyPress = 2;
constexpr std::uint16_t kKeyRelease = 3;
constexpr std::uint16_t kButtonPress = 4;
constexpr std::uint16_t kButtonRelease = 5;
// Set on a press made up from a touch, which has no button of its own.
constexpr std::uint32_t kPointerEmulated = 1u << 16;

template <class T>
T field(const std::uint8_t* event, std::size_t offset) {
    T value;
    std::memcpy(&value, event + offset, sizeof value);
    return value;
}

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
        // Its length counts the 4-byte words past the first 32 bytes.
        if (ge->extension == xinput_opcode_ && 32 + 4 * static_cast<std::size_t>(ge->length) + 4 >= kDeviceEventSize)
            xinput_event(static_cast<const std::uint8_t*>(message));
    }
    return false;
}

void ServerInputWatch::xinput_event(const std::uint8_t* event) {
    const auto kind = field<std::uint16_t>(event, kEventType);
    const bool key = kind == kKeyPress || kind == kKeyRelease;
    if (!key && kind != kButtonPress && kind != kButtonRelease) return;
    const auto detail = field<std::uint32_t>(event, kDetail);
    const auto time = field<std::uint32_t>(event, kTime);
    // The device's own report names itself as its source; the master
    // pointer's and keyboard's name the device they came from.
    const bool from_device = field<std::uint16_t>(event, kDevice) == field<std::uint16_t>(event, kSource);
    HeldClicks* clicks = find_(field<std::uint32_t>(event, kEventWindow));
    if (!clicks) return;
    if (key) {
        if (!from_device) clicks->key({time, detail, kind == kKeyPress});
        return;
    }
    if ((field<std::uint32_t>(event, kFlags) & kPointerEmulated) || !pointer_button_names(detail)) return;
    if (from_device) {
        clicks->device_button(time);
    } else {
        clicks->pointer_button({time, detail, kind == kButtonPress});
    }
}

}  // namespace ui_toolkit::qt
