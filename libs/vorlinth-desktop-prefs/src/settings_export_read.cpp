/*
 * Parses a settings export into a SettingsImport or explains why it is refused. The "format" text
 * decides the path: a match is read by read_own_format, and anything else goes to refusal, which
 * tells another product's file from a damaged one. A wrong version or a missing settings object
 * refuses the file, while optional parts of the wrong type count as absent. Values of settings are
 * only carried along here and are checked when the import is applied.
 */
#include "json_values.hpp"
#include "settings_export_keys.hpp"
#include "vorlinth_desktop_prefs/settings_export.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop_prefs {

namespace {

constexpr std::string_view kFormatPrefix = "kestrune-";

// Gives null for a missing key and for a value that is no object, so callers can probe untrusted
// JSON without checking its shape first. The pointer looks into object and is valid only while
// that lives.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// No conversion takes place: 1 or "true" counts as absent, not as true.
std::optional<bool> flag(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<std::string> text(const nlohmann::json& object, std::string_view key) {
    const auto* value = member(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// The section counts only if "enabled" is a real boolean; without it the whole section is dropped
// and the importing machine's reporting stays as it is.
std::optional<ImportedErrorReporting> error_reporting(const nlohmann::json& file) {
    const auto* reporting = member(file, "error_reporting");
    if (reporting == nullptr) return std::nullopt;
    auto enabled = flag(*reporting, "enabled");
    if (!enabled) return std::nullopt;
    ImportedErrorReporting result{*enabled, flag(*reporting, "automatic").value_or(false), std::nullopt};
    if (auto endpoint = text(*reporting, "endpoint")) {
        const std::string_view trimmed = vorlinth_domain::trim_ws(*endpoint);
        // A blank endpoint stays unset, which is how the exporter says that the built-in address
        // was in use.
        if (!trimmed.empty()) result.endpoint = std::string(trimmed);
    }
    return result;
}

std::expected<SettingsImport, PrefsError> read_own_format(const nlohmann::json& file) {
    const auto* version = member(file, "version");
    // The type is checked before the value is fetched, so "1" and -1 are refused without a
    // conversion.
    if (version == nullptr || !version->is_number_unsigned() || version->get<std::uint64_t>() != 1)
        return std::unexpected(PrefsError::Damaged{});
    const auto* settings = member(file, "settings");
    if (settings == nullptr || !settings->is_object()) return std::unexpected(PrefsError::Damaged{});

    SettingsImport result;
    // Keys off the export lists are dropped silently, so a file with additional keys still
    // imports.
    for (auto it = settings->begin(); it != settings->end(); ++it)
        if (is_exported_setting_key(it.key())) result.settings[it.key()] = it.value();
    // Each switch stays unset if the file does not give it, so applying the import can leave the
    // current choice alone.
    if (const auto* update = member(file, "update"); update != nullptr && update->is_object()) {
        result.update_auto = flag(*update, "auto");
        result.update_announcements = flag(*update, "announcements");
    }
    result.error_reporting = error_reporting(file);
    result.product = text(file, "product").value_or(std::string(kSettingsExportProduct));
    result.app_version = text(file, "app_version").value_or("");
    result.created = text(file, "created").value_or("");
    return result;
}

// Another product's file names it in "product", or in its format's word
// ("kestrune-<word>-settings").
PrefsError refusal(const nlohmann::json& file) {
    // A usable product name is preferred over the format. A blank one, or "vorlinth" in any letter
    // case, falls through to the format check.
    if (auto product = text(file, "product")) {
        const std::string_view trimmed = vorlinth_domain::trim_ws(*product);
        if (!trimmed.empty() && !vorlinth_domain::ascii_iequal(*product, "vorlinth"))
            return PrefsError::OtherProduct{vorlinth_domain::unicode_upper(trimmed)};
    }
    const std::string format = text(file, "format").value_or("");
    if (format.size() <= 8 || !format.starts_with(kFormatPrefix)) return PrefsError::Damaged{};
    // The prefix check above keeps substr in range. For "kestrune-notes-settings" the rest is
    // "notes-settings", the word is "notes" and the product reads VORLINOTES; without a second
    // hyphen the word is the whole rest.
    const std::string_view rest = std::string_view(format).substr(kFormatPrefix.size());
    const std::string_view word = rest.substr(0, rest.find('-'));
    if (word.empty() || word == "ssh") return PrefsError::Damaged{};
    return PrefsError::OtherProduct{"VORLI" + vorlinth_domain::unicode_upper(word)};
}

}  // namespace

std::expected<SettingsImport, PrefsError> parse_settings_export_text(std::string_view bytes) {
    // Checked here as well as in the file reader, because text can arrive without passing through
    // a file.
    if (bytes.size() > kSettingsExportSizeLimit) return std::unexpected(PrefsError::TooLarge{});
    auto file = parse_json_text(bytes);
    if (!file) return std::unexpected(PrefsError::Damaged{});
    // An absent format is an empty optional, which equals no text, so a file without one, or one
    // that is no object, goes to refusal.
    if (text(*file, "format") == kSettingsExportFormat) return read_own_format(*file);
    return std::unexpected(refusal(*file));
}

// Sync keys are left out of the count and reported by has_sync_settings instead: theme, zoom and
// sync_auto_check count as 2, with sync settings present.
std::size_t count_importable_settings(const SettingsImport& import) {
    std::size_t count = 0;
    for (auto it = import.settings.begin(); it != import.settings.end(); ++it)
        if (!is_sync_setting_key(it.key())) ++count;
    return count;
}

bool has_sync_settings(const SettingsImport& import) {
    for (auto it = import.settings.begin(); it != import.settings.end(); ++it)
        if (is_sync_setting_key(it.key())) return true;
    return false;
}

}  // namespace vorlinth_desktop_prefs
