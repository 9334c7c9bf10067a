/*
 * Builds the starting values of two records kept as ordered JSON, and reads and writes such
 * records through the shared value functions.
 */
#include "vorlinth_desktop_prefs/kept_records.hpp"

#include "json_values.hpp"

namespace vorlinth_desktop_prefs {

nlohmann::ordered_json WorkspaceSettingsKind::default_value() {
    // An ordered object keeps its keys in insertion order, so the order of these assignments is
    // the order in which they are written out.
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    value["saved"] = nlohmann::ordered_json::array();
    // Null is stored as a value, so the key is present even with nothing chosen.
    value["active"] = nullptr;
    value["bindings"] = nlohmann::ordered_json::array();
    value["desktop"] = nullptr;
    return value;
}

nlohmann::ordered_json DesktopTabsKind::default_value() {
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    value["spaces"] = nlohmann::ordered_json::array();
    value["tabs"] = nlohmann::ordered_json::array();
    value["groups"] = nlohmann::ordered_json::array();
    value["monitors"] = nlohmann::ordered_json::array();
    value["selected"] = "Vault";
    value["vault_page"] = nullptr;
    value["serial"] = false;
    value["new_tab"] = false;
    value["control_groups"] = nlohmann::ordered_json::array();
    return value;
}

}  // namespace vorlinth_desktop_prefs

namespace vorlinth_domain::json::kept_detail {

Result<void> read_kept(Cursor& c, nlohmann::ordered_json& out, std::string_view expecting) {
    // The kind is checked by peeking, before anything is consumed: a string, number, boolean or
    // null is refused with `expecting` in the message, while both objects and arrays go on to the
    // reader.
    const ValueKind kind = VL_JSON_TRY(c.peek());
    if (kind != ValueKind::Object && kind != ValueKind::Array) return std::unexpected(c.invalid_type(expecting));
    return vorlinth_desktop_prefs::read_json_value(c, out, vorlinth_desktop_prefs::RepeatedKeys::Refuse);
}

void write_kept(Writer& w, const nlohmann::ordered_json& value) {
    vorlinth_desktop_prefs::write_json_value(w, value);
}

}  // namespace vorlinth_domain::json::kept_detail
