// The two inner frames of a dialog window: head, body and footer stacked,
// the body clipped at a fixed height or shrinking to its content and
// scrolling once it overflowed.
#include <algorithm>
#include <cmath>

#include "dialog_parts.hpp"

namespace kestrune_ui_kit::dialog {
namespace {

using ui_toolkit::Ui;

// What running the body told the frame: content_height is its natural height and stays 0 for a
// fixed height, used_height is the space it takes up in the window.
struct BodyRun {
    float content_height = 0;
    float used_height = 0;
};

struct BodyPlace {
    Rect region{};  // the body region's largest rectangle
    // Width given to the content of a scrolled body. The region can be wider, which leaves room
    // beside the content for the scroll area.
    float content_width = 0;
    // Largest height the body may show.
    float cap = 0;
    std::optional<Rect> fixed_clip{};  // present: a fixed height, clipped here
    bool scroll = false;
    Id id{};
};

// The measured height of a scrolled body, for the scroll area's extent in
// the next frame.
Id content_height_key(Id body) {
    return body.with("kestrune_ui_kit::dialog::content_height");
}

// Runs the body exactly one of three ways: clipped at a fixed height, which takes precedence over
// scroll, free to take its own height, or inside a scroll area.
BodyRun run_body(Ui& ui, const BodyPlace& at, const Body& body) {
    BodyRun run;
    const float top = at.region.min.y;
    if (at.fixed_clip) {
        // Intersected with the current clip, so a generous fixed clip can't let the body paint
        // outside what surrounds it.
        ui.scope(at.id, at.region, at.fixed_clip->intersect(ui.clip_rect()), body);
        run.used_height = at.cap;
        return run;
    }
    if (!at.scroll) {
        // The content may turn out taller than cap here. The frames clamp the height and report
        // the excess as overflow.
        const Rect used = ui.child(at.region, at.id, body);
        run.content_height = used.max.y - top;
        run.used_height = run.content_height;
        return run;
    }
    ui.child(at.region, at.id, [&](Ui& region) {
        const Id scroll = at.id.with("kestrune_ui_kit::dialog::scroll");
        // The scroll area needs its extent before the body runs, so it uses last frame's
        // measurement, or cap in the first frame. With cap 300 and 180 measured, the view shrinks
        // to 180; a change in content shows in the view one frame later.
        float* measured = region.memory().get<float>(content_height_key(at.id));
        const float content = measured ? *measured : at.cap;
        const Rect view{at.region.min, {at.region.max.x, top + std::min(at.cap, content)}};
        region.scroll_area(scroll, view, {view.width(), content}, 16, [&](Ui& inner) {
            const Vec2 origin = inner.max_rect().min;
            // The practically endless height lets the content lay itself out freely, so the
            // measurement isn't limited by the visible part.
            const Rect used = inner.child({origin, {origin.x + at.content_width, origin.y + 1e6f}},
                                          inner.id().with("kestrune_ui_kit::dialog::content"), body);
            run.content_height = used.max.y - origin.y;
        });
        region.memory().insert(content_height_key(at.id), run.content_height);
        region.mark_used(view);
        run.used_height = view.height();
    });
    return run;
}

}  // namespace

// Runs the body first, because its height decides where the footer goes and how tall the frame is.
// The head comes after body and footer although it sits above them, and the resize handles last,
// around the finished frame.
void styled_frame(Ui& ui, const FrameInputs& in, FrameOutputs& out, const Body& body) {
    const DialogStyle& st = in.style;
    const float w = in.width;
    const Vec2 o = ui.max_rect().min;
    const Rect head{o, {o.x + w, o.y + st.head_height}};
    const float left = o.x + st.body_left;
    const float top = head.max.y + st.head_gap;
    const float cap = in.fixed_height.value_or(in.max_height);
    // A scrolled body's region runs on to the window's right edge, while its content keeps
    // inner_width.
    const float right = in.scroll && !in.fixed_height ? o.x + w : left + in.inner_width;
    BodyPlace at{.region = {{left, top}, {right, top + cap}},
                 .content_width = in.inner_width,
                 .cap = cap,
                 .scroll = in.scroll,
                 .id = in.body_id.value_or(ui.id().with("kestrune_ui_kit::dialog::body"))};
    if (in.fixed_height) at.fixed_clip = Rect{{left, top}, {left + in.inner_width, top + cap}};
    const BodyRun run = run_body(ui, at, body);
    // Left untouched with a fixed height, where nothing was measured. With cap 300, content of
    // 300.4 still counts as fitting and 301 as overflow.
    if (!in.fixed_height) out.overflow = run.content_height > cap + 0.5f;
    const float bottom = top + std::clamp(run.used_height, 0.0f, cap);
    out.body_rect = {{left, top}, {left + in.inner_width, bottom}};
    float y = bottom + st.body_gap;
    if (!in.buttons.empty()) {
        ui_toolkit::Painter p = ui.painter();
        hairline(p, o.x, o.x + w, y + 0.5f, in.theme->border_strong);
        // Starts below the hairline and its padding and ends where in.footer_height ends, so that
        // height has to include both, as styled_footer_height does.
        const Rect band{{o.x + st.footer_inset, y + 1 + st.footer_pad},
                        {o.x + st.footer_inset + in.footer_width, y + in.footer_height}};
        ui.child(band, ui.make_id("kestrune_ui_kit::dialog::footer"),
                 [&](Ui& f) { out.footer_click = footer_buttons(f, *in.theme, in.buttons); });
        y += in.footer_height;
    }
    ui.child(head, ui.make_id("kestrune_ui_kit::dialog::head"), [&](Ui& h) {
        bool close = false;
        // A custom head replaces the built-in one and its return value is taken as the wish to
        // close; out.close_id isn't set in that case.
        if (*in.custom_head) {
            close = (**in.custom_head)(h, head);
        } else {
            out.close_id = close_id(h.id());
            close = styled_head(h, head, *in.theme, *in.head, st);
        }
        if (close) out.close_requested = true;
    });
    const Rect frame{o, {o.x + w, y}};
    // Head, body and footer were placed at explicit positions, so the whole frame is marked as
    // used for the surrounding Ui to take on its size.
    ui.mark_used(frame);
    if (in.resize) {
        const Rect outer = frame.expand(in.edge_margin);
        out.resize = resize_handles(ui, *in.resize, outer, outer.size(), *in.theme);
    }
}

// Same order as styled_frame, but the body spans the full width, the footer brings its own
// hairline and spacing, and the head can serve as a drag handle.
void movable_frame(Ui& ui, const FrameInputs& in, FrameOutputs& out, const Body& body) {
    const float w = in.width;
    const Vec2 o = ui.max_rect().min;
    const Rect head{o, {o.x + w, o.y + in.head_height}};
    if (in.movable && in.head_drag) {
        // The rightmost 40 points hold the close button.
        const ui_toolkit::Response r = ui.interact({o, {o.x + w - 40, head.max.y}}, in.dialog_id.with("header-move"),
                                                   ui_toolkit::Sense{.drag = true, .focus = true});
        if (r.dragged) out.drag_delta = r.drag_delta;
    }
    const float top = o.y + in.body_top;
    const float f = in.footer_height;
    const float g = in.gutter;
    float cap = 0;
    float right = o.x + w;
    if (in.fixed_height) {
        // fixed_height covers the whole frame, so the body gets what the head part and footer
        // leave: 400 with body_top 50 and a footer of 51 leaves 299.
        cap = std::max(*in.fixed_height - in.body_top - f, 1.0f);
    } else {
        // Otherwise the screen sets the limit, less 40 of reserve: a height of 800 with the same
        // head and footer allows 659. At least 40 stays for the body on a very small screen.
        cap = std::max(in.screen.height() - 24 - 16 - in.body_top - f, 40.0f);
        // The scrolled region grows by the gutter on the right, so the content keeps its full
        // width w.
        if (in.scroll) right += g;
    }
    BodyPlace at{.region = {{o.x, top}, {right, top + cap}},
                 .content_width = w,
                 .cap = cap,
                 .scroll = in.scroll,
                 .id = in.body_id.value_or(ui.id().with("kestrune_ui_kit::dialog::body"))};
    // The clip is wider than the body by the gutter on each side and taller by footer and gutter
    // at both ends, so content may paint somewhat past its region.
    if (in.fixed_height) at.fixed_clip = Rect{{o.x - g, top - f - g}, {o.x + w + g, top + cap + f + g}};
    const BodyRun run = run_body(ui, at, body);
    if (!in.fixed_height) out.overflow = run.content_height > cap + 0.5f;
    const float bottom = top + std::clamp(run.used_height, 0.0f, cap);
    out.body_rect = {{o.x, top}, {o.x + w, bottom}};
    float b = bottom;
    if (!in.buttons.empty()) {
        ui.child({{o.x, bottom}, {o.x + w, bottom + f}}, ui.make_id("kestrune_ui_kit::dialog::footer"),
                 [&](Ui& foot) { out.footer_click = footer(foot, *in.theme, in.buttons); });
        b += f;
    }
    ui.child(head, ui.make_id("kestrune_ui_kit::dialog::head"), [&](Ui& h) {
        bool close = false;
        if (*in.custom_head) {
            close = (**in.custom_head)(h, head);
        } else if (in.wide_head) {
            out.close_id = close_id(h.id());
            // The wide head reaches over the window's margin and border.
            const Rect s = in.screen;
            // Reaches 12 beyond the frame on the left, top and right but is cut at the screen's
            // edges.
            const Rect clip{{std::max(o.x - 12, s.min.x), std::max(o.y - 12, s.min.y)},
                            {std::min(o.x + w + 12, s.max.x), std::min(head.max.y, s.max.y)}};
            h.scope(h.id(), head, clip, [&](Ui& wide) {
                close = sized_head(wide, {{o.x + 6, o.y - 12}, {o.x + w + 2, head.max.y}}, *in.head_theme, *in.head, 14,
                                   30, true);
                ui_toolkit::Painter p = wide.painter();
                hairline(p, o.x - 12, o.x + w + 12, head.max.y - 1, in.head_theme->border_strong);
            });
        } else {
            out.close_id = close_id(h.id());
            close = sized_head(h, head, *in.head_theme, *in.head, 14, 28, false);
        }
        if (close) out.close_requested = true;
    });
    const Rect frame{o, {o.x + w, b}};
    ui.mark_used(frame);
    // The handles lie around the frame widened by gutter and edge margin, while the size passed
    // along is that of the bare frame; styled_frame passes the widened size.
    if (in.resize)
        out.resize = resize_handles(ui, *in.resize, frame.expand(g + in.edge_margin), frame.size(), *in.theme);
}

}  // namespace kestrune_ui_kit::dialog
