/*
 * Supplies the tables that tie the JSON keys of the two monitor records to their members. Each
 * entry pairs a key string with a member pointer fixed at compile time, and fields() hands the
 * table out as a span.
 */
#include "vorlinth_desktop_prefs/fleet_console.hpp"

#include "record_fields.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_domain::json {

using vorlinth_desktop_prefs::MonitorConsole;
using vorlinth_desktop_prefs::MonitorPolicy;
namespace f = vorlinth_desktop_prefs::fields;

std::span<const Field<MonitorPolicy>> RecordFields<MonitorPolicy>::fields() {
    // Static because the returned span only points at the table; an automatic array would be gone
    // once the function returned.
    static constexpr Field<MonitorPolicy> table[] = {
        f::defaulted<&MonitorPolicy::cpu>("cpu"),
        f::defaulted<&MonitorPolicy::memory>("memory"),
        f::defaulted<&MonitorPolicy::disk>("disk"),
    };
    return table;
}

std::span<const Field<MonitorConsole>> RecordFields<MonitorConsole>::fields() {
    // The strings are the stored keys: renaming a member leaves existing data readable, changing a
    // string does not.
    static constexpr Field<MonitorConsole> table[] = {
        f::defaulted<&MonitorConsole::search>("search"),
        f::defaulted<&MonitorConsole::group>("group"),
        f::defaulted<&MonitorConsole::tag>("tag"),
        f::defaulted<&MonitorConsole::os>("os"),
        f::defaulted<&MonitorConsole::status>("status"),
        f::defaulted<&MonitorConsole::attention_only>("attention_only"),
        f::defaulted<&MonitorConsole::sort>("sort"),
        f::defaulted<&MonitorConsole::descending>("descending"),
        f::defaulted<&MonitorConsole::policy>("policy"),
        f::defaulted<&MonitorConsole::history>("history"),
    };
    return table;
}

}  // namespace vorlinth_domain::json
