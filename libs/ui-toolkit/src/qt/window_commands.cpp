// What a frame learns about its native window, and what it makes the window
// do: viewport commands and the options of shown windows.
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <cmath>

#include "qt/application_impl.hpp"
#include "qt/x11_hints.hpp"

namespace ui_toolkit {
namespace {

// Qt names a corner by the two edges that meet there, so the corner cases return a pair of flags.
Qt::Edges to_qt(ResizeEdge e) {
    switch (e) {
        case ResizeEdge::Left:
            return Qt::LeftEdge;
        case ResizeEdge::Right:
            return Qt::RightEdge;
        case ResizeEdge::Top:
            return Qt::TopEdge;
        case ResizeEdge::Bottom:
            return Qt::BottomEdge;
        case ResizeEdge::TopLeft:
            return Qt::TopEdge | Qt::LeftEdge;
        case ResizeEdge::TopRight:
            return Qt::TopEdge | Qt::RightEdge;
        case ResizeEdge::BottomLeft:
            return Qt::BottomEdge | Qt::LeftEdge;
        case ResizeEdge::BottomRight:
            return Qt::BottomEdge | Qt::RightEdge;
    }
    // Reached only by a value outside the listed ones, which then resizes from the bottom right
    // corner.
    return Qt::BottomEdge | Qt::RightEdge;
}

// Qt's largest window size, its "no maximum".
constexpr int unlimited = 16777215;

// The window's Qt flags and two settings that are kept beside them as properties on the window,
// where current_flags can read them back.
struct Flags {
    Qt::WindowFlags qt;
    bool skip_taskbar = false;
    bool no_activate = false;
};

// Changes the window's flags. A window manager reads most of them only when
// a window is mapped, so a shown window is hidden and shown again.
void set_flags(qt::NativeWindow& n, const Flags& f) {
    // Read before the property is overwritten below. A window that never had it set gives false.
    const bool skip_before = n.property("ui_toolkit_skip_taskbar").toBool();
    // A change of no_activate alone does not count here, but both callers also put it into
    // Qt::WindowDoesNotAcceptFocus, so it shows up as a difference in the flags. A hidden window
    // needs no remapping, as its flags are read when it is next shown.
    const bool remap = n.isVisible() && (n.flags() != f.qt || skip_before != f.skip_taskbar);
    if (remap) n.hide();
    n.setFlags(f.qt);
    // Qt's own name for "show without activating" (its widgets set it).
    n.setProperty("_q_showWithoutActivating", f.no_activate);
    n.setProperty("ui_toolkit_skip_taskbar", f.skip_taskbar);
    qt::set_skip_taskbar(n, f.skip_taskbar);
    if (remap) n.show();
}

// Callers start from these and alter only what they mean to change, so other flags, such as a
// stay-on-top hint, survive set_flags.
Flags current_flags(const qt::NativeWindow& n) {
    return {n.flags(), n.property("ui_toolkit_skip_taskbar").toBool(),
            n.property("_q_showWithoutActivating").toBool()};
}

}  // namespace

namespace qt {

// Entries follow the order of QGuiApplication::screens(). The monitor index that info() reports
// and the one BorderlessOnMonitor takes count in that same order, so no screen may be skipped or
// sorted here.
std::vector<MonitorInfo> monitors(float zoom) {
    auto points = [zoom](QRect r) {
        return Rect::from_min_size(Vec2{static_cast<float>(r.x()), static_cast<float>(r.y())} / zoom,
                                   Vec2{static_cast<float>(r.width()), static_cast<float>(r.height())} / zoom);
    };
    auto px = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    std::vector<MonitorInfo> out;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry(), a = s->availableGeometry();
        // Only the work area's offset from the screen's corner is scaled, not the corner itself:
        // with the screen at x 1920, its work area at x 1950 and a ratio of 2, the result is 1920
        // + 30 * 2 = 1980.
        const qreal r = s->devicePixelRatio();
        // Qt keeps a screen's top-left corner in the system's pixels and
        // divides its size by the ratio.
        const PixelRect work{g.x() + px((a.x() - g.x()) * r), g.y() + px((a.y() - g.y()) * r), px(a.width() * r),
                             px(a.height() * r)};
        out.push_back({points(g), points(a), static_cast<float>(r), s->name().toStdString(), work, s == primary});
    }
    return out;
}

// Gives the size the window's whole device pixels really cover, which may be a fraction: 101 wide
// at ratio 1.25 is 126.25, rounded to 126 pixels, and 126 / 1.25 gives 100.8.
QSizeF device_logical_size(QSize logical, qreal ratio) {
    if (ratio <= 0) return QSizeF(logical);
    // Qt's own rounding of a logical size to device pixels.
    const QSize device = logical * ratio;
    return QSizeF(device.width() / ratio, device.height() / ratio);
}

}  // namespace qt

// Takes a snapshot of the window's state. Positions and sizes are Qt's logical units divided by
// the zoom, the reverse of what apply_options and apply do.
ViewportInfo Application::Impl::info(const Window& w) const {
    const qt::NativeWindow& n = *w.native;
    const float zoom = ctx.zoom();
    ViewportInfo v;
    v.id = w.id;
    // The owner may no longer be in the map; the parent then keeps its default value.
    if (w.owner) {
        if (auto it = windows.find(*w.owner); it != windows.end()) v.parent = it->second.id;
    }
    v.outer_position =
        Vec2{static_cast<float>(n.framePosition().x()), static_cast<float>(n.framePosition().y())} / zoom;
    const QSizeF inner = qt::device_logical_size(n.size(), n.devicePixelRatio());
    v.inner_size = Vec2{static_cast<float>(inner.width()), static_cast<float>(inner.height())} / zoom;
    auto points = [zoom](QSize s) { return Vec2{static_cast<float>(s.width()), static_cast<float>(s.height())} / zoom; };
    v.min_inner_size = points(n.minimumSize());
    v.max_inner_size = points(n.maximumSize());
    v.monitor_scale = static_cast<float>(n.devicePixelRatio());
    v.zoom = zoom;
    v.focused = n.isActive();
    v.minimized = n.windowState() & Qt::WindowMinimized;
    v.maximized = n.windowState() & Qt::WindowMaximized;
    v.fullscreen = n.windowState() & Qt::WindowFullScreen;
    v.close_requested = n.close_requested;
    // Before the window manager framed the window its frame counts as none.
    const QRect f = n.frameGeometry();
    v.outer_rect = Rect::from_min_size(Vec2{static_cast<float>(f.x()), static_cast<float>(f.y())} / zoom,
                                       Vec2{static_cast<float>(f.width()), static_cast<float>(f.height())} / zoom);
    v.title = n.title().toStdString();
    v.monitors = qt::monitors(zoom);
    // If the window's screen is not in the list, the monitor keeps its default value.
    const auto screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i)
        if (screens[i] == n.screen()) v.monitor = static_cast<int>(i);
    v.system_theme = system_theme;
    return v;
}

// Sends the window only the options that differ from the previous ones, so what the user or a
// command changed in between stays until that option itself changes.
void Application::Impl::apply_options(Window& w, const std::optional<ViewportOptions>& before,
                                      const ViewportOptions& now) {
    qt::NativeWindow& n = *w.native;
    const float zoom = ctx.zoom();
    auto qsize = [zoom](Vec2 s) {
        return QSize(static_cast<int>(std::lround(s.x * zoom)), static_cast<int>(std::lround(s.y * zoom)));
    };
    // Takes a pointer to a member and compares that field in both sets. Without earlier options
    // every field counts as changed, which sets up a new window in full.
    auto changed = [&](auto field) { return !before || !((*before).*field == now.*field); };
    if (changed(&ViewportOptions::title)) n.setTitle(QString::fromStdString(now.title));
    if (changed(&ViewportOptions::size)) n.resize(qsize(now.size));
    if (changed(&ViewportOptions::position) && now.position) {
        n.setFramePosition(QPoint(static_cast<int>(std::lround(now.position->x * zoom)),
                                  static_cast<int>(std::lround(now.position->y * zoom))));
    }
    // A window that cannot be resized has its minimum and maximum both pinned to its size, so a
    // new size must move both limits too.
    const bool limits = changed(&ViewportOptions::resizable) || (!now.resizable && changed(&ViewportOptions::size));
    if (limits || changed(&ViewportOptions::min_size)) {
        // A default QSize is negative, which amounts to no minimum.
        const QSize least = now.min_size ? qsize(*now.min_size) : QSize();
        n.setMinimumSize(now.resizable ? least : qsize(now.size));
    }
    if (limits) n.setMaximumSize(now.resizable ? QSize(unlimited, unlimited) : qsize(now.size));
    if (changed(&ViewportOptions::clear_color)) n.full_repaint = true;
    if (changed(&ViewportOptions::frameless) || changed(&ViewportOptions::no_activate) ||
        changed(&ViewportOptions::no_taskbar)) {
        Flags f = current_flags(n);
        f.qt.setFlag(Qt::FramelessWindowHint, now.frameless);
        f.qt.setFlag(Qt::WindowDoesNotAcceptFocus, now.no_activate);
        // A tool window has no task bar entry on the platforms that have
        // one; on X11 the state hint says so as well.
        f.qt = (f.qt & ~Qt::WindowType_Mask) | (now.no_taskbar ? Qt::Tool : Qt::Window);
        f.skip_taskbar = now.no_taskbar;
        f.no_activate = now.no_activate;
        set_flags(n, f);
    }
    // Comes last, so a window shown for the first time already has its size, limits and flags.
    if (changed(&ViewportOptions::visible)) n.setVisible(now.visible);
}

// Carries out one command. A command type without a branch below still compiles and does nothing.
void Application::Impl::apply(Window& w, const ViewportCommand& c) {
    qt::NativeWindow& n = *w.native;
    const float zoom = ctx.zoom();
    // No limit (an infinite maximum size) is Qt's largest size.
    auto length = [zoom](float v) {
        // At zoom 1.5 a length of 300.5 is 450.75 and becomes 450. NaN is tested for by name
        // because it fails both comparisons and would reach the cast, whose result is then
        // undefined.
        const float px = v * zoom;
        return std::isnan(px) || px <= 0 ? 0 : px >= static_cast<float>(unlimited) ? unlimited : static_cast<int>(px);
    };
    auto qsize = [&](Vec2 s) { return QSize(length(s.x), length(s.y)); };
    std::visit(
        [&](const auto& cmd) {
            using T = std::decay_t<decltype(cmd)>;
            if constexpr (std::is_same_v<T, command::Close>) {
                // Only marks the window; nothing is destroyed here, so the reference stays usable.
                w.closing = true;
            } else if constexpr (std::is_same_v<T, command::CancelClose>) {
                n.close_requested = false;
            } else if constexpr (std::is_same_v<T, command::RequestPaste>) {
                // The text arrives as an ordinary event in the window's queue. A clipboard without
                // text sends none.
                const QString text = QGuiApplication::clipboard()->text();
                if (!text.isEmpty()) n.queue().push(PasteEvent{text.toStdString()});
            } else if constexpr (std::is_same_v<T, command::Title>) {
                n.setTitle(QString::fromStdString(cmd.text));
            } else if constexpr (std::is_same_v<T, command::OuterPosition>) {
                n.setFramePosition(QPoint(static_cast<int>(cmd.pos.x * zoom), static_cast<int>(cmd.pos.y * zoom)));
            } else if constexpr (std::is_same_v<T, command::InnerSize>) {
                n.resize(qsize(cmd.size));
            } else if constexpr (std::is_same_v<T, command::MinInnerSize>) {
                n.setMinimumSize(qsize(cmd.size));
            } else if constexpr (std::is_same_v<T, command::MaxInnerSize>) {
                n.setMaximumSize(qsize(cmd.size));
            } else if constexpr (std::is_same_v<T, command::Resizable>) {
                // Off pins both limits to the present size; on lifts both, including a minimum or
                // maximum set earlier.
                n.setMinimumSize(cmd.on ? QSize() : n.size());
                n.setMaximumSize(cmd.on ? QSize(unlimited, unlimited) : n.size());
            } else if constexpr (std::is_same_v<T, command::Maximized>) {
                // Off returns to the normal state from whichever state the window is in, so it
                // ends full screen as well.
                cmd.on ? n.showMaximized() : n.showNormal();
            } else if constexpr (std::is_same_v<T, command::Minimized>) {
                cmd.on ? n.showMinimized() : n.showNormal();
            } else if constexpr (std::is_same_v<T, command::Fullscreen>) {
                cmd.on ? n.showFullScreen() : n.showNormal();
            } else if constexpr (std::is_same_v<T, command::Visible>) {
                n.setVisible(cmd.on);
            } else if constexpr (std::is_same_v<T, command::Level>) {
                // Both hints are written each time, so they never stay set together, and any other
                // level clears both.
                n.setFlag(Qt::WindowStaysOnTopHint, cmd.level == WindowLevel::AlwaysOnTop);
                n.setFlag(Qt::WindowStaysOnBottomHint, cmd.level == WindowLevel::AlwaysOnBottom);
            } else if constexpr (std::is_same_v<T, command::StartMove>) {
                n.startSystemMove();
            } else if constexpr (std::is_same_v<T, command::BeginResize>) {
                n.startSystemResize(to_qt(cmd.edge));
            } else if constexpr (std::is_same_v<T, command::Focus>) {
                n.requestActivate();
            } else if constexpr (std::is_same_v<T, command::ToolWindow>) {
                Flags f = current_flags(n);
                // The window type is a field of several bits, not a flag of its own, so the old
                // type is cleared before the new one goes in.
                f.qt = (f.qt & ~Qt::WindowType_Mask) | Qt::Tool;
                f.qt.setFlag(Qt::WindowDoesNotAcceptFocus, cmd.no_activate);
                f.skip_taskbar = true;
                f.no_activate = cmd.no_activate;
                set_flags(n, f);
            } else if constexpr (std::is_same_v<T, command::BorderlessOnMonitor>) {
                const auto screens = QGuiApplication::screens();
                // An index can outlive its monitor, for instance after one is unplugged; the
                // command is then dropped before anything on the window has changed.
                if (cmd.monitor < 0 || cmd.monitor >= screens.size()) return;
                n.setFlag(Qt::FramelessWindowHint, true);
                n.setScreen(screens[cmd.monitor]);
                n.setGeometry(screens[cmd.monitor]->geometry());
                // Ends a maximized, minimized or full screen state, in which the window would not
                // keep the geometry just given.
                n.showNormal();
            }
        },
        c);
}

}  // namespace ui_toolkit
