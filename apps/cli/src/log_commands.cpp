#include "families.hpp"

namespace vorlinth_cli::detail {
namespace {

template <typename R>
CommandBuilder<R>& add_log_by_id(CommandSet<LogsCommand>& logs) {
    auto& command = logs.add<R>();
    command.positional("id", &R::id);
    return command;
}

}  // namespace

void add_log_commands(RootCommands& root) {
    auto& logs = root.add<Logs>().nested(&Logs::command);
    logs.add<logs::Status>();
    {
        auto& command = logs.add<logs::Enable>();
        command.option("--retention-days", &logs::Enable::retention_days).default_value("30");
        command.option("--max-entries", &logs::Enable::max_entries).default_value("100");
    }
    logs.add<logs::Disable>();
    logs.add<logs::List>().option("--query", &logs::List::query);
    add_log_by_id<logs::Show>(logs);
    {
        using R = logs::Review;
        auto& command = add_log_by_id<R>(logs);
        command.flag("--bookmark", &R::bookmark);
        command.flag("--clear-bookmark", &R::clear_bookmark);
        command.option("--comment", &R::comment);
        command.flag("--clear-comment", &R::clear_comment);
        command.conflicts({{"--bookmark", "--clear-bookmark"}, {"--comment", "--clear-comment"}});
    }
    {
        auto& command = add_log_by_id<logs::Export>(logs);
        command.positional("destination", &logs::Export::destination);
        command.flag("--overwrite", &logs::Export::overwrite);
    }
    add_log_by_id<logs::Remove>(logs);
    logs.add<logs::Clear>().flag("--yes", &logs::Clear::yes);
}

}  // namespace vorlinth_cli::detail
