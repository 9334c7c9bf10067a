/*
 * Connects UiPrefs to the JSON layer, as text for the file and as a JSON value for work on single
 * keys. Both forms follow the same field table, which also numbers the keys.
 */
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

#include "vorlinth_domain/json/document.hpp"

namespace vorlinth_desktop_prefs {

namespace json = vorlinth_domain::json;

std::expected<std::string, JsonError> UiPrefs::serialize() const {
    return json::to_text(*this, json::Layout::Pretty);
}

std::expected<nlohmann::json, JsonError> UiPrefs::to_value() const {
    return json::to_value(*this);
}

std::expected<UiPrefs, JsonError> UiPrefs::deserialize_json(std::string_view text) {
    return json::read_document<UiPrefs>(text);
}

std::expected<UiPrefs, JsonError> UiPrefs::deserialize(const nlohmann::json& value) {
    return json::from_value<UiPrefs>(value);
}

// Numbers start at 1 in table order: "host_terminal_fonts" is 1 and "lang" is 11. An unknown key
// gives nothing.
std::optional<std::size_t> ui_prefs_field(std::string_view key) {
    const auto fields = json::RecordFields<UiPrefs>::fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == key) return i + 1;
    return std::nullopt;
}

}  // namespace vorlinth_desktop_prefs
