// One frame of a kit dialog: the focus-return stack, the first frame of a
// showing, Escape and Enter, the scrim, size and place, the window with its
// inner frame, and what the user did to the window kept for the next frame.
#include <algorithm>
#include <cmath>

#include "dialog_parts.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit::dialog {
namespace {

using ui_toolkit::Ui;

// The four facts a dialog keeps between frames, under its id.
struct GeometryKeys {
    // A top left corner for the next frame. It is taken out of memory when read, so it places the
    // window once.
    Id pending;
    Id size;
    // While this is set, a movable window is no longer put at its computed place.
    Id moved;
    Id overflow;
    explicit GeometryKeys(Id dialog)
        : pending(dialog.with("kestrune_ui_kit::dialog::pending_pos")),
          size(dialog.with("kestrune_ui_kit::dialog::size")),
          moved(dialog.with("kestrune_ui_kit::dialog::moved")),
          overflow(dialog.with("kestrune_ui_kit::dialog::overflow")) {}
};

bool read_flag(Ui& ui, Id key) {
    const bool* v = ui.memory().get<bool>(key);
    return v && *v;
}

std::optional<Vec2> remembered_size(Ui& ui, Id key) {
    const Vec2* v = ui.memory().get<Vec2>(key);
    return v ? std::optional<Vec2>(*v) : std::nullopt;
}

// Both entries are needed: the pending place moves the window once, and without the moved flag the
// frame after that would return it to the computed place.
void store_move(Ui& ui, const GeometryKeys& k, Vec2 top_left) {
    ui.memory().insert(k.moved, true);
    ui.memory().insert(k.pending, top_left);
}

struct KeyOutcome {
    bool close = false;
    bool submitted = false;
};

KeyOutcome handle_keys(Ui& ui, const DialogOptions& o) {
    KeyOutcome out;
    if (!o.keys || !o.interactive || !focus::is_top_modal(ui, o.id)) return out;
    std::optional<bool> enter = o.enter;
    if (!enter) {
        // With no explicit choice, Enter counts only when the first Submit button exists and is
        // enabled.
        auto submit = std::find_if(o.buttons.begin(), o.buttons.end(),
                                   [](const DialogButton& b) { return b.role == ButtonRole::Submit; });
        enter = submit != o.buttons.end() && submit->enabled;
    }
    // An open popup (a menu, a combo box list) takes Escape and Enter for
    // itself: a click that opened it left the keyboard in the dialog's
    // field, whose Enter would submit. The dialog reads the input before
    // any widget of its own, whatever layer it is called from: its own
    // scrim blocks the caller's.
    if (!ui.open_popups().empty()) return out;
    // Escape returns at once, so a frame with both keys closes the dialog and does not submit it.
    if (ui.input().consume_key({}, ui_toolkit::Key::Escape)) {
        out.close = true;
        return out;
    }
    out.submitted = enter_submits(ui, *enter);
    return out;
}

struct DialogWindow {
    Rect rect{};
    ui_toolkit::LayerId layer{};
    ui_toolkit::Response move{};
};

// The window area at its place, its frame painted around the inner frame.
DialogWindow show_window(Ui& ui, const DialogOptions& o, const WidgetTheme& theme, ui_toolkit::Stroke stroke,
                         float inset, Vec2 pos, bool forced, const std::function<void(Ui&)>& inner) {
    DialogWindow w;
    // open() hands this same layer to focus::modal_track, which compares it with the layer of the
    // focused widget, so it has to match the order and id given to the area below.
    w.layer = {o.layer.value_or(o.scrim ? ui_toolkit::Order::Foreground : ui_toolkit::Order::Middle), o.id};
    // The toolkit moves the window itself except in the default layout with head_drag. There the
    // area stays put and open() applies the drag_delta that the frame reports.
    ui_toolkit::AreaOptions area{.id = o.id,
                                 .order = w.layer.order,
                                 .default_pos = pos,
                                 .movable = o.interactive && o.movable && (o.style || !o.head_drag),
                                 .interactable = o.interactive,
                                 .move_response = &w.move};
    if (forced) area.fixed_pos = pos;
    w.rect = ui.area(area, [&](Ui& a) {
        ui_toolkit::Painter p = a.painter();
        // The two slots are reserved before the content is drawn, so that the shadow and then the
        // window lie beneath it. Their shapes are filled in afterwards, once the size of the
        // content is known.
        const std::size_t shadow_slot = p.reserve();
        const std::size_t window_slot = p.reserve();
        const Vec2 origin = a.max_rect().min + Vec2{inset, inset};
        const Rect used =
            a.scope(o.id.with("kestrune_ui_kit::dialog::frame"), {origin, a.max_rect().max}, a.clip_rect(), inner);
        // The content began one inset inside the area, so growing its rect by the inset brings the
        // window back to the area's corner.
        const Rect window = used.expand(inset);
        const Shadow s = dialog_shadow(theme);
        p.replace(shadow_slot,
                  ui_toolkit::ShadowShape{window.translate(s.offset).expand(s.spread), 10, s.blur, s.color});
        stroke.kind = ui_toolkit::StrokeKind::Inside;
        p.replace(window_slot,
                  ui_toolkit::RectShape{.rect = window, .radius = 10, .fill = theme.surface, .stroke = stroke});
        // The scope covers just the inner frame. This adds the border around it to the space the
        // area counts as used.
        a.mark_used(window);
    });
    ui.describe(o.id, ui_toolkit::AccessRole::Window, o.head.title, w.rect);
    return w;
}

}  // namespace

Vec2 fit_size(Ui& ui, Id dialog, Vec2 default_size, Vec2 minimum) {
    return fit_remembered(ui.screen_rect(), default_size, minimum, remembered_size(ui, GeometryKeys(dialog).size));
}

// The size stays remembered. Without the flag, the next open() computes the place again.
void reset_position(Ui& ui, Id dialog) {
    ui.memory().remove<bool>(GeometryKeys(dialog).moved);
}

DialogResponse open(Ui& ui, const DialogOptions& o, const WidgetTheme& theme, const Body& body) {
    const GeometryKeys keys(o.id);
    // This has to come before handle_keys, which asks whether this dialog is the top one on the
    // stack. It also refreshes the entry in each frame: one not refreshed counts as closed at the
    // end of the pass and the keyboard is given back.
    if (o.scrim) focus::modal_enter(ui, o.id);
    const Rect screen = ui.screen_rect();
    std::optional<Vec2> pending;
    if (focus::was_shown(ui, o.id.with("kestrune_ui_kit::dialog::open"))) {
        if (!o.keep_geometry) {
            ui.memory().remove<bool>(keys.moved);
            ui.memory().remove<Vec2>(keys.size);
        }
        // Dropped even with keep_geometry, so a move stored in the last frame of an earlier
        // showing does not place this one.
        ui.memory().remove<Vec2>(keys.pending);
    } else {
        pending = ui.memory().take<Vec2>(keys.pending);
    }
    const KeyOutcome pressed = handle_keys(ui, o);
    DialogResponse response{.close_requested = pressed.close, .submitted = pressed.submitted};

    std::optional<ScrimResponse> scrim_shown;
    if (o.scrim) {
        scrim_shown = scrim(ui, o.id.with("kestrune_ui_kit::dialog::scrim"), scrim_color(theme), o.top_inset);
        response.scrim_clicked = scrim_shown->response.clicked;
    }
    const ui_toolkit::Stroke stroke = o.stroke.value_or(ui_toolkit::Stroke{1, theme.pressed});
    const std::optional<Rect> last = ui.last_area_rect(o.id);
    const std::optional<float> last_height = last ? std::optional<float>(last->height()) : std::nullopt;
    const std::optional<Vec2> remembered = remembered_size(ui, keys.size);
    // Whether the body scrolls is decided by the overflow of the frame before, because this
    // frame's content is not measured yet.
    const bool overflowed = read_flag(ui, keys.overflow);
    const bool user_sized = o.size_mode == SizeMode::UserSized;

    WidgetTheme head_theme = theme;
    // Cleared in a copy that goes to the frame as head_theme, so the rest of the dialog keeps the
    // accent.
    if (!o.head_accent) head_theme.accent_soft = ui_toolkit::Color::transparent();
    FrameInputs in{.body_id = o.body_id,
                   .scroll = overflowed,
                   .buttons = o.buttons,
                   .theme = &theme,
                   .head_theme = &head_theme,
                   .custom_head = &o.custom_head,
                   .head = &o.head,
                   .edge_margin = stroke.width,
                   .movable = o.movable,
                   .head_drag = o.head_drag,
                   .dialog_id = o.id,
                   .screen = screen};
    // Handles on the left and top need the window to move as it grows, so a window that cannot
    // move gets them only when all_sides asks for them.
    if (user_sized)
        in.resize = ResizeSettings{o.id, o.grip_label, screen, {o.min_width, o.min_height}, o.movable || o.all_sides};
    Vec2 computed{};
    float inset = stroke.width;
    if (o.style) {
        const DialogStyle& st = *o.style;
        // The order matters: the width comes first, the footer's height follows from it, and the
        // second call takes that height off the body.
        const float window_width = place_styled(o, st, screen, stroke.width, 0, remembered, last_height).window_width;
        in.style = st;
        in.width = window_width - 2 * stroke.width;
        in.inner_width = std::max(in.width - st.body_left - st.body_right, 1.0f);
        in.footer_width = std::max(in.width - 2 * st.footer_inset, 1.0f);
        in.footer_height = styled_footer_height(st, ui, theme, in.footer_width, o.buttons);
        const StyledPlacement sp = place_styled(o, st, screen, stroke.width, in.footer_height, remembered, last_height);
        in.fixed_height = sp.body_height;
        in.max_height = sp.max_body_height;
        computed = sp.top_left;
    } else {
        // The area starts below top_inset, held at the bottom of the screen so that a large inset
        // cannot turn the rect upside down.
        const Rect area{{screen.min.x, std::min(screen.min.y + std::max(o.top_inset, 0.0f), screen.max.y)}, screen.max};
        const DialogPlacement dp = place(o, area, last_height, remembered);
        in.width = dp.content_width;
        if (dp.height_fixed) in.fixed_height = dp.content_height;
        in.footer_height = footer_height(ui, theme, dp.content_width, o.buttons);
        const bool sized_head = o.size_mode == SizeMode::AutoHeight && o.head_size;
        in.head_height = sized_head ? o.head_size->x : 28;
        // head_size holds the height of the head and the gap below it: 40 and 6 put the body at
        // 46, where the default is 28 and 38.
        in.body_top = sized_head ? o.head_size->x + o.head_size->y : 38;
        in.wide_head = o.wide_head && o.size_mode == SizeMode::AutoHeight;
        // The gutter and the border together make the 12 per side that place() counted as 24. A
        // stroke of 1 gives a gutter of 11 and an inset of 12.
        const float margin = std::max(std::round(12 - stroke.width), 0.0f);
        in.gutter = std::clamp(margin, -128.0f, 127.0f);
        inset += in.gutter;
        computed = dp.rect.min;
    }

    // Where the window goes: a pending place once, the user's place once
    // moved (the toolkit keeps it), else the computed place in every frame.
    const bool moved = read_flag(ui, keys.moved);
    Vec2 pos = computed;
    bool forced = true;
    if (pending && o.movable) {
        pos = *pending;
    } else if (moved && o.movable) {
        pos = last ? last->min : computed;
        // Not fixing the place lets the toolkit's own dragging take effect.
        forced = false;
    }
    // Starts with the result of Escape, because the response takes its final close_requested from
    // here.
    FrameOutputs out{.close_requested = response.close_requested};
    const DialogWindow window = show_window(ui, o, theme, stroke, inset, pos, forced, [&](Ui& frame) {
        if (o.style) {
            styled_frame(frame, in, out, body);
        } else {
            movable_frame(frame, in, out, body);
        }
    });

    if (out.drag_delta) {
        // The window is already drawn in this frame, so the move is stored for the next one and a
        // repaint asked for.
        store_move(ui, keys, window.rect.min + *out.drag_delta);
        ui.request_repaint();
    }
    if (o.scrim) {
        focus::modal_track(ui, o.id, window.layer);
        ui.set_sublayer(scrim_shown->layer, window.layer);
    }
    // The toolkit already holds the new place, so the flag is enough and no pending corner is
    // stored.
    if (window.move.dragged) ui.memory().insert(keys.moved, true);
    if (out.resize.handle != no_handle) {
        const ResizeEvent& r = out.resize;
        ui.memory().insert(keys.size, Vec2{r.new_width, r.new_height});
        if (o.movable) {
            // The edge opposite the dragged handle stays where it was.
            const auto h = static_cast<ResizeHandle>(r.handle);
            // The change is added to the outer size as drawn, since the event's sizes need not
            // include the border.
            const Vec2 size = window.rect.size() + Vec2{r.new_width - r.start_width, r.new_height - r.start_height};
            Vec2 corner = window.rect.min;
            if (h == ResizeHandle::Left || h == ResizeHandle::BottomLeft || h == ResizeHandle::TopLeft)
                corner.x = window.rect.max.x - size.x;
            if (h == ResizeHandle::Top || h == ResizeHandle::TopRight || h == ResizeHandle::TopLeft)
                corner.y = window.rect.max.y - size.y;
            // Stored for the right and bottom handles too: the corner is then unchanged, but
            // without it a window at its computed place would be centred again as it grows.
            store_move(ui, keys, corner);
        }
        ui.request_repaint();
    }
    // Written only on a change, so a dialog whose overflow is steady asks for no further repaints.
    if (out.overflow != overflowed) {
        ui.memory().insert(keys.overflow, out.overflow);
        ui.request_repaint();
    }

    response.chosen = out.footer_click;
    // A click in the footer wins over Enter. When o.enter allows Enter but there is no Submit
    // button, submitted is true and chosen stays empty.
    if (!response.chosen && response.submitted) {
        auto submit = std::find_if(o.buttons.begin(), o.buttons.end(),
                                   [](const DialogButton& b) { return b.role == ButtonRole::Submit; });
        if (submit != o.buttons.end()) response.chosen = static_cast<std::size_t>(submit - o.buttons.begin());
    }
    response.window_rect = window.rect;
    response.body_rect = out.body_rect;
    response.close_id = out.close_id;
    response.close_requested = out.close_requested;
    return response;
}

}  // namespace kestrune_ui_kit::dialog
