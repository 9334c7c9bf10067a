#include "ui_toolkit/application.hpp"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "qt/application_impl.hpp"
#include "qt/desktop_portal.hpp"

// Qt's font database keeps fontconfig's patterns for the life of the
// process (the application object is never destroyed), which the leak
// checker of sanitizer builds would report at exit. Qt's X11 platform keeps
// a buffer of libdbus's in the same way once the monitors changed under it.
// Each of Qt's own threads with a glib event loop leaves glib's per-thread
// block (the slice allocator's cache, which glib makes as memory it means
// to leak and lists in its own suppressions) unreferenced at exit, one per
// thread, in a long run; the checker's stack stops at g_malloc0 there. Only
// glib's zeroed blocks are passed over so: its slices and strings, and
// everything of ours, are still checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:g_malloc0\n";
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

}  // namespace

Application::Application(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Application::~Application() {
    impl_->ctx.repaint().set_waker(nullptr);
    impl_->ctx.set_viewport_host(nullptr);
    impl_->windows.clear();
}

std::expected<std::unique_ptr<Application>, Error> Application::create(Options options) {
    QGuiApplication* qapp = gui_application(options.headless);
    if (!qapp || !QGuiApplication::primaryScreen()) {
        return std::unexpected(Error{Error::Kind::PlatformUnavailable, QGuiApplication::platformName().toStdString()});
    }
    if (options.application_name)
        QCoreApplication::setApplicationName(QString::fromStdString(*options.application_name));
    auto impl = std::make_unique<Impl>();
    impl->text = std::make_shared<qt::QtTextEngine>();
    impl->ctx.set_text_engine(impl->text);
    // Other threads only wake the loop; the frame runs on this thread.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qapp->thread());
    impl->ctx.repaint().set_waker([dispatcher] { dispatcher->wakeUp(); });
    impl->ctx.set_viewport_host(impl.get());
    // Headless runs (tests) do not depend on the desktop they run on.
    std::optional<QDBusConnection> bus;
    if (!options.headless || options.settings_bus) bus = qt::settings_bus(options.settings_bus);
    if (bus) {
        impl->system_theme = qt::read_system_theme(*bus);
        // A change is kept for the next frames and asks every window for one.
        Impl* target = impl.get();
        auto watcher = std::make_unique<qt::PortalSettingsWatcher>(*bus, [target](SystemTheme theme) {
            if (theme == target->system_theme) return;
            target->system_theme = theme;
            target->ctx.repaint().request();
        });
        if (watcher->watching()) impl->settings_watcher = std::move(watcher);
    }
    Impl* windows = impl.get();
    impl->server_input =
        qt::ServerInputWatch::watch([windows](std::uint32_t window) { return windows->held_clicks_of(window); });
    return std::unique_ptr<Application>(new Application(std::move(impl)));
}

Context& Application::context() {
    return impl_->ctx;
}

WindowHandle Application::open_window(WindowOptions options, std::function<void(Ui&)> update) {
    return {impl_->open(std::move(options), std::move(update), {}, std::nullopt)};
}

void Application::close_window(WindowHandle window) {
    impl_->erase(window.value);
}

Id Application::viewport_id(WindowHandle window) const {
    auto it = impl_->windows.find(window.value);
    return it == impl_->windows.end() ? Id{} : it->second.id;
}

std::optional<WindowHandle> Application::window_of(Id viewport) const {
    for (const auto& [h, w] : impl_->windows)
        if (w.id == viewport) return WindowHandle{h};
    return std::nullopt;
}

Application::PaintStats Application::paint_stats(WindowHandle window) const {
    auto it = impl_->windows.find(window.value);
    if (it == impl_->windows.end()) return {};
    return {it->second.presents, it->second.painted_pixels, it->second.last_paint, it->second.banded_parts,
            it->second.covered_layers};
}

bool Application::is_open(WindowHandle window) const {
    return impl_->windows.contains(window.value);
}

std::size_t Application::window_count() const {
    return impl_->windows.size();
}

std::vector<MonitorInfo> Application::monitors() const {
    return qt::monitors(impl_->ctx.zoom());
}

SystemTheme Application::system_theme() const {
    return impl_->system_theme;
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
        // Input and due frames come first: a round runs only while none waits.
        if (impl_->work_between_frames()) continue;
        if (auto deadline = impl_->next_wake()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Impl::Clock::now());
            if (wait.count() <= 0) continue;
            // Precise: a coarse timer may fire 5 % late, and frames paced to
            // the refresh would drift below its rate.
            QTimer::singleShot(wait, Qt::PreciseTimer, [] {});
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return 0;
}

namespace {

// Qt maps a PNG quality q to zlib level (100 - q) * 9 / 91: 80 is level 1.
constexpr int kScreenshotPngQuality = 80;

Image to_image(const QImage& image) {
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    Image out{rgba.width(), rgba.height(), {}};
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.rgba[static_cast<std::size_t>(y) * out.width * 4], rgba.constScanLine(y),
                    static_cast<std::size_t>(out.width) * 4);
    }
    return out;
}

}  // namespace

std::expected<Image, Error> Application::screenshot(WindowHandle window, float scale) {
    Impl::Window* w = impl_->find(window);
    if (!w) return std::unexpected(Error{Error::Kind::NoSuchWindow, {}});
    if (!w->has_frame && w->update) impl_->frame(*w, w->update);
    const QSize logical = w->native->size();
    QImage image(QSize(static_cast<int>(std::lround(logical.width() * scale)),
                       static_cast<int>(std::lround(logical.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    // A translucent clear colour leaves what was there before showing.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    impl_->paint(*w, image, QSizeF(logical), {QRect(QPoint(), logical)});
    return to_image(image);
}

void Application::set_paint_bands(int most) {
    impl_->most_paint_bands = std::max(1, most);
}

std::expected<Image, Error> Application::presented(WindowHandle window) {
    Impl::Window* w = impl_->find(window);
    if (!w) return std::unexpected(Error{Error::Kind::NoSuchWindow, {}});
    QBackingStore& store = w->native->backing_store();
    // An empty paint gives access to the store's image without changing it.
    store.beginPaint(QRegion());
    const QPaintDevice* device = store.paintDevice();
    Image out = device && device->devType() == QInternal::Image ? to_image(*static_cast<const QImage*>(device)) : Image{};
    store.endPaint();
    return out;
}

std::expected<void, Error> save_png(const Image& image, const std::filesystem::path& path) {
    QImage q(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
    // Screenshots for people to look at, written by the hundred in a test
    // run: zlib's fastest level (Qt's quality 80) makes them somewhat larger
    // in a fraction of the default level's time.
    if (!q.save(QString::fromStdString(path.string()), "PNG", kScreenshotPngQuality)) {
        return std::unexpected(Error{Error::Kind::ImageWrite, path.string()});
    }
    return {};
}

}  // namespace ui_toolkit

namespace ui_toolkit {

std::expected<std::vector<std::uint8_t>, Error> encode_png(const Image& image) {
    QImage q(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !q.save(&buffer, "PNG")) {
        return std::unexpected(Error{Error::Kind::ImageWrite, "(PNG in memory)"});
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::expected<Image, Error> decode_png(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::unexpected(Error{Error::Kind::ImageDecode, "too large"});
    }
    QImage q;
    if (!q.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG") || q.isNull()) {
        return std::unexpected(Error{Error::Kind::ImageDecode, "not a PNG image"});
    }
    return to_image(q);
}

std::expected<Image, Error> decode_image_bounded(std::span<const std::uint8_t> bytes, std::string_view format,
                                                 const ImageBounds& bounds) {
    auto refuse = [](const char* why) { return std::unexpected(Error{Error::Kind::ImageDecode, why}); };
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return refuse("too large");
    if (bounds.max_width <= 0 || bounds.max_height <= 0) return refuse("no room for pixels");
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return refuse("unreadable");
    QImageReader reader(&buffer, QByteArray(format.data(), static_cast<qsizetype>(format.size())));
    reader.setDecideFormatFromContent(false);
    // Qt counts its limit in whole megabytes; the exact byte count is
    // checked against the announced size below.
    const auto mib = static_cast<int>((bounds.max_bytes + (1u << 20) - 1) >> 20);
    reader.setAllocationLimit(std::max(mib, 1));
    const QSize announced = reader.size();
    if (!announced.isValid() || announced.width() < 1 || announced.height() < 1) return refuse("no picture size");
    if (announced.width() > bounds.max_width || announced.height() > bounds.max_height)
        return refuse("picture larger than allowed");
    const std::size_t pixels_bytes = static_cast<std::size_t>(announced.width()) * announced.height() * 4;
    if (pixels_bytes > bounds.max_bytes) return refuse("picture needs more memory than allowed");
    QImage q;
    if (!reader.read(&q) || q.isNull()) return refuse("not a picture of its format");
    if (q.size() != announced) return refuse("picture size differs from its header");
    return to_image(q);
}

}  // namespace ui_toolkit
