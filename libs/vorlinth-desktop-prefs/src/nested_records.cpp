/*
 * Gives the JSON layer the field tables of three small preference records, and reads and writes
 * UpdateSettings as a whole document. The generic record code asks RecordFields for a table and
 * follows it both ways, so a key's text, its place and its rule for absence are set here alone.
 */
#include "vorlinth_desktop_prefs/nested_records.hpp"

#include "record_fields.hpp"
#include "vorlinth_domain/json/document.hpp"

namespace vorlinth_domain::json {

using vorlinth_desktop_prefs::HostTerminalFont;
using vorlinth_desktop_prefs::SftpColumnPref;
using vorlinth_desktop_prefs::UpdateSettings;
namespace f = vorlinth_desktop_prefs::fields;

std::span<const Field<HostTerminalFont>> RecordFields<HostTerminalFont>::fields() {
    // No family in an object is the built-in font; an array must hold both.
    static constexpr Field<HostTerminalFont> table[] = {
        optional<&HostTerminalFont::family>("family", Absent::Null, InArray::Required),
        required<&HostTerminalFont::size>("size"),
    };
    // The span outlives the call because the table has static storage.
    return table;
}

// Both keys are required, so a column with only "shown" is refused rather than given a made-up
// width.
std::span<const Field<SftpColumnPref>> RecordFields<SftpColumnPref>::fields() {
    static constexpr Field<SftpColumnPref> table[] = {
        required<&SftpColumnPref::shown>("shown"),
        required<&SftpColumnPref::width>("width"),
    };
    return table;
}

// Each key may be missing and then keeps the value of a default UpdateSettings, so {} reads as the
// defaults.
std::span<const Field<UpdateSettings>> RecordFields<UpdateSettings>::fields() {
    static constexpr Field<UpdateSettings> table[] = {
        f::defaulted<&UpdateSettings::auto_check>("auto_check"),
        f::defaulted<&UpdateSettings::dismissed_announcements>("dismissed_announcements"),
        f::defaulted<&UpdateSettings::announcements>("announcements"),
        f::defaulted<&UpdateSettings::read_announcements>("read_announcements"),
        f::defaulted<&UpdateSettings::snoozed_announcements>("snoozed_announcements"),
    };
    return table;
}

}  // namespace vorlinth_domain::json

namespace vorlinth_desktop_prefs {

std::expected<UpdateSettings, vorlinth_domain::JsonError> read_update_settings(std::string_view text) {
    return vorlinth_domain::json::read_document<UpdateSettings>(text);
}

std::expected<std::string, vorlinth_domain::JsonError> write_update_settings(const UpdateSettings& settings) {
    return vorlinth_domain::json::to_text(settings, vorlinth_domain::json::Layout::Pretty);
}

}  // namespace vorlinth_desktop_prefs
