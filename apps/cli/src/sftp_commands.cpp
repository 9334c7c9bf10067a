#include "families.hpp"

namespace vorlinth_cli::detail {
namespace {

// What to do with an existing destination, and how to check and walk.
template <typename R>
void add_transfer_flags(CommandBuilder<R>& command) {
    command.flag("--overwrite", &R::overwrite);
    command.flag("--keep-both", &R::keep_both);
    command.flag("--verify-sha256", &R::verify_sha256);
    command.flag("-r,--recursive", &R::recursive);
    command.conflicts({{"--overwrite", "--keep-both"}});
}

// `get` and `put`: the source first (remote for `get`, local for `put`), then
// the flags and the resumable transfer's token.
template <typename R>
void add_transfer(CommandSet<SftpCommand>& nested) {
    auto& command = nested.add<R>();
    if constexpr (std::is_same_v<R, sftp::Get>) {
        command.positional("remote", &R::remote);
        command.positional("local", &R::local);
    } else {
        command.positional("local", &R::local);
        command.positional("remote", &R::remote);
    }
    add_transfer_flags(command);
    command.flag("--resumable", &R::resumable);
    command.option("--resume", &R::resume).value_name("TOKEN");
    command.conflicts({{"--resumable", "--resume"}});
}

template <typename R, typename Path>
void add_discard(CommandSet<SftpCommand>& nested, std::string id, Path R::*path) {
    auto& command = nested.add<R>();
    command.positional(std::move(id), path);
    command.positional("token", &R::token);
    command.flag("-r,--recursive", &R::recursive);
}

template <typename... R>
void add_single_path(CommandSet<SftpCommand>& nested) {
    (nested.add<R>().positional("path", &R::path), ...);
}

template <typename R>
void add_two_paths(CommandSet<SftpCommand>& nested, std::string first, std::string R::*first_field, std::string second,
                   std::string R::*second_field) {
    auto& command = nested.add<R>();
    command.positional(std::move(first), first_field);
    command.positional(std::move(second), second_field);
}

}  // namespace

void add_sftp_command(RootCommands& root) {
    using namespace sftp;
    auto& command = root.add<Sftp>();
    command.positional("host", &Sftp::host);
    declare_connection_options(command);
    auto& nested = command.nested(&Sftp::command);
    {
        auto& list = nested.add<List>();
        list.positional("path", &List::path).default_value(".");
        list.flag("-a,--all", &List::all);
    }
    add_transfer<Get>(nested);
    add_transfer<Put>(nested);
    add_discard<DiscardUpload>(nested, "remote", &DiscardUpload::remote);
    add_discard<DiscardDownload>(nested, "local", &DiscardDownload::local);
    {
        auto& copy = nested.add<Copy>();
        copy.positional("source", &Copy::source);
        copy.positional("destination", &Copy::destination);
        copy.option("--destination-host", &Copy::destination_host);
        add_transfer_flags(copy);
    }
    add_single_path<Mkdir>(nested);
    add_two_paths<Rename>(nested, "source", &Rename::source, "destination", &Rename::destination);
    add_single_path<ReadLink>(nested);
    add_two_paths<Symlink>(nested, "link", &Symlink::link, "target", &Symlink::target);
    add_single_path<Remove, RemoveDir>(nested);
    {
        auto& chmod = nested.add<Chmod>();
        chmod.positional("path", &Chmod::path);
        chmod.positional("mode", &Chmod::mode);
    }
}

}  // namespace vorlinth_cli::detail
