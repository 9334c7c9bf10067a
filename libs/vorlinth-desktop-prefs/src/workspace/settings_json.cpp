// The JSON form of the workspace settings ("terminal_layouts").
#include "vorlinth_desktop_prefs/workspace/settings.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_domain::json {

using vorlinth_desktop_prefs::workspace::Binding;
using vorlinth_desktop_prefs::workspace::SavedLayout;
using vorlinth_desktop_prefs::workspace::Settings;

// Every key may be missing; only "active" and "desktop" take null.
std::span<const Field<Settings>> RecordFields<Settings>::fields() {
    // Static storage keeps the rows alive after the return, which the span needs because it only
    // points at them. A row that turns from defaulted to required would make settings text without
    // that key fail to read.
    static constexpr Field<Settings> table[] = {
        defaulted<&Settings::current>("current"),
        defaulted<&Settings::saved>("saved"),
        optional<&Settings::active>("active", Absent::Null, InArray::Optional),
        defaulted<&Settings::bindings>("bindings"),
        optional<&Settings::desktop>("desktop", Absent::Null, InArray::Optional),
    };
    return table;
}

std::span<const Field<SavedLayout>> RecordFields<SavedLayout>::fields() {
    // A saved layout has no usable default for its id, name or layout, so lacking one of them is
    // an error. A layout without "desktop" still reads, with no value there.
    static constexpr Field<SavedLayout> table[] = {
        required<&SavedLayout::id>("id"),
        required<&SavedLayout::name>("name"),
        required<&SavedLayout::layout>("layout"),
        optional<&SavedLayout::desktop>("desktop", Absent::Null, InArray::Optional),
    };
    return table;
}

std::span<const Field<Binding>> RecordFields<Binding>::fields() {
    // A binding means something only as a pair, so neither half is filled in for the other.
    static constexpr Field<Binding> table[] = {
        required<&Binding::command>("command"),
        required<&Binding::chord>("chord"),
    };
    return table;
}

}  // namespace vorlinth_domain::json
