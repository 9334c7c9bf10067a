// The frame loop: which windows run a frame when, paced to the screen's
// refresh, and windows that frames show and close.
#include <QCoreApplication>
#include <QCursor>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "qt/application_impl.hpp"

namespace ui_toolkit {
namespace {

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
        case CursorShape::Hidden:
            return Qt::BlankCursor;
    }
    return Qt::ArrowCursor;
}

// The rate assumed where the platform names none.
constexpr double default_refresh = 60;

// A frame that asked for its next one this soon (an animation that paces
// itself: a scene 30 times a second) gets no frame at the next refresh for
// having drawn something new: the one it asked for settles whatever that
// left, and the animation keeps its own pace instead of the screen's.
constexpr double own_pace_settles_seconds = 0.05;

bool comes_again_soon(const FrameOutput& out) {
    return out.repaint_after && *out.repaint_after <= own_pace_settles_seconds;
}

// A modal dialog or a popup lies over the page: the keys are its.
bool page_covered(const WindowState& state) {
    return state.layers.blocked(LayerStack::background()) || !state.interaction.popups.empty();
}

}  // namespace

std::uint64_t Application::Impl::handle_of(const Window& w) const {
    for (const auto& [h, x] : windows)
        if (&x == &w) return h;
    return 0;
}

std::uint64_t Application::Impl::open(ViewportOptions options, std::function<void(Ui&)> update, Id id,
                                      std::optional<std::uint64_t> owner) {
    const std::uint64_t h = next_window++;
    Window& w = windows[h];
    w.native = std::make_unique<qt::NativeWindow>();
    w.update = std::move(update);
    w.id = id.is_null() ? Id::from("ui_toolkit::viewport").with(h) : id;
    w.owner = owner;
    w.options = options;
    const bool visible = options.visible;
    options.visible = false;  // shown once every other option is in place
    apply_options(w, std::nullopt, options);
    if (visible) w.native->show();
    return h;
}

Application::Impl::Clock::duration Application::Impl::frame_period(const Window& w) const {
    QScreen* screen = w.native->screen();
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : default_refresh;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

void Application::Impl::schedule(Window& w, Clock::time_point at) {
    // Never sooner than a refresh after the last frame: an animation runs at
    // the screen's rate, however often it asks.
    at = std::max(at, w.paced_from + frame_period(w));
    if (!w.repaint_at || at < *w.repaint_at) w.repaint_at = at;
}

void Application::Impl::frame(Window& w, const std::function<void(Ui&)>& update) {
    qt::NativeWindow& n = *w.native;
    const Clock::time_point started = Clock::now();
    n.set_zoom(ctx.zoom());
    FrameOutput before = std::move(w.last);
    std::vector<Event> events = n.queue().take_frame();
    const bool had_input = !events.empty();
    const std::optional<Id> focused = w.state.focus.focused();
    const std::vector<Id> popups = w.state.interaction.popups;
    const bool covered = page_covered(w.state);
    running.push_back(handle_of(w));
    w.last = run_frame(ctx, w.state, std::move(events), info(w), update);
    running.pop_back();
    n.queue().frame_done({.focus_moved = w.state.focus.focused() != focused,
                          .layers_changed = popups != w.state.interaction.popups || covered != page_covered(w.state),
                          .covered = page_covered(w.state)});
    w.has_frame = true;
    n.needs_frame = false;
    // Frames that follow one another keep the screen's cadence: one that
    // began a little after its time (the loop was busy) does not put the
    // next one off by as much.
    const bool on_time = w.repaint_at && started >= *w.repaint_at && started - *w.repaint_at < frame_period(w);
    w.paced_from = on_time ? *w.repaint_at : started;
    w.repaint_at.reset();
    after_frame(w, started);
    const bool drawing_changed = present(w, before);
    // What input changed shows in full only in the next frame (a click is
    // seen where its widget is drawn, after what was drawn before it), and
    // a frame that drew something new may have changed what earlier parts
    // of the next one draw: frames follow until one draws what the last did,
    // or until one asked for its next frame soon enough by itself.
    if (had_input || (drawing_changed && !comes_again_soon(w.last))) schedule(w, started);
    close_unshown_children(w);
}

void Application::Impl::after_frame(Window& w, Clock::time_point started) {
    qt::NativeWindow& n = *w.native;
    if (w.last.repaint) schedule(w, started);
    if (w.last.repaint_after) {
        schedule(w, started + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(*w.last.repaint_after)));
    }
    const bool close_asked = n.close_requested;
    for (const ViewportCommand& c : w.last.commands)
        apply(w, c);
    // A close the frame saw and did not cancel goes ahead.
    if (close_asked && n.close_requested) w.closing = true;
    if (w.last.copied_text) QGuiApplication::clipboard()->setText(QString::fromStdString(*w.last.copied_text));
    n.setCursor(QCursor(to_qt(w.last.cursor)));
    const float zoom = ctx.zoom();
    if (w.last.ime_rect) {
        Rect r = *w.last.ime_rect;
        n.set_ime_rect(QRectF(r.min.x * zoom, r.min.y * zoom, r.width() * zoom, r.height() * zoom));
    } else {
        n.set_ime_rect(std::nullopt);
    }
}

void Application::Impl::erase(std::uint64_t handle) {
    std::vector<std::uint64_t> children;
    for (const auto& [h, w] : windows)
        if (w.owner == handle) children.push_back(h);
    for (std::uint64_t c : children)
        erase(c);
    std::erase_if(refused, [&](const auto& e) { return e.second.owner == handle; });
    windows.erase(handle);
}

void Application::Impl::close_unshown_children(Window& owner) {
    const std::uint64_t h = handle_of(owner);
    const std::uint64_t frame = owner.state.frame;
    std::vector<std::uint64_t> gone;
    for (const auto& [c, w] : windows)
        if (w.owner == h && (w.shown_in != frame || w.closing)) gone.push_back(c);
    for (std::uint64_t c : gone) {
        auto& w = windows.at(c);
        // A window the user closed stays closed while the owner asks for it.
        if (w.closing && w.shown_in == frame) refused[w.id] = {h, frame};
        erase(c);
    }
    std::erase_if(refused, [&](const auto& e) { return e.second.owner == h && e.second.asked_in != frame; });
}

bool Application::Impl::show_viewport(Ui& parent, Id id, const ViewportOptions& options,
                                      const std::function<void(Ui&)>& body) {
    if (running.empty()) return false;
    const std::uint64_t owner = running.back();
    const std::uint64_t frame = parent.frame();
    if (auto r = refused.find(id); r != refused.end() && r->second.owner == owner) {
        r->second.asked_in = frame;
        return false;
    }
    Window* w = nullptr;
    for (auto& [h, x] : windows)
        if (x.id == id && x.owner == owner) w = &x;
    if (!w) {
        w = &windows.at(open(options, {}, id, owner));
    } else if (!(w->options == options)) {
        apply_options(*w, w->options, options);
        w->options = options;
    }
    w->shown_in = frame;
    // A frame that lays itself out twice shows the window once.
    if (w->ran_in == frame) return !w->closing;
    w->ran_in = frame;
    this->frame(*w, body);
    return !w->closing;
}

bool Application::Impl::wants_frame(const Window& w, Clock::time_point now) const {
    qt::NativeWindow& n = *w.native;
    if (n.needs_frame || n.close_requested || !n.queue().empty() || (w.repaint_at && *w.repaint_at <= now)) {
        return true;
    }
    // A shown window runs inside its owner's frame.
    const std::uint64_t h = handle_of(w);
    return std::any_of(windows.begin(), windows.end(),
                       [&](const auto& e) { return e.second.owner == h && wants_frame(e.second, now); });
}

qt::HeldClicks* Application::Impl::held_clicks_of(std::uint32_t native_window) {
    for (auto& [h, w] : windows) {
        // Only a window that exists on the server can be the one.
        if (w.native->handle() && static_cast<std::uint32_t>(w.native->winId()) == native_window)
            return &w.native->held_clicks();
    }
    return nullptr;
}

void Application::Impl::step(bool all) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const Clock::time_point now = Clock::now();
    for (auto& [h, w] : windows)
        w.native->queue().release_overdue(now);
    if (ctx.repaint().take_due(now)) {
        for (auto& [h, w] : windows)
            schedule(w, now);
        work_waiting = true;
    }
    std::vector<std::uint64_t> tops;
    for (const auto& [h, w] : windows)
        if (!w.owner) tops.push_back(h);
    for (std::uint64_t h : tops) {
        auto it = windows.find(h);
        if (it == windows.end()) continue;
        Window& w = it->second;
        if (w.closing) {
            erase(h);
            continue;
        }
        if (all || wants_frame(w, now)) {
            frame(w, w.update);
            ran_since_trim.insert(h);
            work_waiting = true;
        }
        if (w.closing) erase(h);
    }
    trim_text_cache(now);
    textures.sweep(ctx);
}

void Application::Impl::trim_text_cache(Clock::time_point now) {
    if (ran_since_trim.empty()) return;
    // Laid-out text is dropped once every window had a frame without it
    // (or a second went by): a galley kept from frame to frame is what lets
    // damage see unchanged text as unchanged.
    const bool all_ran = std::all_of(windows.begin(), windows.end(), [&](const auto& e) {
        return e.second.owner || ran_since_trim.contains(e.first);
    });
    if (!all_ran && now - last_trim < std::chrono::seconds(1)) return;
    text->end_frame();
    ran_since_trim.clear();
    last_trim = now;
}

bool Application::Impl::idle() const {
    const Clock::time_point now = Clock::now();
    return std::none_of(windows.begin(), windows.end(), [&](const auto& e) {
        return !e.second.owner && (e.second.closing || wants_frame(e.second, now));
    });
}

bool Application::Impl::work_between_frames() {
    const std::function<WorkRound()>& round = ctx.between_frames();
    if (!round || !work_waiting) return false;
    const WorkRound done = round();
    work_waiting = done.more;
    if (done.changed) {
        const Clock::time_point now = Clock::now();
        for (auto& [h, w] : windows)
            schedule(w, now);
    }
    return true;
}

std::optional<Application::Impl::Clock::time_point> Application::Impl::next_wake() {
    std::optional<Clock::time_point> at = ctx.repaint().deadline();
    for (const auto& [h, w] : windows) {
        if (w.repaint_at && (!at || *w.repaint_at < *at)) at = w.repaint_at;
        // Typing held for a click that may not come is handed over then.
        if (const auto held = w.native->queue().held_until(); held && (!at || *held < *at)) at = held;
    }
    return at;
}

}  // namespace ui_toolkit
