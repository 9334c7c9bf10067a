/*
 * Reads preferences strictly first and, if that fails, again from just the keys that can be read,
 * so one bad value does not cost the user the others.
 */
#include "json_values.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop_prefs {

std::expected<UiPrefs, JsonError> parse_ui_prefs(std::string_view bytes) {
    auto strict = UiPrefs::deserialize_json(bytes);
    if (strict) return strict;
    auto value = parse_json_text(bytes);
    if (!value || !value->is_object()) return strict;
    nlohmann::json readable = nlohmann::json::object();
    for (auto it = value->begin(); it != value->end(); ++it) {
        // Testing a key alone works because the other keys may be missing. If the rescue fails
        // too, the caller gets the error of the strict read.
        nlohmann::json alone = nlohmann::json::object();
        alone[it.key()] = it.value();
        if (UiPrefs::deserialize(alone)) readable[it.key()] = std::move(alone[it.key()]);
    }
    auto lenient = UiPrefs::deserialize(readable);
    if (!lenient) return strict;
    return lenient;
}

}  // namespace vorlinth_desktop_prefs
