#include "families.hpp"

namespace vorlinth_cli::detail {
namespace {

template <typename R>
void add_console_size(CommandBuilder<R>& command) {
    command.option("--columns", &R::columns);
    command.option("--rows", &R::rows);
}

void add_connect(RootCommands& root) {
    using R = Connect;
    auto& command = root.add<R>();
    command.positional("host", &R::host);
    declare_connection_options(command, [&command] {
        command.flag("--forward-agent", &R::forward_agent)
            .help("Forward the selected local SSH agent for this terminal session only");
    });
    command.option("--retries", &R::retries).default_value("2").at_most(5);
    add_console_size(command);
}

void add_mosh(RootCommands& root) {
    using R = Mosh;
    auto& command = root.add<R>();
    command.positional("host", &R::host);
    declare_connection_options(command);
    command.option("--client", &R::client);
    command.option("--udp-port", &R::udp_port);
    command.option("--prediction", &R::prediction).default_value("adaptive");
    add_console_size(command);
}

void add_telnet(RootCommands& root) {
    using R = Telnet;
    auto& command = root.add<R>();
    command.positional("host", &R::host);
    // Telnet sends everything in the clear: the user must say so every time.
    command.flag("--confirm-plaintext", &R::confirm_plaintext).required();
    command.option("--timeout", &R::timeout).default_value("15");
    command.option("--terminal-type", &R::terminal_type).default_value("xterm-256color");
    add_console_size(command);
}

void add_serial(RootCommands& root) {
    using R = Serial;
    auto& command = root.add<R>();
    command.positional("port", &R::port);
    command.option("--baud", &R::baud).default_value("115200");
    command.option("--data-bits", &R::data_bits).default_value("eight");
    command.option("--parity", &R::parity).default_value("none");
    command.option("--stop-bits", &R::stop_bits).default_value("one");
    command.option("--flow-control", &R::flow_control).default_value("none");
    command.option("--dtr-on-open", &R::dtr_on_open);
    command.option("--open-timeout-ms", &R::open_timeout_ms).default_value("5000");
}

}  // namespace

void add_terminal_commands(RootCommands& root) {
    root.add<AgentIdentities>().option("--backend", &AgentIdentities::backend).default_value("auto");
    add_connect(root);
    add_mosh(root);
    add_telnet(root);
    root.add<SerialPorts>();
    add_serial(root);
    auto& local = root.add<Local>();
    local.option("--shell", &Local::shell);
    local.option("--working-directory", &Local::working_directory);
    add_console_size(local);
}

void add_forward_command(RootCommands& root) {
    using R = Forward;
    auto& command = root.add<R>();
    command.positional("host", &R::host);
    command.positional("kind", &R::kind);
    command.option("--bind-host", &R::bind_host).default_value("127.0.0.1");
    command.option("--bind-port", &R::bind_port).default_value("0");
    command.option("--target-host", &R::target_host);
    command.option("--target-port", &R::target_port);
    command.flag("--allow-non-loopback", &R::allow_non_loopback);
    declare_connection_options(command);
}

}  // namespace vorlinth_cli::detail
