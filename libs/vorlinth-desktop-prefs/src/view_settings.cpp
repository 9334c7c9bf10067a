/*
 * Gives the default columns, tells whether the current view differs from the saved one it came
 * from, and lists the JSON fields of the view records. The field tables are data for the generic
 * record code: each entry ties a member to its key and says whether the key may be missing.
 * Records nest, with the settings holding saved and working views, those holding snapshots, and a
 * snapshot holding a query and a presentation. A rule set in an inner table therefore applies
 * wherever that record appears.
 */
#include "vorlinth_desktop_prefs/view_settings.hpp"

#include "record_fields.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_desktop_prefs {

// The list order is the column order. Updated starts hidden but still carries a width of 110, so
// it has one when it is switched on.
std::vector<ColumnPref> default_columns() {
    return {
        {Column::Host, true, 240},    {Column::Group, true, 110},    {Column::Status, true, 180},
        {Column::Cpu, true, 90},      {Column::Memory, true, 90},    {Column::Disk, true, 90},
        {Column::Network, true, 160}, {Column::Updated, false, 110},
    };
}

// Compares against the saved view whose id is active. With no active view there is nothing to
// differ from, so the answer is false.
bool ViewSettings::is_changed(const ViewSnapshot& snapshot) const {
    if (!active) return false;
    for (const SavedView& view : saved)
        if (view.id == *active) return view.snapshot != snapshot;
    // The active id matches no saved view, for example after that view was removed; this counts as
    // unchanged.
    return false;
}

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_domain::json {

using namespace vorlinth_desktop_prefs;
namespace f = vorlinth_desktop_prefs::fields;

// Records whose keys are all required refuse a short array; the others take
// any prefix of their fields.

std::span<const Field<ColumnPref>> RecordFields<ColumnPref>::fields() {
    // Static, because the returned span points into the table after the call ends. The same holds
    // for the other tables here.
    static constexpr Field<ColumnPref> table[] = {
        required<&ColumnPref::column>("column"),
        required<&ColumnPref::visible>("visible"),
        required<&ColumnPref::width>("width"),
    };
    return table;
}

std::span<const Field<Presentation>> RecordFields<Presentation>::fields() {
    // In array form the entries are matched by position, so an array of two sets layout and
    // detail_width and leaves grouped and columns at their defaults. Reordering the table would
    // change what stored arrays mean.
    static constexpr Field<Presentation> table[] = {
        f::defaulted<&Presentation::layout>("layout"),
        f::defaulted<&Presentation::detail_width>("detail_width"),
        f::defaulted<&Presentation::grouped>("grouped"),
        f::defaulted<&Presentation::columns>("columns"),
    };
    return table;
}

std::span<const Field<Query>> RecordFields<Query>::fields() {
    static constexpr Field<Query> table[] = {
        f::defaulted<&Query::search>("search"), f::defaulted<&Query::group>("group"),
        f::defaulted<&Query::tag>("tag"),       f::defaulted<&Query::os>("os"),
        f::defaulted<&Query::status>("status"), f::defaulted<&Query::attention_only>("attention_only"),
        f::defaulted<&Query::sort>("sort"),     f::defaulted<&Query::descending>("descending"),
    };
    return table;
}

// All three parts must be present, yet query and presentation may each be an empty object, since
// their own keys can be missing.
std::span<const Field<ViewSnapshot>> RecordFields<ViewSnapshot>::fields() {
    static constexpr Field<ViewSnapshot> table[] = {
        required<&ViewSnapshot::console>("console"),
        required<&ViewSnapshot::query>("query"),
        required<&ViewSnapshot::presentation>("presentation"),
    };
    return table;
}

std::span<const Field<SavedView>> RecordFields<SavedView>::fields() {
    static constexpr Field<SavedView> table[] = {
        required<&SavedView::id>("id"),
        required<&SavedView::name>("name"),
        required<&SavedView::snapshot>("snapshot"),
    };
    return table;
}

// An object with just "snapshot" reads as a working view without an active id, while an array
// needs both entries.
std::span<const Field<WorkingView>> RecordFields<WorkingView>::fields() {
    static constexpr Field<WorkingView> table[] = {
        // Absent means none in an object, but an array must still hold it.
        optional<&WorkingView::active>("active", Absent::Null, InArray::Required),
        required<&WorkingView::snapshot>("snapshot"),
    };
    return table;
}

// An empty object is valid and gives default settings.
std::span<const Field<ViewSettings>> RecordFields<ViewSettings>::fields() {
    static constexpr Field<ViewSettings> table[] = {
        f::defaulted<&ViewSettings::presentation>("presentation"),
        f::defaulted<&ViewSettings::saved>("saved"),
        f::defaulted<&ViewSettings::active>("active"),
        f::defaulted<&ViewSettings::working>("working"),
    };
    return table;
}

}  // namespace vorlinth_domain::json
