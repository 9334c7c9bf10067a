#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"

// The preferences of the terminal workspace ("terminal_layouts") and of the
// tab strip ("desktop_tabs") belong to parts of the desktop that are not
// built yet. Until they are, their records are kept as the JSON values read,
// in their own key order, so that no save loses them. A value must be an
// object or an array (a record's two forms), and no object inside it may
// give a key twice; nothing else is checked.
namespace vorlinth_desktop_prefs {

template <class Kind>
struct KeptRecord {
    nlohmann::ordered_json value = Kind::default_value();

    // Equal JSON: the order of an object's keys does not count.
    friend bool operator==(const KeptRecord& a, const KeptRecord& b) {
        return nlohmann::json(a.value) == nlohmann::json(b.value);
    }
};

struct WorkspaceSettingsKind {
    static constexpr std::string_view expecting = "struct Settings";
    // No "current" key: its reader gives the default layout for it.
    static nlohmann::ordered_json default_value();
};
struct DesktopTabsKind {
    static constexpr std::string_view expecting = "struct Desktop";
    static nlohmann::ordered_json default_value();
};

using WorkspaceSettingsRecord = KeptRecord<WorkspaceSettingsKind>;
using DesktopTabsRecord = KeptRecord<DesktopTabsKind>;

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_domain::json {

namespace kept_detail {
Result<void> read_kept(Cursor& c, nlohmann::ordered_json& out, std::string_view expecting);
void write_kept(Writer& w, const nlohmann::ordered_json& value);
}  // namespace kept_detail

template <class Kind>
struct Codec<vorlinth_desktop_prefs::KeptRecord<Kind>> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::KeptRecord<Kind>& out) {
        return kept_detail::read_kept(c, out.value, Kind::expecting);
    }
    static void write(Writer& w, const vorlinth_desktop_prefs::KeptRecord<Kind>& record) {
        kept_detail::write_kept(w, record.value);
    }
};

}  // namespace vorlinth_domain::json
