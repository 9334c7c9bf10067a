// The JSON form of a layout, its rules and its extra windows.
#include "../json_pairs.hpp"
#include "../record_fields.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_desktop_prefs::workspace {

// Fits a list of any length to the fixed areas: panes past the last slot are dropped, and slots
// without a pane keep their default value.
AreaPanes wire_panes_to_slots(std::span<const Pane> panes) {
    AreaPanes slots{};
    for (std::size_t i = 0; i < slots.size() && i < panes.size(); ++i)
        slots[i] = panes[i];
    return slots;
}

// Turns the form read from JSON, where a missing key can be told from a set one, into a complete
// layout. Defaults are filled in first, then panes and hosts are brought into agreement, and the
// repair comes last so that it sees every value.
WorkspaceLayout WorkspaceLayout::from_wire(Wire wire) {
    WorkspaceLayout layout;
    layout.arrangement = wire.arrangement;
    // A missing boundary sits in the middle; a stored one is taken as it is, and the repair below
    // limits it to 0.2 to 0.8.
    layout.x = wire.x.value_or(0.5f);
    layout.grid_adjust = wire.grid_adjust;
    layout.row_x = wire.row_x;
    layout.column_y = wire.column_y;
    layout.enabled = wire.enabled.value_or(true);
    layout.rules = std::move(wire.rules);
    layout.monitor = wire.monitor;
    layout.y = wire.y.value_or(0.5f);
    // Presence decides, not content: an empty "panes" list still wins, and "hosts" is then
    // ignored.
    if (wire.panes) {
        layout.panes = wire_panes_to_slots(*wire.panes);
    } else {
        // Files from before "panes" name the host of each area instead.
        for (std::size_t i = 0; i < kAreaSlots && i < wire.hosts.size(); ++i)
            if (wire.hosts[i]) layout.panes[i] = Pane::host(*wire.hosts[i]);
    }
    // The hosts are derived from the panes, whichever key those came from. Panes of host A and
    // then an empty one give A in the first host slot and nothing in the second. This matters
    // because the repair fills an empty pane from its host slot, so a host left there would come
    // back as a pane.
    for (std::size_t i = 0; i < kAreaSlots; ++i) {
        if (layout.panes[i].kind == Pane::Kind::Host) layout.hosts[i] = layout.panes[i].id;
        // A short list of scenes leaves the remaining areas at their default.
        if (i < wire.scenes.size()) layout.scenes[i] = wire.scenes[i];
    }
    layout.col_stops = std::move(wire.col_stops);
    layout.row_stops = std::move(wire.row_stops);
    layout.windows = std::move(wire.windows);
    layout.fullscreen = wire.fullscreen;
    layout.place = std::move(wire.place);
    // A missing size becomes 1000 by 700, which is within the limits of the repair and passes it
    // unchanged.
    layout.size = wire.size.value_or(std::array<float, 2>{1000.0f, 700.0f});
    // Last, so that stops, rules, windows and sizes taken over above are all covered, including
    // those from older forms.
    layout.sanitize();
    return layout;
}

}  // namespace vorlinth_desktop_prefs::workspace

namespace vorlinth_domain::json {

using vorlinth_desktop_prefs::workspace::Pane;
using vorlinth_desktop_prefs::workspace::PlacementRule;
using vorlinth_desktop_prefs::workspace::SceneKind;
using vorlinth_desktop_prefs::workspace::Window;
using vorlinth_desktop_prefs::workspace::WorkspaceLayout;
using Wire = WorkspaceLayout::Wire;
namespace codecs = vorlinth_desktop_prefs::codecs;
namespace f = vorlinth_desktop_prefs::fields;

namespace {

// A rule's area slot: an index, any whole number from 0 ("usize" in
// messages; the repair drops those past the last area).
struct RuleSlot {
    // Accepts the full 64-bit range, so a rule with a slot past the last area does not fail the
    // whole file. Such a rule reads normally and the layout's repair then removes it.
    static Result<void> read(Cursor& c, std::uint64_t& out) {
        out = VL_JSON_TRY(read_unsigned(c, std::numeric_limits<std::uint64_t>::max(), "usize"));
        return {};
    }
    static void write(Writer& w, std::uint64_t value) { w.uint(value); }
};

}  // namespace

// Every key may be missing; "x", "y", "enabled", "row_x", "column_y",
// "monitor", "panes" and "size" take null as missing, the others refuse it.
std::span<const Field<Wire>> RecordFields<Wire>::fields() {
    // The pairs go through codecs of their own because they are two-element arrays that may be
    // absent. "hosts" is listed for reading older files; the layout writer leaves it out.
    static constexpr Field<Wire> table[] = {
        defaulted<&Wire::arrangement>("arrangement"),
        optional<&Wire::x>("x", Absent::Null, InArray::Optional),
        defaulted<&Wire::grid_adjust>("grid_adjust"),
        f::defaulted_with<codecs::OptionalPair<float>, &Wire::row_x>("row_x"),
        f::defaulted_with<codecs::OptionalPair<float>, &Wire::column_y>("column_y"),
        optional<&Wire::enabled>("enabled", Absent::Null, InArray::Optional),
        defaulted<&Wire::rules>("rules"),
        f::defaulted_with<codecs::OptionalPair<std::int32_t>, &Wire::monitor>("monitor"),
        optional<&Wire::y>("y", Absent::Null, InArray::Optional),
        defaulted<&Wire::hosts>("hosts"),
        optional<&Wire::panes>("panes", Absent::Null, InArray::Optional),
        defaulted<&Wire::scenes>("scenes"),
        defaulted<&Wire::col_stops>("col_stops"),
        defaulted<&Wire::row_stops>("row_stops"),
        defaulted<&Wire::windows>("windows"),
        defaulted<&Wire::fullscreen>("fullscreen"),
        defaulted<&Wire::place>("place"),
        f::defaulted_with<codecs::OptionalPair<float>, &Wire::size>("size"),
    };
    return table;
}

// "host" and "group" may be missing from an object, which reads as none, but an array must hold
// all seven entries. The other keys are required in both forms.
std::span<const Field<PlacementRule>> RecordFields<PlacementRule>::fields() {
    static constexpr Field<PlacementRule> table[] = {
        required<&PlacementRule::id>("id"),
        required<&PlacementRule::enabled>("enabled"),
        required<&PlacementRule::event>("event"),
        optional<&PlacementRule::host>("host", Absent::Null, InArray::Required),
        optional<&PlacementRule::group>("group", Absent::Null, InArray::Required),
        required<&PlacementRule::window>("window"),
        f::required_with<RuleSlot, &PlacementRule::slot>("slot"),
    };
    return table;
}

// The nested layout goes through the layout codec, so it is repaired by itself before the outer
// layout is. Unlike the size of a layout, the size here is a plain pair that must be present.
std::span<const Field<Window>> RecordFields<Window>::fields() {
    static constexpr Field<Window> table[] = {
        required<&Window::id>("id"),
        required<&Window::layout>("layout"),
        required<&Window::place>("place"),
        f::required_with<codecs::Pair<float>, &Window::size>("size"),
        required<&Window::fullscreen>("fullscreen"),
    };
    return table;
}

// Goes through Wire so that from_wire can tell missing values from stored ones. The output is
// assigned only once the whole object has been read.
Result<void> Codec<WorkspaceLayout>::read(Cursor& c, WorkspaceLayout& out) {
    Wire wire;
    VL_JSON_CHECK(Codec<Wire>::read(c, wire));
    out = WorkspaceLayout::from_wire(std::move(wire));
    return {};
}

void Codec<WorkspaceLayout>::write(Writer& w, const WorkspaceLayout& value) {
    // What is written must read back: a repaired layout holds no float that
    // is not finite (written as null, which "size" and the boundary lists
    // would refuse).
    WorkspaceLayout layout = value;
    // Works on the copy, as the value passed in is const and stays unrepaired.
    layout.sanitize();
    w.begin_object();
    // The keys follow the order of the Wire table and must use the same spelling, since nothing
    // but that table reads them back.
    w.key("arrangement");
    Codec<decltype(layout.arrangement)>::write(w, layout.arrangement);
    w.key("x");
    w.f32(layout.x);
    w.key("grid_adjust");
    Codec<decltype(layout.grid_adjust)>::write(w, layout.grid_adjust);
    w.key("row_x");
    codecs::OptionalPair<float>::write(w, layout.row_x);
    w.key("column_y");
    codecs::OptionalPair<float>::write(w, layout.column_y);
    w.key("enabled");
    w.boolean(layout.enabled);
    w.key("rules");
    Codec<std::vector<PlacementRule>>::write(w, layout.rules);
    w.key("monitor");
    codecs::OptionalPair<std::int32_t>::write(w, layout.monitor);
    w.key("y");
    w.f32(layout.y);
    // Each area is written, empty ones too, because the position names the area. The hosts need no
    // key of their own: from_wire derives them from these panes.
    w.key("panes");
    w.begin_array();
    for (const Pane& pane : layout.panes)
        Codec<Pane>::write(w, pane);
    w.end_array();
    w.key("scenes");
    w.begin_array();
    for (SceneKind scene : layout.scenes)
        Codec<SceneKind>::write(w, scene);
    w.end_array();
    w.key("col_stops");
    Codec<std::vector<float>>::write(w, layout.col_stops);
    w.key("row_stops");
    Codec<std::vector<float>>::write(w, layout.row_stops);
    // Each window writes its layout through this same codec. The repair above has emptied the
    // window lists of those layouts, so the nesting ends after one level.
    w.key("windows");
    Codec<std::vector<Window>>::write(w, layout.windows);
    w.key("fullscreen");
    w.boolean(layout.fullscreen);
    w.key("place");
    w.string(layout.place);
    w.key("size");
    codecs::Pair<float>::write(w, layout.size);
    w.end_object();
}

}  // namespace vorlinth_domain::json
