#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/focus.hpp"
#include "ui_toolkit/input.hpp"
#include "ui_toolkit/layers.hpp"
#include "ui_toolkit/shapes.hpp"
#include "ui_toolkit/viewport.hpp"

namespace ui_toolkit {

struct Sense {
    bool hover = true;
    bool click = false;
    bool drag = false;
    // It can hold the keyboard: Tab and Shift+Tab reach it.
    bool focus = false;
    // A primary press on it gives it the keyboard too, for a widget that
    // takes keys of its own (a text editor, a terminal, a list stepped
    // through by its arrows). A control that takes none but its activation
    // (a button, a toggle, a tab, a chip) does what its click does and
    // leaves the keyboard where it was: only Tab puts it there.
    bool focus_on_press = false;
    // A press on the widget is its own though it answers none (a disabled
    // row of a menu): nothing beneath takes it, and the keyboard focus stays.
    bool take_press = false;

    static constexpr Sense hover_only() { return {}; }
    static constexpr Sense press_taken() { return {.take_press = true}; }
    static constexpr Sense clickable() { return {.click = true}; }
    static constexpr Sense draggable() { return {.drag = true}; }
    static constexpr Sense click_and_drag() { return {.click = true, .drag = true}; }
    static constexpr Sense focusable() { return {.click = true, .focus = true}; }
    static constexpr Sense takes_keys() { return {.click = true, .focus = true, .focus_on_press = true}; }
};

struct Response {
    Id id{};
    Rect rect{};
    bool hovered = false;
    bool clicked = false;  // primary button, any click count
    bool double_clicked = false;
    bool triple_clicked = false;
    bool secondary_clicked = false;
    bool middle_clicked = false;
    bool drag_started = false;
    bool dragged = false;  // held and moved past the drag threshold
    bool drag_stopped = false;
    Vec2 drag_delta{};  // this frame, in the layer's coordinates
    bool pointer_moved = false;
    bool has_focus = false;
    bool gained_focus = false;
    // The pointer button that went down on the widget is still down.
    bool pressed = false;
    // A press on the widget began in this frame: where (in the layer's
    // coordinates) and with which modifiers.
    bool press_started = false;
    Vec2 press_pos{};
    Modifiers press_modifiers{};
    bool changed = false;  // set by the widget
};

struct AreaOptions {
    Id id{};
    Order order = Order::Middle;
    Vec2 default_pos{};
    std::optional<Vec2> fixed_pos{};
    // Which point of the area sits at its position: (0, 0) its top left,
    // (0.5, 0.5) its centre. Needs last frame's size, so a new area with a
    // pivot other than its top left asks for a sizing pass.
    Vec2 pivot{};
    std::optional<Vec2> size{};  // fixed size; else the content's
    bool movable = false;
    bool interactable = true;
    // Blocks pointer and key input of every layer below it.
    bool modal = false;
    // Keeps the area inside the window.
    bool constrain = true;
    // A movable area's drag of this frame is written here (a dialog that
    // remembers that the user moved it).
    Response* move_response = nullptr;
};

// A widget that interacted in this pass: where, on which layer, and whether
// it takes input (a disabled one senses hovering only).
struct WidgetRecord {
    Rect rect{};
    LayerId layer{};
    bool enabled = true;
};

enum class AccessRole : std::uint8_t {
    Label,
    Button,
    TextField,
    CheckBox,
    List,
    ListItem,
    Menu,
    MenuItem,
    Window,
    Other,
    ProgressBar,
    RadioButton,
    ComboBox,
    SelectableLabel,
};

struct AccessNode {
    Id id{};
    AccessRole role = AccessRole::Other;
    std::string label;
    Rect rect{};
    // For selectable items (list rows): whether the item is selected.
    std::optional<bool> selected{};
    // For progress bars: the fraction done; none while unknown.
    std::optional<float> value{};
    // For text fields: the hint shown while they are empty.
    std::string placeholder{};
    bool enabled = true;
};

// Scale and offset of a layer's coordinates: screen = layer * scale + offset.
struct LayerTransform {
    float scale = 1;
    Vec2 offset{};
};

// What one window keeps between frames.
struct WindowState {
    LayerStack layers;
    FocusState focus;
    std::uint64_t frame = 0;
    double last_time = 0;
    std::optional<Vec2> pointer{};
    Modifiers modifiers{};
    std::vector<std::string> hovered_files{};
    // Presses, popups, moved areas and scroll offsets.
    struct Interaction {
        std::optional<Id> active{};
        PointerButton active_button = PointerButton::Primary;
        Vec2 press_origin{};
        bool drag_started = false;
        bool button_down = false;
        // The input's click count pairs presses by place and time alone, so
        // a click that opens a list can pair with the first click on the
        // row it put under the pointer. A double click is one only when the
        // same widget took every press of it.
        std::optional<Id> last_press{};
        int last_press_count = 0;
        int press_streak_from = 1;
        int press_clicks = 1;
        std::vector<Id> popups{};
        std::uint64_t popup_opened_frame = 0;
        // The full height an anchored popup's body would take (a menu that
        // scrolls to fit says it), which picks the side it opens to.
        std::unordered_map<Id, float> popup_heights{};
        std::unordered_map<Id, Vec2> area_pos{};
        std::unordered_map<Id, Vec2> scroll{};
        // The innermost scroll area under the pointer: last frame's takes
        // the wheel, this frame's is found as the areas are laid out.
        std::optional<Id> wheel_target{};
        std::optional<Id> wheel_candidate{};
    } interaction;
    std::unordered_map<Id, LayerTransform> transforms{};
};

struct LayerPaint {
    LayerId layer{};
    LayerTransform transform{};
    DrawList shapes{};
};

struct FrameOutput {
    std::vector<LayerPaint> layers{};  // bottom to top
    CursorShape cursor = CursorShape::Default;
    std::optional<Rect> ime_rect{};  // where text input happens; none: input method off
    std::vector<ViewportCommand> commands{};
    std::vector<AccessNode> access{};
    std::optional<std::string> copied_text{};  // for the clipboard
    bool repaint = false;
    std::optional<double> repaint_after{};  // seconds
    int passes = 1;
};

// One pass of one window's frame: the app's update describes the whole
// window through it.
class Ui {
public:
    Ui(Context& ctx, WindowState& state, FrameInput& input, const ViewportInfo& viewport, int pass);
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;
    ~Ui();

    Context& ctx() { return ctx_; }
    Memory& memory() { return ctx_.memory(); }
    FrameInput& input() { return input_; }
    const ViewportInfo& viewport() const { return viewport_; }
    Rect screen_rect() const { return {{0, 0}, viewport_.inner_size}; }
    // Physical pixels per point: the UI zoom times the monitor's scale.
    float pixels_per_point() const { return viewport_.zoom * viewport_.monitor_scale; }
    std::uint64_t frame() const { return input_.frame(); }
    double time() const { return input_.time(); }
    int pass() const { return pass_; }

    // Regions
    Id id() const { return region().id; }
    Id make_id(std::string_view salt) const { return region().id.with(salt); }
    // The region's next automatic id: widgets without an id of their own
    // take one each, in the order they are drawn.
    Id next_auto_id() { return region().id.with(region().auto_ids++); }
    Rect available() const;
    Rect allocate(Vec2 size);
    // Counts `rect` as used by the region (as its measured size sees it)
    // without moving the cursor: a widget placed at a rectangle of its own.
    void mark_used(Rect rect);
    void add_space(float points);
    void set_spacing(float points) { region().spacing = points; }
    float spacing() const { return region().spacing; }
    // A child region inside `max` with its own id, clipped to `max`.
    Rect child(Rect max, Id id, const std::function<void(Ui&)>& body);
    // The current region's largest rectangle and its clip.
    Rect max_rect() const { return region().max; }
    // Whether widgets of the current region take input; child regions
    // inherit it. Widgets read it and draw themselves disabled.
    bool enabled() const { return region().enabled; }
    void set_enabled(bool enabled) { region().enabled = enabled; }
    // An invisible region still runs its widgets (their ids, memory and
    // sizes stay current) but paints only empty shapes, senses no pointer,
    // takes no keys or text and describes nothing; child regions inherit it.
    bool visible() const { return region().visible; }
    void set_visible(bool visible) { region().visible = visible; }
    // Multiplies the opacity of what the region paints from here on (its
    // child regions and the painters taken after the call), 0 to 1. Areas
    // and popups start opaque again.
    float opacity() const { return region().opacity; }
    void set_opacity(float opacity) { region().opacity = std::clamp(opacity, 0.0f, 1.0f); }
    // A row: the region's widgets from here on go left to right, each
    // centred in the region's height, and space is added across. Its child
    // regions start top-down again.
    bool horizontal() const { return region().horizontal; }
    void set_horizontal(bool horizontal) { region().horizontal = horizontal; }
    Rect clip_rect() const { return region().clip; }
    // A region with its own id, largest rectangle and clip, on the current
    // layer but not inside the current region: content placed where an
    // earlier region of the frame reserved room.
    Rect scope(Id id, Rect max, Rect clip, const std::function<void(Ui&)>& body);

    // Interaction
    Response interact(Rect rect, Id id, Sense sense);
    bool layer_accepts_input() const;
    // Whether the pointer is over `rect` (in points of `layer`) and nothing
    // of another layer lies above it there: for what is painted on a layer
    // of this frame from outside its region (`painter_on`).
    bool pointer_over(LayerId layer, Rect rect) const;
    // A pointer button went down in this frame inside `rect` where this
    // layer's clip shows it and no layer of the foreground lies on top: a
    // press on a popup, a menu, a floating panel or a dialog above is not
    // this layer's (one on a card of a lower layer over it is).
    bool pressed_within(Rect rect) const;
    // The widget's record when it interacted in this pass (its last call).
    std::optional<WidgetRecord> widget(Id id) const;

    // Focus
    bool has_focus(Id id) const { return state_.focus.has_focus(id); }
    std::optional<Id> focused() const { return state_.focus.focused(); }
    void request_focus(Id id) { state_.focus.request(id); }
    void surrender_focus(Id id) { state_.focus.surrender(id); }
    std::optional<Rect> focused_rect() const { return state_.focus.focused_rect(); }
    std::optional<FocusedPlace> focused_place() const { return state_.focus.focused_place(); }

    // Input
    bool consume_key(Modifiers modifiers, Key key);
    std::string consume_text();
    // Visits this frame's unconsumed events in arrival order, consuming those
    // the visitor answers `EventUse::Consume` for; visits none while a modal
    // surface blocks this layer.
    template <class Visitor>
    void walk_events(Visitor&& visitor) {
        if (visible() && layer_accepts_input()) input_.walk(std::forward<Visitor>(visitor));
    }

    // Layers and areas; returns the area's rectangle in this frame.
    Rect area(const AreaOptions& options, const std::function<void(Ui&)>& body);
    std::optional<Rect> last_area_rect(Id area) const { return state_.layers.last_rect(area); }
    LayerId layer() const { return region().layer; }
    void set_layer_transform(LayerId layer, LayerTransform transform) { state_.transforms[layer.id] = transform; }
    void set_sublayer(LayerId parent, LayerId child) { state_.layers.set_sublayer(parent, child); }

    // Popups and menus: a stack of open popups, closed by Escape or a press
    // outside them.
    void open_popup(Id id);
    void open_child_popup(Id id);
    void close_popup(Id id);
    void close_all_popups() { state_.interaction.popups.clear(); }
    bool is_popup_open(Id id) const;
    const std::vector<Id>& open_popups() const { return state_.interaction.popups; }
    // A popup opened from inside another one (a menu of a popup, a drop-down
    // of a dialog) lies right above it, however often either is clicked.
    // Every popup stays inside the window sideways. `constrain` keeps it
    // inside the window downwards too; a menu that limits its own height
    // turns it off so it stays at its anchor.
    bool popup(Id id, Vec2 pos, const std::function<void(Ui&)>& body, bool constrain = true);
    // A popup of a widget or a point (`anchor`, a rectangle of no size for a
    // point): below it (`gap` under its bottom, left-aligned) or beside it
    // (right of it, top-aligned; left of it when there is no room on the
    // right), and opening upwards instead (above it, or bottom-aligned
    // beside it) when its full height does not fit below and there is more
    // room above. Its body keeps its height to `popup_room`.
    enum class PopupSide : std::uint8_t { Below, Beside };
    bool anchored_popup(Id id, Rect anchor, float gap, const std::function<void(Ui&)>& body,
                        PopupSide side = PopupSide::Below);
    // The height an anchored popup drawn in this frame may take on the side
    // it opened to; none for another popup.
    std::optional<float> popup_room(Id popup) const;
    // A body that keeps its height to the room tells the height it would
    // take without limit (kept for anchored popups only).
    void set_popup_full_height(Id popup, float height) {
        if (popup_rooms_.contains(popup)) state_.interaction.popup_heights[popup] = height;
    }
    // Not shown from beneath an open popup. Its area starts kTooltipOffset
    // right of and below `pos`, clear of the pointer there.
    static constexpr Vec2 kTooltipOffset{12, 18};
    void tooltip(Id id, Vec2 pos, const std::function<void(Ui&)>& body);

    // Scrolling: content moves by the wheel while the pointer is over `rect`,
    // and by the scroll bars drawn along its right and bottom edges where the
    // content is larger than `rect`. `line_height` is what one wheel line
    // scrolls.
    Vec2 scroll_offset(Id id) const;
    void set_scroll_offset(Id id, Vec2 offset) { state_.interaction.scroll[id] = offset; }
    void scroll_area(Id id, Rect rect, Vec2 content_size, float line_height, const std::function<void(Ui&)>& body);
    // Asks the innermost scroll area around the caller to bring `rect` (in
    // the caller's coordinates) to its centre; it moves from the next frame
    // on, and asks for that frame. Ignored outside a scroll area and from an
    // invisible region.
    void scroll_to_rect(Rect rect);
    // Asks the innermost scroll area around the caller to move its content
    // by `delta` (positive y: further down the content), from the next pass
    // on. It is kept inside the content as that pass measures it, so it may
    // follow content that grew in this pass. Ignored outside a scroll area.
    void scroll_by(Vec2 delta);
    // A virtual list: only rows in view are built; body gets [first, last).
    void scroll_rows(Id id, Rect rect, float row_height, std::size_t rows,
                     const std::function<void(Ui&, std::size_t first, std::size_t last)>& body);

    // Painting and text
    Painter painter();
    // Paints on another layer of this frame, clipped to `clip` (in points of
    // that layer).
    Painter painter_on(LayerId layer, Rect clip);
    std::shared_ptr<const Galley> layout(const TextJob& job) { return ctx_.text().layout(job); }
    // The grid-text path of a terminal: see `TextEngine::layout_grid_row`.
    std::shared_ptr<const Galley> layout_grid_row(const GridRowJob& job) { return ctx_.text().layout_grid_row(job); }
    GridMetrics grid_metrics(const GridFont& font) { return ctx_.text().grid_metrics(font); }

    // Services
    float animate_bool(Id id, bool target, double seconds, Easing easing = Easing::CubicOut);
    double seconds_since(Id id) { return ctx_.animations().seconds_since(id, time(), frame()); }
    void request_repaint() { repaint_ = true; }
    void request_repaint_after(double seconds);
    void set_cursor(CursorShape shape) { cursor_ = shape; }
    void set_ime_rect(Rect caret) { ime_rect_ = caret; }
    void describe(Id id, AccessRole role, std::string label, Rect rect);
    // A selectable item (a list row) with its selected state.
    void describe_selectable(Id id, AccessRole role, std::string label, bool selected, Rect rect);
    // A text field with the hint it shows while empty.
    void describe_text_field(Id id, std::string label, std::string placeholder, Rect rect);
    // A progress bar with the fraction done, when it is known.
    void describe_progress(Id id, std::optional<float> fraction, Rect rect);
    // Marks the widget's latest description as not enabled.
    void mark_access_disabled(Id id);
    // Puts text on the system clipboard at the end of the frame.
    void copy_text(std::string text) { copied_text_ = std::move(text); }
    // What this frame has put on the clipboard so far.
    const std::optional<std::string>& copied_text() const { return copied_text_; }
    void send(ViewportCommand command) { commands_.push_back(std::move(command)); }
    // Shows a further native window, the frame's `body` drawing it, for as
    // long as frames of this window call it with the same id: the window
    // closes after the first frame of this one that does not. Returns false
    // (and shows nothing) once the user closed it, until a frame leaves the
    // call out. Where the platform has no windows (tests), the body draws
    // into an area of this window.
    bool show_viewport(Id id, const ViewportOptions& options, const std::function<void(Ui&)>& body);

    // Throws this pass's drawing away and lays the frame out once more. The
    // input counts once: this pass took it, and the pass laid out again sees
    // no events (what this pass sent out of the window, as commands or
    // copied text, is kept).
    void request_discard() { discard_ = true; }
    bool discard_requested() const { return discard_; }

    // Ends the pass and hands over what to paint.
    FrameOutput finish();

private:
    struct Region {
        Id id{};
        Rect max{};
        Rect clip{};
        Vec2 cursor{};
        Rect used{};
        bool used_any = false;
        float spacing = 4;
        LayerId layer{};
        // How far shadows painted here may reach (`Painter::set_shadow_clip`).
        Rect shadow_clip{};
        bool enabled = true;
        std::uint64_t auto_ids = 0;
        bool visible = true;
        bool horizontal = false;
        float opacity = 1;
    };
    struct ScrollBar {
        Rect track{};
        Rect thumb{};
        Response response{};
    };
    // Runs `body` in `r` made a fresh region with that id and largest
    // rectangle; returns the space it used.
    Rect run_region(Region r, Id id, Rect max, const std::function<void(Ui&)>& body);
    std::optional<ScrollBar> scroll_bar(Id id, Rect rect, Vec2 content_size, Vec2& offset, bool vertical);
    void paint_scroll_bar(const ScrollBar& bar, Id id, bool vertical);
    Region& region() { return regions_.back(); }
    // A popup's left edge kept inside the window, by its last frame's width.
    float popup_left(Id id, float x) const;
    // Makes a popup a sublayer of the popup or dialog drawing it.
    void stack_popup(Id id);
    const Region& region() const { return regions_.back(); }
    LayerTransform transform_of(LayerId layer) const;
    Vec2 to_layer(Vec2 screen, LayerId layer) const;
    bool pointer_reaches(Vec2 screen_pos, const Rect& rect) const;
    void claim_press(std::size_t index) { claimed_presses_[index] = true; }
    void end_of_pass_input();

    Context& ctx_;
    WindowState& state_;
    FrameInput& input_;
    ViewportInfo viewport_{};
    int pass_;
    std::vector<Region> regions_{};
    std::unordered_map<Id, LayerPaint> paints_{};
    std::vector<bool> claimed_presses_{};
    std::vector<Rect> popup_rects_{};
    std::unordered_map<Id, float> popup_rooms_{};
    std::unordered_map<Id, WidgetRecord> widgets_{};
    CursorShape cursor_ = CursorShape::Default;
    std::optional<Rect> ime_rect_{};
    std::vector<ViewportCommand> commands_{};
    std::vector<AccessNode> access_{};
    std::optional<std::string> copied_text_{};
    bool repaint_ = false;
    std::optional<double> repaint_after_{};
    bool discard_ = false;
    std::optional<Rect> scroll_target_{};
    Vec2 scroll_shift_{};
};

// Runs one frame of one window: the update once, or twice when the first
// pass asks to be discarded (the second pass sees the frame's moment and
// pointer, but no events).
FrameOutput run_frame(Context& ctx, WindowState& state, std::vector<Event> events, const ViewportInfo& viewport,
                      const std::function<void(Ui&)>& update);

}  // namespace ui_toolkit
