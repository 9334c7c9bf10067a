// Feeds arbitrary bytes to the settings import reader, then merges what it
// accepted into the default preferences: only the travelling keys may arrive,
// the figures must add up, and the merged record must write and read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_desktop_prefs/settings_export.hpp"

namespace prefs = vorlinth_desktop_prefs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto import = prefs::parse_settings_export_text(text);
    if (!import) {
        if (const auto* other = import.error().get_if<prefs::PrefsError::OtherProduct>()) {
            if (other->product.empty()) __builtin_trap();
        }
        return 0;
    }
    if (!import->settings.is_object()) __builtin_trap();
    for (auto it = import->settings.begin(); it != import->settings.end(); ++it)
        if (!prefs::is_exported_setting_key(it.key())) __builtin_trap();
    const std::size_t display = prefs::count_importable_settings(*import);
    if (display > import->settings.size()) __builtin_trap();
    if (prefs::has_sync_settings(*import) != (display < import->settings.size())) __builtin_trap();

    const prefs::UiPrefs merged = prefs::apply_settings_import(*import, prefs::UiPrefs{});
    auto written = merged.serialize();
    if (!written) __builtin_trap();
    if (!prefs::parse_ui_prefs(*written)) __builtin_trap();
    return 0;
}
