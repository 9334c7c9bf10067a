#pragma once

#include "run/run_context.hpp"
#include "vorlinth_cli/records/terminals.hpp"

namespace vorlinth_cli {

// "serial-ports": one line per port, "name<TAB>kind[ vvvv:pppp]<TAB>text".
// The system folder the ports are read from is "/sys", or the folder that
// VORLINTH_SYSFS_ROOT names (a made-up tree for tests).
CommandResult run_serial_ports(const RunContext& context, const SerialPorts& command);

// "serial": the console relayed to one port until Ctrl+] or the port fails.
CommandResult run_serial(const RunContext& context, const Serial& command);

}  // namespace vorlinth_cli
