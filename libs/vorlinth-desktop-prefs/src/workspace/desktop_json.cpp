// The JSON form of the tab strip's desktop record and of what it holds.
#include "../json_pairs.hpp"
#include "../record_fields.hpp"
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_domain::json {

using vorlinth_desktop_prefs::workspace::ControlGroup;
using vorlinth_desktop_prefs::workspace::Desktop;
using vorlinth_desktop_prefs::workspace::Screen;
using vorlinth_desktop_prefs::workspace::Space;
using vorlinth_desktop_prefs::workspace::SpaceWindow;
using vorlinth_desktop_prefs::workspace::TabGroup;
using vorlinth_desktop_prefs::workspace::TabRef;
using vorlinth_desktop_prefs::workspace::TabSlots;
namespace codecs = vorlinth_desktop_prefs::codecs;
namespace f = vorlinth_desktop_prefs::fields;

namespace {

// Shared by both pair codecs below, as the description of the form they expect.
constexpr std::string_view kTwoElements = "a tuple of size 2";

// The terminal tab of each area: read from an array of any length (the
// first nine entries count, but every entry must be null or an id), written
// as exactly nine entries.
struct AreaTabs {
    static Result<void> read(Cursor& c, TabSlots& out) {
        // Checked before the array is opened, so that a wrong type is reported as a missing
        // sequence.
        if (VL_JSON_TRY(c.peek()) != ValueKind::Array) return std::unexpected(c.invalid_type("a sequence"));
        VL_JSON_CHECK(c.begin_array());
        // Emptied first, because a short array fills only the leading areas and the rest must not
        // keep earlier tabs.
        out = {};
        std::optional<Uuid> entry;
        for (std::size_t i = 0; VL_JSON_TRY(c.next_element()); ++i) {
            VL_JSON_CHECK(Codec<std::optional<Uuid>>::read(c, entry));
            // Later entries are still parsed, so a malformed one fails the read, but their value
            // is dropped. Of eleven entries, those at index 9 and 10 go nowhere.
            if (i < out.size()) out[i] = entry;
        }
        return {};
    }
    // Writes an entry for empty areas too, since the position in the array is what names the area.
    static void write(Writer& w, const TabSlots& value) {
        w.begin_array();
        for (const auto& tab : value)
            Codec<std::optional<Uuid>>::write(w, tab);
        w.end_array();
    }
};

}  // namespace

// The form is an array of the window's id and then its tabs, without keys. The order must match
// the writer below.
Result<void> Codec<SpaceWindow>::read(Cursor& c, SpaceWindow& out) {
    return codecs::read_two(
        c, kTwoElements, [&](Cursor& e) { return Codec<Uuid>::read(e, out.id); },
        [&](Cursor& e) { return AreaTabs::read(e, out.tabs); });
}

void Codec<SpaceWindow>::write(Writer& w, const SpaceWindow& value) {
    w.begin_array();
    Codec<Uuid>::write(w, value.id);
    AreaTabs::write(w, value.tabs);
    w.end_array();
}

// An array of the screen and then the id of its group. Whether that group exists is not checked
// here but in the repair of the whole desktop.
Result<void> Codec<ControlGroup>::read(Cursor& c, ControlGroup& out) {
    return codecs::read_two(
        c, kTwoElements, [&](Cursor& e) { return Codec<Screen>::read(e, out.screen); },
        [&](Cursor& e) { return Codec<Uuid>::read(e, out.group); });
}

// Must keep the order the reader expects, as no keys tell the two elements apart.
void Codec<ControlGroup>::write(Writer& w, const ControlGroup& value) {
    w.begin_array();
    Codec<Screen>::write(w, value.screen);
    Codec<Uuid>::write(w, value.group);
    w.end_array();
}

// Every key may be missing; only "vault_page" takes null.
std::span<const Field<Desktop>> RecordFields<Desktop>::fields() {
    static constexpr Field<Desktop> table[] = {
        defaulted<&Desktop::spaces>("spaces"),
        defaulted<&Desktop::tabs>("tabs"),
        defaulted<&Desktop::groups>("groups"),
        defaulted<&Desktop::monitors>("monitors"),
        defaulted<&Desktop::selected>("selected"),
        optional<&Desktop::vault_page>("vault_page", Absent::Null, InArray::Optional),
        defaulted<&Desktop::serial>("serial"),
        defaulted<&Desktop::new_tab>("new_tab"),
        defaulted<&Desktop::control_groups>("control_groups"),
    };
    return table;
}

// Every key but "windows" must be present. The tabs go through AreaTabs rather than the plain
// codec, so that an array of another length still reads.
std::span<const Field<Space>> RecordFields<Space>::fields() {
    static constexpr Field<Space> table[] = {
        required<&Space::id>("id"),
        required<&Space::name>("name"),
        required<&Space::color>("color"),
        required<&Space::layout>("layout"),
        f::required_with<AreaTabs, &Space::tabs>("tabs"),
        defaulted<&Space::windows>("windows"),
    };
    return table;
}

// An object without "group" is a tab outside any group, while the array form must hold all three
// entries. A group id that matches no group still reads, and is reset by the desktop's repair.
std::span<const Field<TabRef>> RecordFields<TabRef>::fields() {
    static constexpr Field<TabRef> table[] = {
        required<&TabRef::id>("id"),
        required<&TabRef::content>("content"),
        optional<&TabRef::group>("group", Absent::Null, InArray::Required),
    };
    return table;
}

// There are no defaults here: a group lacking any of these keys is refused.
std::span<const Field<TabGroup>> RecordFields<TabGroup>::fields() {
    static constexpr Field<TabGroup> table[] = {
        required<&TabGroup::id>("id"),
        required<&TabGroup::name>("name"),
        required<&TabGroup::color>("color"),
        required<&TabGroup::collapsed>("collapsed"),
    };
    return table;
}

// Reads the whole record before repairing it, because its lists refer to each other: tabs name
// groups, spaces name tabs and control groups name monitors. None of these links can be checked
// while a later key may still be unread.
Result<void> Codec<Desktop>::read(Cursor& c, Desktop& out) {
    VL_JSON_CHECK(read_record<Desktop>(c, out, RecordFields<Desktop>::fields(), RecordFields<Desktop>::expecting));
    // Reached only after a successful read; a failed one returns its error without a repair.
    out.sanitize();
    return {};
}

// Writes the desktop as it stands, without the repair that reading does. The layouts inside it are
// the exception, since their own codec repairs a copy before writing.
void Codec<Desktop>::write(Writer& w, const Desktop& value) {
    write_record<Desktop>(w, value, RecordFields<Desktop>::fields());
}

}  // namespace vorlinth_domain::json
