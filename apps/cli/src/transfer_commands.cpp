#include "families.hpp"

namespace vorlinth_cli::detail {
namespace {

void add_diagnostics(RootCommands& root) {
    auto& nested = root.add<Diagnostics>().nested(&Diagnostics::command);
    nested.add<diagnostics::Status>();
    auto& configure = nested.add<diagnostics::Configure>();
    configure.flag("--enable", &diagnostics::Configure::enable);
    configure.flag("--disable", &diagnostics::Configure::disable);
    configure.flag("--automatic", &diagnostics::Configure::automatic);
    configure.option("--endpoint", &diagnostics::Configure::endpoint);
    configure.conflicts({{"--enable", "--disable"}});
    nested.add<diagnostics::Preview>();
    nested.add<diagnostics::Send>();
    nested.add<diagnostics::Flush>();
}

template <typename R>
void add_export_format(CommandSet<ExportCommand>& nested) {
    auto& command = nested.add<R>();
    command.positional("destination", &R::destination);
    command.flag("--overwrite", &R::overwrite);
}

// The imports that commit with --apply. The record says whether the format
// reads a path and takes a default user name.
template <typename R>
void add_import_format(CommandSet<ImportCommand>& nested) {
    auto& command = nested.add<R>();
    if constexpr (requires { &R::source; }) command.positional("source", &R::source);
    if constexpr (requires { &R::default_username; }) command.option("--default-username", &R::default_username);
    command.flag("--apply", &R::apply);
    command.flag("--skip-existing", &R::skip_existing);
    command.requires_flag("--skip-existing", "--apply");
}

void add_imports(RootCommands& root) {
    auto& nested = root.add<Import>().nested(&Import::command);
    auto& native = nested.add<imports::Native>();
    native.positional("source", &imports::Native::source);
    native.flag("--replace", &imports::Native::replace);
    add_import_format<imports::OpenSsh>(nested);
    add_import_format<imports::Csv>(nested);
    add_import_format<imports::Putty>(nested);
    add_import_format<imports::PuttyRegistry>(nested);
    add_import_format<imports::MobaXterm>(nested);
    add_import_format<imports::SecureCrt>(nested);
    add_import_format<imports::SecureCrtDirectory>(nested);
}

template <typename R>
auto& add_sync_remote(CommandSet<SyncCommand>& nested, std::string_view overwrite_flag = {}, bool R::*overwrite = {}) {
    auto& command = nested.add<R>();
    command.positional("remote", &R::remote);
    if (overwrite != nullptr) command.flag(std::string(overwrite_flag), overwrite);
    return command;
}

}  // namespace

void add_transfer_commands(RootCommands& root) {
    add_diagnostics(root);
    auto& exports = root.add<Export>().nested(&Export::command);
    add_export_format<exports::Native>(exports);
    add_export_format<exports::OpenSsh>(exports);
    add_export_format<exports::Csv>(exports);
    add_imports(root);
    auto& sync = root.add<Sync>().nested(&Sync::command);
    add_sync_remote<sync::Init>(sync);
    add_sync_remote<sync::Status>(sync);
    auto& push = add_sync_remote<sync::Push>(sync, "--overwrite-remote", &sync::Push::overwrite_remote);
    push.flag("--replace-passphrase", &sync::Push::replace_passphrase);
    add_sync_remote<sync::Pull>(sync, "--overwrite-local", &sync::Pull::overwrite_local);
}

}  // namespace vorlinth_cli::detail
