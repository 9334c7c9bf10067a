#include "run/forward_runner.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "run/cli_runtime.hpp"
#include "run/connect_runner.hpp"
#include "run/connect_to_host.hpp"
#include "run/forward_session.hpp"
#include "run/login_store.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"

namespace vorlinth_cli {

namespace {

void print_line(const std::string& line) {
    fmt::print("{}\n", line);
    std::fflush(stdout);
}

}  // namespace

CommandResult run_forward(const RunContext& context, const Forward& command) {
    vorlinth_secrets::OsSecretStore os_store;
    auto store = console_login_store(os_store);
    auto prepared = prepare_ssh_login(context, command.host, command.connection, store);
    if (!prepared) return std::unexpected(prepared.error());
    vorlinth_ssh::Runtime runtime;
    ConnectionRequest request{context.vault,
                              store,
                              prepared->host,
                              std::move(prepared->authentication),
                              context.known_hosts_file,
                              std::chrono::seconds(command.connection.timeout),
                              command.connection.accept_new_host_key};
    auto session = block_on(runtime, connect_to_host(runtime, std::move(request)));
    if (!session) return std::unexpected(session.error());
    // Checked with the connection up, as the forward's own checks are.
    if (auto targets = check_forward_targets(command); !targets) return std::unexpected(targets.error());
    auto forward = start_forward(runtime, *session, forward_spec_of(command));
    if (!forward) return std::unexpected(forward.error());
    auto stats = watch_and_stop_forward(runtime, *forward);
    if (!stats) return std::unexpected(stats.error());
    auto closed = block_on(runtime, vorlinth_ssh::close_connection_chain(*session));
    if (!closed) return std::unexpected(CommandError(closed.error()));
    print_line(forward_summary_line(*stats));
    return {};
}

}  // namespace vorlinth_cli
