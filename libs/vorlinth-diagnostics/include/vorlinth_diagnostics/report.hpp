#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_diagnostics/diagnostics_error.hpp"
#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_domain/wire_names.hpp"

namespace vorlinth_diagnostics {

enum class ReportSource : std::uint8_t { Manual, Automatic };
enum class ReportSeverity : std::uint8_t { Critical, High, Medium, Low };
enum class ReportOperation : std::uint8_t {
    Connect,
    Authenticate,
    Channel,
    Terminal,
    Sftp,
    Forward,
    Sync,
    Import,
    Export,
    Update,
};
enum class ReportArchitecture : std::uint8_t { X86_64, Aarch64, X86, Unknown };
enum class ReportComponent : std::uint8_t { Cli, Desktop, Ssh, Sftp, Telnet, Serial, Local, Forward, Sync, Exchange };
enum class ReportProtocol : std::uint8_t { Ssh, Sftp };

// One failed operation in fixed, coarse terms, as sent to the report service.
// Fields in the order of the JSON form.
struct ErrorReportV2 {
    std::uint8_t schema_version = 2;
    std::string report_id;
    std::string product;
    ReportSource source = ReportSource::Manual;
    bool consent = false;
    std::string version;
    std::string build_commit;
    std::string occurred_at;
    ReportSeverity severity = ReportSeverity::Low;
    ReportOperation operation = ReportOperation::Connect;
    std::string error_code;
    ReportArchitecture architecture = ReportArchitecture::Unknown;
    std::string os_version;
    std::vector<std::string> cpu_features;
    std::uint64_t memory_limit_bytes = 0;
    std::uint16_t thread_count = 0;
    std::vector<std::string> stack_frames;
    std::optional<ReportComponent> component;
    std::optional<ReportProtocol> protocol;

    friend bool operator==(const ErrorReportV2&, const ErrorReportV2&) = default;
};

// The longest encoded report the contract lets through.
inline constexpr std::size_t kMaxReportBytes = 65'535;

// Reads one report object (only white space may follow). Unknown or repeated
// keys, a missing required key, an unknown enumeration name or a number that
// is not a non-negative integer of the field's width fail the whole read.
// Does not apply the contract.
std::expected<ErrorReportV2, vorlinth_domain::JsonError> read_report(std::string_view text);

// The report contract: the report's compact JSON text, or the first rule it
// breaks (`Contract`, `Privacy`, `Serialization` or `Oversized`).
DiagnosticsResult<std::string> validate_report(const ErrorReportV2& report);

// 8 to 80 bytes of ASCII letters, digits, ".", "_", "-", starting with a
// letter or digit.
bool is_valid_report_id(std::string_view id);
// Three dot-separated digit runs, then optional "-pre.release" and
// "+build.parts" of letters, digits and "-"; at most 128 bytes.
bool is_semantic_version(std::string_view version);

}  // namespace vorlinth_diagnostics

template <>
struct vorlinth_domain::WireNames<vorlinth_diagnostics::ReportSource> {
    static constexpr std::string_view type_name = "ReportSource";
    static constexpr std::array<std::string_view, 2> names = {"manual", "automatic"};
};
template <>
struct vorlinth_domain::WireNames<vorlinth_diagnostics::ReportSeverity> {
    static constexpr std::string_view type_name = "ReportSeverity";
    static constexpr std::array<std::string_view, 4> names = {"critical", "high", "medium", "low"};
};
template <>
struct vorlinth_domain::WireNames<vorlinth_diagnostics::ReportOperation> {
    static constexpr std::string_view type_name = "ReportOperation";
    static constexpr std::array<std::string_view, 10> names = {
        "connect", "authenticate", "channel", "terminal", "sftp", "forward", "sync", "import", "export", "update"};
};
template <>
struct vorlinth_domain::WireNames<vorlinth_diagnostics::ReportArchitecture> {
    static constexpr std::string_view type_name = "ReportArchitecture";
    static constexpr std::array<std::string_view, 4> names = {"x86_64", "aarch64", "x86", "unknown"};
};
template <>
struct vorlinth_domain::WireNames<vorlinth_diagnostics::ReportComponent> {
    static constexpr std::string_view type_name = "ReportComponent";
    static constexpr std::array<std::string_view, 10> names = {"cli",    "desktop", "ssh",     "sftp", "telnet",
                                                               "serial", "local",   "forward", "sync", "exchange"};
};
template <>
struct vorlinth_domain::WireNames<vorlinth_diagnostics::ReportProtocol> {
    static constexpr std::string_view type_name = "ReportProtocol";
    static constexpr std::array<std::string_view, 2> names = {"ssh", "sftp"};
};
