#include "ui_toolkit/application.hpp"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>

#include "qt/native_window.hpp"
#include "qt/paint.hpp"
#include "qt/text_engine.hpp"

// Qt's font database keeps fontconfig's patterns for the life of the
// process (the application object is never destroyed), which the leak
// checker of sanitizer builds would report at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace ui_toolkit {
namespace {

// Qt allows one application object per process and it must outlive every
// window; it is made on first use and kept until the process ends.
QGuiApplication* gui_application(bool headless) {
    if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return existing;
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vorlinth";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
    return app;
}

Qt::CursorShape to_qt(CursorShape c) {
    switch (c) {
        case CursorShape::Default:
            return Qt::ArrowCursor;
        case CursorShape::PointingHand:
            return Qt::PointingHandCursor;
        case CursorShape::Text:
            return Qt::IBeamCursor;
        case CursorShape::Move:
            return Qt::SizeAllCursor;
        case CursorShape::Grab:
            return Qt::OpenHandCursor;
        case CursorShape::Grabbing:
            return Qt::ClosedHandCursor;
        case CursorShape::NotAllowed:
            return Qt::ForbiddenCursor;
        case CursorShape::Wait:
            return Qt::WaitCursor;
        case CursorShape::Crosshair:
            return Qt::CrossCursor;
        case CursorShape::ResizeHorizontal:
            return Qt::SizeHorCursor;
        case CursorShape::ResizeVertical:
            return Qt::SizeVerCursor;
        case CursorShape::ResizeNwSe:
            return Qt::SizeFDiagCursor;
        case CursorShape::ResizeNeSw:
            return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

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
    return Qt::BottomEdge | Qt::RightEdge;
}

}  // namespace

struct Application::Impl {
    struct Window {
        std::unique_ptr<qt::NativeWindow> native;
        std::function<void(Ui&)> update;
        WindowState state;
        WindowOptions options;
        FrameOutput last;
        bool has_frame = false;
    };

    Context ctx;
    std::shared_ptr<qt::QtTextEngine> text;
    qt::TextureCache textures;
    std::map<std::uint64_t, Window> windows;
    std::uint64_t next_window = 1;

    Window* find(WindowHandle h) {
        auto it = windows.find(h.value);
        return it == windows.end() ? nullptr : &it->second;
    }

    ViewportInfo info(const Window& w) const {
        const qt::NativeWindow& n = *w.native;
        const float zoom = ctx.zoom();
        ViewportInfo v;
        v.outer_position =
            Vec2{static_cast<float>(n.framePosition().x()), static_cast<float>(n.framePosition().y())} / zoom;
        v.inner_size = Vec2{static_cast<float>(n.width()), static_cast<float>(n.height())} / zoom;
        auto points = [zoom](QSize s) {
            return Vec2{static_cast<float>(s.width()), static_cast<float>(s.height())} / zoom;
        };
        v.min_inner_size = points(n.minimumSize());
        v.max_inner_size = points(n.maximumSize());
        v.monitor_scale = static_cast<float>(n.devicePixelRatio());
        v.zoom = zoom;
        v.focused = n.isActive();
        v.minimized = n.windowState() & Qt::WindowMinimized;
        v.maximized = n.windowState() & Qt::WindowMaximized;
        v.fullscreen = n.windowState() & Qt::WindowFullScreen;
        v.close_requested = n.close_requested;
        const auto screens = QGuiApplication::screens();
        for (QScreen* s : screens) {
            auto rect = [zoom](QRect r) {
                return Rect::from_min_size(Vec2{static_cast<float>(r.x()), static_cast<float>(r.y())} / zoom,
                                           Vec2{static_cast<float>(r.width()), static_cast<float>(r.height())} / zoom);
            };
            v.monitors.push_back(
                {rect(s->geometry()), rect(s->availableGeometry()), static_cast<float>(s->devicePixelRatio())});
            if (s == n.screen()) v.monitor = static_cast<int>(v.monitors.size()) - 1;
        }
        return v;
    }

    void apply(Window& w, const ViewportCommand& c) {
        qt::NativeWindow& n = *w.native;
        const float zoom = ctx.zoom();
        auto qsize = [zoom](Vec2 s) { return QSize(static_cast<int>(s.x * zoom), static_cast<int>(s.y * zoom)); };
        std::visit(
            [&](const auto& cmd) {
                using T = std::decay_t<decltype(cmd)>;
                if constexpr (std::is_same_v<T, command::Close>) {
                    n.close_requested = true;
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
                    n.setMinimumSize(cmd.on ? QSize() : n.size());
                    n.setMaximumSize(cmd.on ? QSize(16777215, 16777215) : n.size());
                } else if constexpr (std::is_same_v<T, command::Maximized>) {
                    cmd.on ? n.showMaximized() : n.showNormal();
                } else if constexpr (std::is_same_v<T, command::Minimized>) {
                    cmd.on ? n.showMinimized() : n.showNormal();
                } else if constexpr (std::is_same_v<T, command::Fullscreen>) {
                    cmd.on ? n.showFullScreen() : n.showNormal();
                } else if constexpr (std::is_same_v<T, command::Visible>) {
                    n.setVisible(cmd.on);
                } else if constexpr (std::is_same_v<T, command::Level>) {
                    n.setFlag(Qt::WindowStaysOnTopHint, cmd.level == WindowLevel::AlwaysOnTop);
                    n.setFlag(Qt::WindowStaysOnBottomHint, cmd.level == WindowLevel::AlwaysOnBottom);
                } else if constexpr (std::is_same_v<T, command::StartMove>) {
                    n.startSystemMove();
                } else if constexpr (std::is_same_v<T, command::BeginResize>) {
                    n.startSystemResize(to_qt(cmd.edge));
                } else if constexpr (std::is_same_v<T, command::Focus>) {
                    n.requestActivate();
                } else if constexpr (std::is_same_v<T, command::ToolWindow>) {
                    n.setFlag(Qt::Tool, true);
                    n.setFlag(Qt::WindowDoesNotAcceptFocus, cmd.no_activate);
                } else if constexpr (std::is_same_v<T, command::BorderlessOnMonitor>) {
                    const auto screens = QGuiApplication::screens();
                    if (cmd.monitor < 0 || cmd.monitor >= screens.size()) return;
                    n.setFlag(Qt::FramelessWindowHint, true);
                    n.setScreen(screens[cmd.monitor]);
                    n.setGeometry(screens[cmd.monitor]->geometry());
                    n.showNormal();
                }
            },
            c);
    }

    void paint(Window& w, QPaintDevice& device, QSize logical) {
        QPainter p(&device);
        p.fillRect(QRect(QPoint(), logical), qt::to_qcolor(w.options.clear_color));
        p.scale(ctx.zoom(), ctx.zoom());
        qt::paint_frame(p, w.last, ctx, textures);
    }

    void frame(Window& w) {
        qt::NativeWindow& n = *w.native;
        n.set_zoom(ctx.zoom());
        w.last = run_frame(ctx, w.state, n.queue().take(), info(w), w.update);
        w.has_frame = true;
        n.needs_frame = false;
        // Paced by the platform (the display's refresh where there is one),
        // so a running animation does not spin the loop.
        if (w.last.repaint) n.requestUpdate();
        if (w.last.repaint_after) ctx.repaint().request_after(std::chrono::duration<double>(*w.last.repaint_after));
        for (const ViewportCommand& c : w.last.commands) {
            apply(w, c);
        }
        if (w.last.copied_text) QGuiApplication::clipboard()->setText(QString::fromStdString(*w.last.copied_text));
        n.setCursor(QCursor(to_qt(w.last.cursor)));
        const float zoom = ctx.zoom();
        if (w.last.ime_rect) {
            Rect r = *w.last.ime_rect;
            n.set_ime_rect(QRectF(r.min.x * zoom, r.min.y * zoom, r.width() * zoom, r.height() * zoom));
        } else {
            n.set_ime_rect(std::nullopt);
        }
        if (n.isExposed()) {
            QBackingStore& store = n.backing_store();
            const QRect area(QPoint(), n.size());
            store.resize(n.size());
            store.beginPaint(area);
            if (QPaintDevice* device = store.paintDevice()) paint(w, *device, n.size());
            store.endPaint();
            store.flush(area);
        }
    }

    void step(bool all) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const bool due = ctx.repaint().take_due(RepaintSignal::Clock::now());
        for (auto it = windows.begin(); it != windows.end();) {
            Window& w = it->second;
            if (w.native->close_requested) {
                it = windows.erase(it);
                continue;
            }
            if (all || due || w.native->needs_frame || !w.native->queue().empty()) frame(w);
            // A close asked for in the frame takes the window away at once.
            if (w.native->close_requested) {
                it = windows.erase(it);
                continue;
            }
            ++it;
        }
        text->end_frame();
    }

    bool idle() const {
        for (const auto& [id, w] : windows) {
            if (w.native->needs_frame || w.native->close_requested || !w.native->queue().empty()) {
                return false;
            }
        }
        return true;
    }
};

Application::Application(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Application::~Application() {
    impl_->ctx.repaint().set_waker(nullptr);
    impl_->windows.clear();
}

std::expected<std::unique_ptr<Application>, Error> Application::create(Options options) {
    QGuiApplication* qapp = gui_application(options.headless);
    if (!qapp || !QGuiApplication::primaryScreen()) {
        return std::unexpected(Error{Error::Kind::PlatformUnavailable, QGuiApplication::platformName().toStdString()});
    }
    auto impl = std::make_unique<Impl>();
    impl->text = std::make_shared<qt::QtTextEngine>();
    impl->ctx.set_text_engine(impl->text);
    // Other threads only wake the loop; the frame runs on this thread.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qapp->thread());
    impl->ctx.repaint().set_waker([dispatcher] { dispatcher->wakeUp(); });
    return std::unique_ptr<Application>(new Application(std::move(impl)));
}

Context& Application::context() {
    return impl_->ctx;
}

WindowHandle Application::open_window(WindowOptions options, std::function<void(Ui&)> update) {
    std::uint64_t id = impl_->next_window++;
    Impl::Window& w = impl_->windows[id];
    w.native = std::make_unique<qt::NativeWindow>();
    w.update = std::move(update);
    w.options = options;
    const float zoom = impl_->ctx.zoom();
    w.native->setTitle(QString::fromStdString(options.title));
    w.native->resize(static_cast<int>(options.size.x * zoom), static_cast<int>(options.size.y * zoom));
    if (options.visible) w.native->show();
    return {id};
}

void Application::close_window(WindowHandle window) {
    impl_->windows.erase(window.value);
}

bool Application::is_open(WindowHandle window) const {
    return impl_->windows.contains(window.value);
}

std::size_t Application::window_count() const {
    return impl_->windows.size();
}

std::uint64_t Application::frames(WindowHandle window) const {
    auto it = impl_->windows.find(window.value);
    return it == impl_->windows.end() ? 0 : it->second.state.frame;
}

InputQueue* Application::input(WindowHandle window) {
    auto* w = impl_->find(window);
    return w ? &w->native->queue() : nullptr;
}

const FrameOutput* Application::last_output(WindowHandle window) const {
    auto* w = impl_->find(window);
    return w && w->has_frame ? &w->last : nullptr;
}

void* Application::native_window(WindowHandle window) {
    auto* w = impl_->find(window);
    return w ? static_cast<QWindow*>(w->native.get()) : nullptr;
}

void Application::step(bool all) {
    impl_->step(all);
}

int Application::run() {
    while (!impl_->windows.empty()) {
        impl_->step(false);
        if (!impl_->idle()) continue;
        if (auto deadline = impl_->ctx.repaint().deadline()) {
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - RepaintSignal::Clock::now());
            if (wait.count() <= 0) continue;
            QTimer::singleShot(static_cast<int>(wait.count()), [] {});
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return 0;
}

std::expected<Image, Error> Application::screenshot(WindowHandle window, float scale) {
    Impl::Window* w = impl_->find(window);
    if (!w) return std::unexpected(Error{Error::Kind::NoSuchWindow, {}});
    if (!w->has_frame) impl_->frame(*w);
    const QSize logical = w->native->size();
    QImage image(QSize(static_cast<int>(std::lround(logical.width() * scale)),
                       static_cast<int>(std::lround(logical.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    impl_->paint(*w, image, logical);
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    Image out{rgba.width(), rgba.height(), {}};
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.rgba[static_cast<std::size_t>(y) * out.width * 4], rgba.constScanLine(y),
                    static_cast<std::size_t>(out.width) * 4);
    }
    return out;
}

std::expected<void, Error> save_png(const Image& image, const std::filesystem::path& path) {
    QImage q(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
    if (!q.save(QString::fromStdString(path.string()), "PNG")) {
        return std::unexpected(Error{Error::Kind::ImageWrite, path.string()});
    }
    return {};
}

}  // namespace ui_toolkit
