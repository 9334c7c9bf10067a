#pragma once

#include <filesystem>

#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/report_upload.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"

namespace vorlinth_cli {

// The user's current diagnostics settings with the folders they live in.
struct ReportSettings {
    std::filesystem::path settings_dir;
    std::filesystem::path queue_dir;
    vorlinth_diagnostics::TelemetrySettings settings;

    vorlinth_diagnostics::ReportContext context() const {
        return {queue_dir, settings.endpoint, settings.enabled, settings.automatic};
    }
};

// Both folders resolved and the newest settings read; `Io` without a data folder.
vorlinth_diagnostics::DiagnosticsResult<ReportSettings> load_report_settings();

// This program's build identity with the machine's thread count.
vorlinth_diagnostics::DiagnosticsResult<vorlinth_diagnostics::BuildInfo> cli_build_info();

}  // namespace vorlinth_cli
