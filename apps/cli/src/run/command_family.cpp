/*
 * Classifies a failed subcommand for its error report in two lookups: the type held by the command
 * variant picks a family, and the family picks the failure code, operation, component and optional
 * protocol. Neither lookup keeps state or touches the command's fields, so both can be made before
 * or after the command runs. Commands that fail alike share a family, which keeps the second table
 * free of command types.
 */
#include "run/command_family.hpp"

#include <type_traits>

namespace vorlinth_cli {

CommandFamily command_family(const CliCommand& command) {
    // The lambda is instantiated for each alternative of the variant. A record type added later
    // without a branch of its own still compiles and falls into Other, so its failures carry the
    // general CLI code.
    return std::visit(
        []<typename R>(const R&) {
            // R is deduced without const, because the parameter already spells it; that is what
            // lets the exact type comparison match.
            if constexpr (std::is_same_v<R, Diagnostics>)
                return CommandFamily::Diagnostics;
            else if constexpr (std::is_same_v<R, Export>)
                return CommandFamily::Export;
            else if constexpr (std::is_same_v<R, Import>)
                return CommandFamily::Import;
            else if constexpr (std::is_same_v<R, Sync>)
                return CommandFamily::Sync;
            else if constexpr (std::is_same_v<R, Connect> || std::is_same_v<R, Mosh>)
                return CommandFamily::Ssh;
            else if constexpr (std::is_same_v<R, Telnet>)
                return CommandFamily::Telnet;
            else if constexpr (std::is_same_v<R, SerialPorts> || std::is_same_v<R, Serial>)
                return CommandFamily::Serial;
            else if constexpr (std::is_same_v<R, Local>)
                return CommandFamily::Local;
            else if constexpr (std::is_same_v<R, Sftp>)
                return CommandFamily::Sftp;
            else if constexpr (std::is_same_v<R, Forward>)
                return CommandFamily::Forward;
            else
                return CommandFamily::Other;
        },
        command);
}

// Example: a Mosh command becomes Ssh above and is reported here as VLTH_SSH_FAILED with the
// operation Connect, just like Connect itself.
std::optional<FamilyReport> family_report(CommandFamily family) {
    using vorlinth_diagnostics::ReportComponent;
    using vorlinth_diagnostics::ReportOperation;
    using vorlinth_diagnostics::ReportProtocol;
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a family missing here.
    switch (family) {
        case CommandFamily::Diagnostics:
            return std::nullopt;
        case CommandFamily::Export:
            // The empty braces leave the protocol unset.
            return FamilyReport{"VLTH_EXCHANGE_FAILED", ReportOperation::Export, ReportComponent::Exchange, {}};
        case CommandFamily::Import:
            return FamilyReport{"VLTH_EXCHANGE_FAILED", ReportOperation::Import, ReportComponent::Exchange, {}};
        case CommandFamily::Sync:
            return FamilyReport{"VLTH_SYNC_FAILED", ReportOperation::Sync, ReportComponent::Sync, {}};
        case CommandFamily::Ssh:
            return FamilyReport{"VLTH_SSH_FAILED", ReportOperation::Connect, ReportComponent::Ssh, ReportProtocol::Ssh};
        case CommandFamily::Telnet:
            return FamilyReport{"VLTH_TELNET_OPERATION_FAILED", ReportOperation::Terminal, ReportComponent::Telnet, {}};
        case CommandFamily::Serial:
            return FamilyReport{"VLTH_SERIAL_OPERATION_FAILED", ReportOperation::Terminal, ReportComponent::Serial, {}};
        case CommandFamily::Local:
            return FamilyReport{"VLTH_LOCAL_OPERATION_FAILED", ReportOperation::Terminal, ReportComponent::Local, {}};
        case CommandFamily::Sftp:
            return FamilyReport{"VLTH_SFTP_OPERATION_FAILED", ReportOperation::Sftp, ReportComponent::Sftp,
                                ReportProtocol::Sftp};
        case CommandFamily::Forward:
            return FamilyReport{"VLTH_FORWARD_FAILED", ReportOperation::Forward, ReportComponent::Forward,
                                ReportProtocol::Ssh};
        // Leaves the switch for the general report below, which also covers a value outside the
        // enumeration.
        case CommandFamily::Other:
            break;
    }
    return FamilyReport{"VLTH_CLI_OPERATION_FAILED", ReportOperation::Connect, ReportComponent::Cli, {}};
}

}  // namespace vorlinth_cli
