/*
 * Runs one window's immediate-mode frame: run_frame builds a Ui for each pass, the app's update
 * lays out and draws through it, and finish turns the result into a FrameOutput. A stack of
 * regions gives each nested body its place, clip and layer; widgets take space from the innermost
 * one, test the pointer with interact and paint into a list kept per layer. The pressed widget,
 * open popups, scroll offsets and layer rectangles outlast a pass in WindowState. A first pass may
 * ask to be laid out again, and the second then sees no events.
 */
#include "ui_toolkit/ui.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui_toolkit/style.hpp"

namespace ui_toolkit {
namespace {

// How far a pressed pointer moves before a press becomes a drag.
constexpr float drag_threshold = 3;

}  // namespace

Ui::Ui(Context& ctx, WindowState& state, FrameInput& input, const ViewportInfo& viewport, int pass)
    : ctx_(ctx),
      state_(state),
      input_(input),
      viewport_(viewport),
      pass_(pass),
      claimed_presses_(input.events().size(), false) {
    Rect screen = screen_rect();
    regions_.push_back(Region{Id::from("root"),
                              screen,
                              screen,
                              screen.min,
                              {screen.min, screen.min},
                              false,
                              4,
                              LayerStack::background(),
                              screen,
                              true,
                              0});
    state_.layers.show(LayerStack::background(), screen, true, false);
}

Ui::~Ui() = default;

Rect Ui::available() const {
    return {region().cursor, region().max.max};
}

// Takes the space for one item at the cursor of the innermost region and moves the cursor past it
// along the region's direction. The spacing goes into the cursor only, so the used rectangle ends
// at the last item and not at the gap after it.
Rect Ui::allocate(Vec2 size) {
    Region& r = region();
    if (r.horizontal) {
        // Items in a row are centred in its height: 20 points in a row with 30 left start 5 lower.
        // A row of unlimited height, or one too low for the item, keeps the item at the cursor.
        const float room = r.max.max.y - r.cursor.y;
        const float y = std::isfinite(room) && room > size.y ? r.cursor.y + (room - size.y) / 2 : r.cursor.y;
        Rect out = Rect::from_min_size({r.cursor.x, y}, size);
        r.cursor.x += size.x + r.spacing;
        r.used = r.used_any ? r.used.union_with(out) : out;
        r.used_any = true;
        return out;
    }
    Rect out = Rect::from_min_size(r.cursor, size);
    r.cursor.y += size.y + r.spacing;
    r.used = r.used_any ? r.used.union_with(out) : out;
    r.used_any = true;
    return out;
}

void Ui::mark_used(Rect rect) {
    Region& r = region();
    r.used = r.used_any ? r.used.union_with(rect) : rect;
    r.used_any = true;
}

void Ui::add_space(float points) {
    if (region().horizontal) {
        region().cursor.x += points;
        return;
    }
    region().cursor.y += points;
}

// Runs the body in a copy of the current region whose clip is replaced, not narrowed, so it may
// show outside the parent's clip; child intersects the two instead.
Rect Ui::scope(Id id, Rect max, Rect clip, const std::function<void(Ui&)>& body) {
    Region r = region();
    r.clip = clip;
    r.shadow_clip = clip;
    return run_region(r, id, max, body);
}

Rect Ui::child(Rect max, Id id, const std::function<void(Ui&)>& body) {
    Region r = region();
    // A shadow of something inside the child may fall outside it.
    r.shadow_clip = r.clip;
    r.clip = max.intersect(r.clip);
    return run_region(r, id, max, body);
}

// Starts the copied region afresh at the top left of `max`, while what is not reset here, such as
// the layer, comes from the parent. The parent's cursor does not move: the caller gets the used
// rectangle back, which is empty at `max.min` if the body took no space.
Rect Ui::run_region(Region r, Id id, Rect max, const std::function<void(Ui&)>& body) {
    r.id = id;
    r.max = max;
    r.cursor = max.min;
    r.used = {max.min, max.min};
    r.used_any = false;
    r.auto_ids = 0;
    r.horizontal = false;
    regions_.push_back(r);
    body(*this);
    Rect used = region().used;
    regions_.pop_back();
    return used;
}

LayerTransform Ui::transform_of(LayerId layer) const {
    auto it = state_.transforms.find(layer.id);
    return it == state_.transforms.end() ? LayerTransform{} : it->second;
}

// Undoes the layer's transform, the offset first and then the scale: with an offset of 10 and a
// scale of 2, screen 30 is layer 10.
Vec2 Ui::to_layer(Vec2 screen, LayerId layer) const {
    LayerTransform t = transform_of(layer);
    return (screen - t.offset) / t.scale;
}

bool Ui::layer_accepts_input() const {
    return !state_.layers.blocked(layer());
}

bool Ui::pointer_over(LayerId layer, Rect rect) const {
    const auto pointer = input_.pointer();
    if (!pointer || state_.layers.blocked(layer)) return false;
    const std::optional<LayerId> top = state_.layers.top_layer_at(*pointer);
    return top && *top == layer && rect.contains(to_layer(*pointer, layer));
}

// Tells whether a widget of the current region can get the pointer at a screen position: the
// topmost layer there must be its own, and the point must lie in both the rectangle and the clip.
// A position that no layer covers still counts.
bool Ui::pointer_reaches(Vec2 screen_pos, const Rect& rect) const {
    LayerId own = layer();
    if (!region().visible || state_.layers.blocked(own)) return false;
    std::optional<LayerId> top = state_.layers.top_layer_at(screen_pos);
    if (top && !(*top == own)) return false;
    Vec2 p = to_layer(screen_pos, own);
    return rect.contains(p) && region().clip.contains(p);
}

bool Ui::pressed_within(Rect rect) const {
    const LayerId own = layer();
    if (!region().visible || state_.layers.blocked(own)) return false;
    return std::any_of(input_.events().begin(), input_.events().end(), [&](const Event& event) {
        const auto* b = std::get_if<PointerButtonEvent>(&event);
        if (!b || !b->pressed) return false;
        // What lies on a lower layer over it (a card drawn on the content)
        // is the content's own; the foreground's is not.
        const std::optional<LayerId> top = state_.layers.top_layer_at(b->pos);
        if (top && !(*top == own) && top->order >= Order::Foreground) return false;
        const Vec2 p = to_layer(b->pos, own);
        return rect.contains(p) && region().clip.contains(p);
    });
}

// Replays the pass's events in order for one widget and updates the window's press state as it
// goes, so a press and release within one frame still make a click. The first widget to reach a
// press claims it, which makes the order of calls matter where rectangles overlap.
Response Ui::interact(Rect rect, Id id, Sense sense) {
    Response r{.id = id, .rect = rect};
    auto& in = state_.interaction;
    const LayerId own = layer();
    const bool answers = sense.click || sense.drag || sense.focus;
    const bool presses = answers || sense.take_press;
    widgets_[id] = {rect, own, answers && region().enabled && region().visible};
    const auto& events = input_.events();
    Vec2 pos = input_.pointer_before().value_or(Vec2{});
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (auto* m = std::get_if<PointerMoved>(&events[i])) {
            if (in.active == id && in.button_down && sense.drag) {
                Vec2 from_origin = m->pos - in.press_origin;
                // The distance is taken from the press in screen points: a move by (2, 2) is about
                // 2.83 and starts nothing, (3, 0) does. Movement before the start is left out of
                // drag_delta, so at scale 1 going from 0 to 2 to 5 gives 3.
                if (!in.drag_started && std::hypot(from_origin.x, from_origin.y) >= drag_threshold) {
                    in.drag_started = true;
                    r.drag_started = true;
                }
                if (in.drag_started) r.drag_delta += to_layer(m->pos, own) - to_layer(pos, own);
            }
            pos = m->pos;
            continue;
        }
        auto* b = std::get_if<PointerButtonEvent>(&events[i]);
        if (!b) continue;
        pos = b->pos;
        if (b->pressed) {
            if (presses && !claimed_presses_[i] && pointer_reaches(b->pos, rect)) {
                claim_press(i);
                in.active = id;
                in.active_button = b->button;
                in.press_origin = b->pos;
                in.drag_started = false;
                in.button_down = true;
                // The click count that comes with the event may have begun on another widget.
                // Counting from the first press here, a press with count 2 after one elsewhere is
                // click 1, and count 3 is then click 2, a double click.
                if (in.last_press != id || b->click_count != in.last_press_count + 1)
                    in.press_streak_from = b->click_count;
                in.press_clicks = b->click_count - in.press_streak_from + 1;
                in.last_press = id;
                in.last_press_count = b->click_count;
                r.press_started = true;
                r.press_pos = to_layer(b->pos, own);
                r.press_modifiers = b->modifiers;
                if (sense.focus && sense.focus_on_press && b->button == PointerButton::Primary) {
                    // Read before the request, which would make it look as if the focus had been
                    // there already.
                    r.gained_focus = !has_focus(id);
                    request_focus(id);
                }
            }
        } else if (in.active == id && b->button == in.active_button) {
            // Only the button that began the press ends it. Letting go outside the rectangle gives
            // no click, and neither does a drag on a widget that senses both.
            bool inside = rect.contains(to_layer(b->pos, own));
            if (sense.click && inside && !(sense.drag && in.drag_started)) {
                if (b->button == PointerButton::Primary) {
                    r.clicked = true;
                    r.double_clicked = in.press_clicks == 2;
                    r.triple_clicked = in.press_clicks == 3;
                } else if (b->button == PointerButton::Secondary) {
                    r.secondary_clicked = true;
                } else if (b->button == PointerButton::Middle) {
                    r.middle_clicked = true;
                }
            }
            r.drag_stopped = in.drag_started;
            in.active.reset();
            in.button_down = false;
            in.drag_started = false;
        }
    }
    // A drag that ends in this frame still counts, so its last movement is not lost to a caller
    // that tests `dragged`.
    r.dragged = (in.active == id && in.drag_started) || r.drag_started || r.drag_stopped;
    r.pressed = in.active == id && in.button_down;
    auto pointer = input_.pointer();
    r.hovered = pointer && pointer_reaches(*pointer, rect) && (!in.active || in.active == id);
    r.pointer_moved = pointer != input_.pointer_before();
    if (!region().visible) {
        // Nothing of it shows, so nothing reaches it: not even a press that
        // began while it was visible.
        if (in.active == id) in.active.reset();
        return Response{.id = id, .rect = rect};
    }
    if (sense.focus) state_.focus.register_focusable(id, rect, layer_accepts_input(), region().clip, own);
    r.has_focus = has_focus(id);
    return r;
}

std::optional<WidgetRecord> Ui::widget(Id id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? std::nullopt : std::optional<WidgetRecord>(it->second);
}

bool Ui::consume_key(Modifiers modifiers, Key key) {
    return region().visible && layer_accepts_input() && input_.consume_key(modifiers, key);
}

std::string Ui::consume_text() {
    return region().visible && layer_accepts_input() ? input_.consume_text() : std::string();
}

// Runs a body in a region of its own on its own layer, independent of the caller's position and
// clip. The position is the fixed one, else the remembered one, else the default; the size is the
// given one, else what the area measured when last shown.
Rect Ui::area(const AreaOptions& options, const std::function<void(Ui&)>& body) {
    const LayerId own{options.order, options.id};
    auto& in = state_.interaction;
    std::optional<Rect> last = state_.layers.last_rect(options.id);
    Vec2 pos = options.default_pos;
    if (options.fixed_pos) {
        pos = *options.fixed_pos;
        // A movable area put somewhere stays there once it is no longer
        // forced (a dialog moved by its own code, then by the user).
        if (options.movable) in.area_pos[options.id] = pos;
    } else if (auto it = in.area_pos.find(options.id); it != in.area_pos.end()) {
        pos = it->second;
    }
    LayerTransform t = transform_of(own);
    // The last rectangle is in screen points, so the size goes back to layer units: 200 on screen
    // at a scale of 2 is 100.
    Vec2 size = options.size ? *options.size : last ? last->size() / t.scale : Vec2{};
    // An area sized by its content is measured in the first frame it shows:
    // its content gets no width, so rows that fill the available width ask
    // only for their own, and nothing of it is painted. Later frames give it
    // the width it took.
    const bool sizing = !options.size && !last;
    // The pivot places the area by its size, which is not known yet, so this pass is to be laid
    // out again.
    if (sizing && (options.pivot.x != 0 || options.pivot.y != 0)) request_discard();
    Vec2 min = pos - Vec2{size.x * options.pivot.x, size.y * options.pivot.y};
    Rect screen = screen_rect();
    if (options.constrain) {
        // The outer max wins, so an area larger than the screen keeps its top left corner in view:
        // 1000 wide on 0 to 800, the inner min gives at most -200 and the result is 0.
        min.x = std::max(screen.min.x, std::min(min.x, screen.max.x - size.x));
        min.y = std::max(screen.min.y, std::min(min.y, screen.max.y - size.y));
    }
    const Vec2 max = options.size ? min + *options.size : Vec2{min.x + size.x, screen.max.y};
    Region r{options.id, {min, max}, screen, min, {min, min}, false, 4, own, screen};
    if (options.size) r.clip = r.max;
    regions_.push_back(r);
    // Shapes already on this layer are not the body's and must survive the cut below. The contains
    // test avoids creating an entry here, since painter records the layer only in an entry it
    // creates itself.
    const std::size_t painted = paints_.contains(own.id) ? paints_[own.id].shapes.size() : 0;
    body(*this);
    if (sizing && pass_ == 0 && !discard_) {
        if (auto it = paints_.find(own.id); it != paints_.end()) it->second.shapes.resize(painted);
        request_repaint();
    }
    Rect rect =
        options.size ? Rect::from_min_size(min, *options.size) : Rect{min, region().used_any ? region().used.max : min};
    if (options.movable) {
        // Comes after the body, so widgets inside claim their presses first, and before the pop,
        // so it acts on the area's own layer. The new position is used from the next call on.
        Response move = interact(rect, options.id.with("move"), Sense::draggable());
        if (move.dragged) in.area_pos[options.id] = pos + move.drag_delta;
        if (options.move_response) *options.move_response = move;
    }
    regions_.pop_back();
    Rect on_screen{rect.min * t.scale + t.offset, rect.max * t.scale + t.offset};
    state_.layers.show(own, on_screen, options.interactable, options.modal);
    for (const Event& e : input_.events()) {
        auto* b = std::get_if<PointerButtonEvent>(&e);
        if (b && b->pressed && state_.layers.top_layer_at(b->pos) == own) state_.layers.raise(own);
    }
    return rect;
}

// Replaces whatever stack was open with this single popup. The frame is noted so that the press
// that opened it does not count as a press outside and close it.
void Ui::open_popup(Id id) {
    state_.interaction.popups = {id};
    state_.interaction.popup_opened_frame = frame();
}

void Ui::open_child_popup(Id id) {
    if (!is_popup_open(id)) state_.interaction.popups.push_back(id);
    state_.interaction.popup_opened_frame = frame();
}

// Closes the popup with those opened after it: with a, b and c open, closing b leaves a. An id
// that is not open changes nothing.
void Ui::close_popup(Id id) {
    auto& stack = state_.interaction.popups;
    auto it = std::find(stack.begin(), stack.end(), id);
    stack.erase(it, stack.end());
}

bool Ui::is_popup_open(Id id) const {
    const auto& stack = state_.interaction.popups;
    return std::find(stack.begin(), stack.end(), id) != stack.end();
}

bool Ui::popup(Id id, Vec2 pos, const std::function<void(Ui&)>& body, bool constrain) {
    if (!is_popup_open(id)) return false;
    // Only the innermost popup takes Escape, and it consumes the key, so one press closes one
    // level.
    if (state_.interaction.popups.back() == id && consume_key({}, Key::Escape)) {
        close_popup(id);
        return false;
    }
    pos.x = popup_left(id, pos.x);
    stack_popup(id);
    // Kept for end_of_pass_input, which closes the popups on a press outside these rectangles.
    popup_rects_.push_back(
        area({.id = id, .order = Order::Foreground, .fixed_pos = pos, .constrain = constrain}, body));
    return true;
}

float Ui::popup_left(Id id, float x) const {
    const auto last = state_.layers.last_rect(id);
    if (!last) return x;
    const Rect screen = screen_rect();
    return std::max(screen.min.x, std::min(x, screen.max.x - last->width()));
}

void Ui::stack_popup(Id id) {
    // Above the popup (or dialog) it was opened from, not merely above
    // whatever was raised last: a click in the opener raises the opener.
    const LayerId opener = region().layer;
    if (opener.order == Order::Foreground && opener.id != id)
        state_.layers.set_sublayer(opener, {Order::Foreground, id});
}

// Opens below or beside the anchor and turns upwards when the popup does not fit below and there
// is more room above. On a screen 600 high, an anchor from 500 to 520 with a gap of 4 leaves 76
// below and 496 above, so a popup 200 high that opens below by default starts at 296 instead.
bool Ui::anchored_popup(Id id, Rect anchor, float gap, const std::function<void(Ui&)>& body, PopupSide side) {
    auto& heights = state_.interaction.popup_heights;
    if (!is_popup_open(id)) {
        heights.erase(id);
        return false;
    }
    if (state_.interaction.popups.back() == id && consume_key({}, Key::Escape)) {
        close_popup(id);
        heights.erase(id);
        return false;
    }
    const Rect screen = screen_rect();
    const auto last = state_.layers.last_rect(id);
    const bool beside = side == PopupSide::Beside;
    const float top = beside ? anchor.min.y : anchor.max.y + gap;
    const float bottom = beside ? anchor.max.y : anchor.min.y - gap;
    const float room_below = std::max(0.0f, screen.max.y - top);
    const float room_above = std::max(0.0f, bottom - screen.min.y);
    // Measured in the frame it opened (its body then draws whole).
    const auto full = heights.find(id);
    const float height = full != heights.end() ? full->second : last ? last->height() : 0;
    const bool upwards = last && height > room_below && room_above > room_below;
    // Set before the body runs, so the body can ask popup_room how tall it may be.
    popup_rooms_[id] = upwards ? room_above : room_below;
    Vec2 pos{beside ? anchor.max.x + gap : anchor.min.x, top};
    // Uses the height last drawn and not the remembered full one, so the popup's lower edge meets
    // the anchor even when its body was drawn shorter.
    if (upwards) pos.y = std::max(screen.min.y, bottom - last->height());
    // A body that does not keep to the room, too tall for either side, is
    // moved up into the window as other popups are.
    if (!upwards && last && full == heights.end() && pos.y + last->height() > screen.max.y)
        pos.y = std::max(screen.min.y, screen.max.y - last->height());
    if (beside && last && pos.x + last->width() > screen.max.x) pos.x = anchor.min.x - gap - last->width();
    pos.x = popup_left(id, pos.x);
    stack_popup(id);
    popup_rects_.push_back(area({.id = id, .order = Order::Foreground, .fixed_pos = pos, .constrain = false}, body));
    return true;
}

std::optional<float> Ui::popup_room(Id popup) const {
    const auto it = popup_rooms_.find(popup);
    if (it == popup_rooms_.end()) return std::nullopt;
    return it->second;
}

void Ui::tooltip(Id id, Vec2 pos, const std::function<void(Ui&)>& body) {
    // While a popup shows, only its own widgets explain themselves: a
    // tooltip of what lies beneath would be drawn over it.
    const auto& open = state_.interaction.popups;
    const bool popup_shown = std::any_of(open.begin(), open.end(), [&](Id popup) {
        return state_.layers.last_rect(popup).has_value();
    });
    if (popup_shown && std::find(open.begin(), open.end(), region().layer.id) == open.end()) return;
    area({.id = id, .order = Order::Tooltip, .fixed_pos = pos + kTooltipOffset, .interactable = false}, body);
}

Vec2 Ui::scroll_offset(Id id) const {
    auto it = state_.interaction.scroll.find(id);
    return it == state_.interaction.scroll.end() ? Vec2{} : it->second;
}

// Shows a part of larger content by shifting a region's origin by the offset, and stores the
// offset by id. Requests made in the body through scroll_to_rect and scroll_by are served once it
// has run and show with the next layout.
void Ui::scroll_area(Id id, Rect rect, Vec2 content_size, float line_height, const std::function<void(Ui&)>& body) {
    Vec2 offset = scroll_offset(id);
    auto& in = state_.interaction;
    if (auto p = input_.pointer(); p && pointer_reaches(*p, rect)) {
        // Areas nest: the outer one comes first but leaves the wheel to the
        // innermost one under the pointer.
        in.wheel_candidate = id;
        // The target was settled by the frame before. Areas called later overwrite the candidate,
        // so the innermost is left at the end of the frame; while there is no target, the first
        // area under the pointer takes the wheel.
        if (!in.wheel_target || in.wheel_target == id) {
            offset = offset - input_.consume_wheel(line_height, rect.height());
        }
    }
    // The bars take their presses before the content under them.
    const auto vbar = scroll_bar(id.with("ui_toolkit::vscroll"), rect, content_size, offset, true);
    const auto hbar = scroll_bar(id.with("ui_toolkit::hscroll"), rect, content_size, offset, false);
    // Clamped once the wheel and the bars have been handled: content 1000 high in 300 gives 0 to
    // 700, and content that fits gives 0.
    offset.x = std::clamp(offset.x, 0.0f, std::max(0.0f, content_size.x - rect.width()));
    offset.y = std::clamp(offset.y, 0.0f, std::max(0.0f, content_size.y - rect.height()));
    state_.interaction.scroll[id] = offset;
    Region r = region();
    r.id = id;
    r.max = Rect::from_min_size(rect.min - offset,
                                {std::max(content_size.x, rect.width()), std::max(content_size.y, rect.height())});
    r.clip = rect.intersect(r.clip);
    // Nothing inside shows outside the scrolled rectangle, shadows included.
    r.shadow_clip = r.clip;
    if (!style(ctx_).spacing.floating_scroll_bars) {
        if (vbar) r.clip.max.x = std::min(r.clip.max.x, vbar->track.min.x);
        if (hbar) r.clip.max.y = std::min(r.clip.max.y, hbar->track.min.y);
    }
    r.cursor = r.max.min;
    r.used = {r.cursor, r.cursor};
    r.used_any = false;
    r.auto_ids = 0;
    r.horizontal = false;
    regions_.push_back(r);
    // Puts the outer area's requests aside, so this area answers only those made in its own body.
    const auto outer_target = std::exchange(scroll_target_, std::nullopt);
    const Vec2 outer_shift = std::exchange(scroll_shift_, Vec2{});
    body(*this);
    regions_.pop_back();
    if (const Vec2 shift = std::exchange(scroll_shift_, outer_shift); shift != Vec2{}) {
        // Not clamped here: the content may have grown in this pass, and the
        // next one clamps the offset to what it measures.
        state_.interaction.scroll[id] = offset + shift;
        repaint_ = true;
    }
    if (const auto target = std::exchange(scroll_target_, outer_target)) {
        // The target is where it was painted: at this frame's offset.
        const Vec2 centre = target->center() - rect.min + offset;
        Vec2 wanted{centre.x - rect.width() / 2, centre.y - rect.height() / 2};
        wanted.x = std::clamp(wanted.x, 0.0f, std::max(0.0f, content_size.x - rect.width()));
        wanted.y = std::clamp(wanted.y, 0.0f, std::max(0.0f, content_size.y - rect.height()));
        if (wanted != offset) {
            state_.interaction.scroll[id] = wanted;
            repaint_ = true;
        }
    }
    if (vbar) paint_scroll_bar(*vbar, id.with("ui_toolkit::vscroll"), true);
    if (hbar) paint_scroll_bar(*hbar, id.with("ui_toolkit::hscroll"), false);
}

// Runs the body for only the rows in view, as a range with `last` left out. With rows of 20 and an
// offset of 30, a height of 100 gives 1 to 7, so rows 1 to 6, the outer two partly cut.
// `row_height` is divided by and must be above zero.
void Ui::scroll_rows(Id id, Rect rect, float row_height, std::size_t rows,
                     const std::function<void(Ui&, std::size_t, std::size_t)>& body) {
    Vec2 content{rect.width(), row_height * static_cast<float>(rows)};
    scroll_area(id, rect, content, row_height, [&](Ui& ui) {
        float top = scroll_offset(id).y;
        auto first = std::min(rows, static_cast<std::size_t>(std::max(0.0f, top / row_height)));
        auto last = std::min(rows, static_cast<std::size_t>(std::ceil((top + rect.height()) / row_height)));
        ui.region().cursor.y += row_height * static_cast<float>(first);
        // With a gap between them, rows would drift from the fixed height the range was worked out
        // with.
        ui.region().spacing = 0;
        body(ui, first, last);
    });
}

// The innermost scroll area around the caller serves it; a later call replaces an earlier one,
// while scroll_by adds up.
void Ui::scroll_to_rect(Rect rect) {
    if (region().visible) scroll_target_ = rect;
}

void Ui::scroll_by(Vec2 delta) {
    scroll_shift_ = scroll_shift_ + delta;
}

Painter Ui::painter() {
    LayerId own = layer();
    auto [it, inserted] = paints_.try_emplace(own.id);
    if (inserted) it->second.layer = own;
    Painter p(it->second.shapes, region().clip);
    p.set_invisible(!region().visible);
    p.set_opacity(region().opacity);
    p.set_shadow_clip(region().shadow_clip);
    p.set_text_color(style(ctx_).visuals.text_color());
    p.set_pixels_per_point(pixels_per_point() * transform_of(own).scale);
    return p;
}

bool Ui::show_viewport(Id id, const ViewportOptions& options, const std::function<void(Ui&)>& body) {
    if (ViewportHost* host = ctx_.viewport_host()) return host->show_viewport(*this, id, options, body);
    area({.id = id, .default_pos = options.position.value_or(Vec2{}), .size = options.size}, body);
    return true;
}

// Paints on another layer with the clip given, while visibility and opacity still come from the
// current region. Unlike in painter, no shadow clip is set.
Painter Ui::painter_on(LayerId layer, Rect clip) {
    auto [it, inserted] = paints_.try_emplace(layer.id);
    if (inserted) it->second.layer = layer;
    Painter p(it->second.shapes, clip);
    p.set_invisible(!region().visible);
    p.set_opacity(region().opacity);
    p.set_text_color(style(ctx_).visuals.text_color());
    p.set_pixels_per_point(pixels_per_point() * transform_of(layer).scale);
    return p;
}

float Ui::animate_bool(Id id, bool target, double seconds, Easing easing) {
    float v = ctx_.animations().animate_bool(id, target, seconds, time(), ctx_.reduced_motion(), easing);
    // Keeps frames coming until the value reaches its end exactly.
    if (v != (target ? 1.0f : 0.0f)) repaint_ = true;
    return v;
}

void Ui::request_repaint_after(double seconds) {
    repaint_after_ = repaint_after_ ? std::min(*repaint_after_, seconds) : seconds;
}

void Ui::describe(Id id, AccessRole role, std::string label, Rect rect) {
    if (!region().visible) return;
    access_.push_back({id, role, std::move(label), rect});
}

void Ui::describe_text_field(Id id, std::string label, std::string placeholder, Rect rect) {
    if (!region().visible) return;
    access_.push_back({.id = id,
                       .role = AccessRole::TextField,
                       .label = std::move(label),
                       .rect = rect,
                       .placeholder = std::move(placeholder)});
}

void Ui::describe_selectable(Id id, AccessRole role, std::string label, bool selected, Rect rect) {
    if (!region().visible) return;
    access_.push_back({id, role, std::move(label), rect, selected});
}

void Ui::describe_progress(Id id, std::optional<float> fraction, Rect rect) {
    if (!region().visible) return;
    access_.push_back({id, AccessRole::ProgressBar, {}, rect, std::nullopt, fraction});
}

// Searches from the end, so the latest entry with this id is the one disabled.
void Ui::mark_access_disabled(Id id) {
    for (auto it = access_.rbegin(); it != access_.rend(); ++it) {
        if (it->id != id) continue;
        it->enabled = false;
        return;
    }
}

void Ui::end_of_pass_input() {
    auto& in = state_.interaction;
    const auto& events = input_.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto* b = std::get_if<PointerButtonEvent>(&events[i]);
        if (!b || !b->pressed) continue;
        // A press that no widget took gives keyboard focus up.
        if (!claimed_presses_[i] && !state_.layers.blocked(LayerStack::background())) state_.focus.clear();
        // A popup opened in frame 10 ignores presses of frame 10; a press in frame 11 outside
        // every popup closes the whole stack.
        if (!in.popups.empty() && frame() > in.popup_opened_frame) {
            bool inside = std::any_of(popup_rects_.begin(), popup_rects_.end(),
                                      [&](const Rect& r) { return r.contains(b->pos); });
            if (!inside) in.popups.clear();
        }
    }
    // Tab and Shift+Tab that no widget took move the focus; the next frame
    // draws the widgets with the focus where it went.
    while (input_.consume_key({}, Key::Tab)) {
        state_.focus.move(false);
        repaint_ = true;
    }
    while (input_.consume_key(Modifiers::with_shift(), Key::Tab)) {
        state_.focus.move(true);
        repaint_ = true;
    }
}

// Ends the pass and moves its results out, so the Ui is not to be used afterwards. Input comes
// first because a Tab left over may still ask for a repaint. A layer that was painted but is
// missing from the paint order is left out.
FrameOutput Ui::finish() {
    end_of_pass_input();
    FrameOutput out;
    for (const LayerId& l : state_.layers.paint_order()) {
        auto it = paints_.find(l.id);
        if (it == paints_.end()) continue;
        it->second.transform = transform_of(l);
        out.layers.push_back(std::move(it->second));
    }
    out.cursor = cursor_;
    out.ime_rect = ime_rect_;
    out.commands = std::move(commands_);
    out.access = std::move(access_);
    out.copied_text = std::move(copied_text_);
    out.repaint = repaint_;
    out.repaint_after = repaint_after_;
    return out;
}

// Runs the update once, or twice when the first pass asks for it, and carries pointer, modifiers
// and press state over to the next call. The window's frame counter rises by one either way, so
// both passes share a frame number.
FrameOutput run_frame(Context& ctx, WindowState& state, std::vector<Event> events, const ViewportInfo& viewport,
                      const std::function<void(Ui&)>& update) {
    const double now = ctx.now();
    FrameInput input(std::move(events), now, ++state.frame);
    // The first frame has no earlier time to measure from. last_time must still hold the previous
    // frame's time here.
    input.set_delta_time(state.frame == 1 ? 0 : now - state.last_time);
    input.set_pointer_state(state.pointer, state.modifiers);
    input.set_hovered_files(state.hovered_files);
    state.last_time = now;
    // A frame may run inside another window's frame (`show_viewport`).
    const bool outer_moving = ctx.animations().any_moving();
    ctx.animations().begin_frame();
    FrameOutput out;
    // A pass laid out again sees no events: the first pass took them, and
    // what they changed (the app's state, focus, presses) stands. What that
    // pass sent out of the window stands with it.
    FrameInput settled = input.settled();
    FrameOutput sent;
    for (int pass = 0; pass < 2; ++pass) {
        state.focus.begin_pass();
        Ui ui(ctx, state, pass == 0 ? input : settled, viewport, pass);
        ctx.run_begin_pass(ui);
        update(ui);
        ctx.run_end_pass(ui);
        const bool discard = pass == 0 && ui.discard_requested();
        out = ui.finish();
        out.passes = pass + 1;
        if (!discard) break;
        sent = std::move(out);
        state.layers.keep_pass_sizes();
    }
    if (out.passes > 1) {
        // The first pass's commands go in front, in the order they were issued. Its layers and
        // access entries are dropped, since the second pass made its own.
        out.commands.insert(out.commands.begin(), std::make_move_iterator(sent.commands.begin()),
                            std::make_move_iterator(sent.commands.end()));
        if (!out.copied_text) out.copied_text = std::move(sent.copied_text);
        out.repaint = out.repaint || sent.repaint;
        if (sent.repaint_after)
            out.repaint_after = std::min(out.repaint_after.value_or(*sent.repaint_after), *sent.repaint_after);
    }
    // A release the pressed widget did not see (it went away) still ends
    // the press.
    auto& in = state.interaction;
    const PointerButtonEvent* last_of_button = nullptr;
    // The last event of the button decides: a release followed by a new press keeps the press
    // alive.
    for (const Event& e : input.events()) {
        auto* b = std::get_if<PointerButtonEvent>(&e);
        if (b && b->button == in.active_button) last_of_button = b;
    }
    if (in.active && last_of_button && !last_of_button->pressed) {
        in.active.reset();
        in.button_down = false;
        in.drag_started = false;
    }
    state.pointer = input.pointer();
    state.modifiers = input.modifiers();
    state.hovered_files = input.hovered_files();
    // This frame's candidate becomes the next frame's target, and the candidate starts empty, so a
    // pointer that has left the areas leaves no target.
    state.interaction.wheel_target = std::exchange(state.interaction.wheel_candidate, std::nullopt);
    state.layers.end_frame();
    state.focus.end_frame();
    if (ctx.animations().any_moving()) out.repaint = true;
    // The animations are shared through the context and begin_frame started them on a new frame,
    // so movement noted by an outer frame is put back for it.
    if (outer_moving) ctx.animations().mark_moving();
    return out;
}

}  // namespace ui_toolkit
