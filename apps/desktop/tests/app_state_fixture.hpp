#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/desktop_app.hpp"

namespace vorlinth_desktop::testing {

// The preferences folder of one test: "ui.json" is saved there.
class PrefsFolder {
public:
    PrefsFolder() { ::setenv("VORLINTH_CONFIG_DIR", dir_.path().c_str(), 1); }
    ~PrefsFolder() { ::unsetenv("VORLINTH_CONFIG_DIR"); }
    PrefsFolder(const PrefsFolder&) = delete;
    PrefsFolder& operator=(const PrefsFolder&) = delete;
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    test_support::TempDir dir_{"vorlinth-desktop-ui-prefs"};
};

// An app without a machine: no serial ports unless given, the default steps.
inline std::unique_ptr<DesktopApp> make_desktop_app(DataLocation location, vorlinth_desktop_prefs::UiPrefs prefs = {},
                                                    std::unique_ptr<FrameSteps> steps = nullptr) {
    DesktopAppServices services{
        .steps = std::move(steps),
        .list_serial_ports =
            [] { return std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError>{}; },
        .diagnostics_settings_folder = [] { return std::optional<std::filesystem::path>(); }};
    return std::make_unique<DesktopApp>(std::move(location), std::move(prefs), std::move(services));
}

// An open session of a host (none: a local one) that recorded `transcript`.
inline OpenSession open_session(std::optional<Uuid> host, std::string transcript = {},
                                std::uint64_t started_at_ms = 0) {
    return {.id = Uuid::new_v4(), .host_id = host, .started_at_ms = started_at_ms, .transcript = std::move(transcript)};
}

}  // namespace vorlinth_desktop::testing
