#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "vorlinth_cli/cli.hpp"
#include "vorlinth_diagnostics/report.hpp"

namespace vorlinth_cli {

// Which error report a failed subcommand queues.
enum class CommandFamily : std::uint8_t {
    Diagnostics,
    Export,
    Import,
    Sync,
    Ssh,
    Telnet,
    Serial,
    Local,
    Sftp,
    Forward,
    Other,
};

CommandFamily command_family(const CliCommand& command);

// How a failure of the family is classified; none for "diagnostics", whose
// own failures are never reported.
struct FamilyReport {
    std::string_view failure_code;
    vorlinth_diagnostics::ReportOperation operation;
    vorlinth_diagnostics::ReportComponent component;
    std::optional<vorlinth_diagnostics::ReportProtocol> protocol;
};
std::optional<FamilyReport> family_report(CommandFamily family);

}  // namespace vorlinth_cli
