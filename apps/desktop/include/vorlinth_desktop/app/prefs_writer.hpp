#pragma once

#include <expected>
#include <filesystem>
#include <optional>

#include "vorlinth_desktop/app/latest_writer.hpp"
#include "vorlinth_desktop_prefs/prefs_error.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

namespace vorlinth_desktop {

// "ui.json" written off the window's thread.
using PrefsWriter = LatestWriter<std::expected<void, vorlinth_desktop_prefs::PrefsError>>;

// The write of `prefs` at `path`, found on the window's thread (none: no
// place for "ui.json" is known, which the outcome tells).
inline PrefsWriter::Write prefs_write(std::optional<std::filesystem::path> path, vorlinth_desktop_prefs::UiPrefs prefs) {
    return [path = std::move(path), prefs = std::move(prefs)]() -> std::expected<void, vorlinth_desktop_prefs::PrefsError> {
        if (!path) return std::unexpected(vorlinth_desktop_prefs::PrefsError::PathUnavailable{});
        return vorlinth_desktop_prefs::save_ui_prefs_at(*path, prefs);
    };
}

}  // namespace vorlinth_desktop
