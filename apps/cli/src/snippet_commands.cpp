#include "families.hpp"

namespace vorlinth_cli::detail {
namespace {

// The script and its declared variables, as `add` and `edit` take them.
template <typename R>
void add_script_options(CommandBuilder<R>& command) {
    command.option("--secret-variable", &R::secret_variables).field("secret_variables");
    command.option("--choice-variable", &R::choice_variables).field("choice_variables");
}

}  // namespace

void add_snippet_commands(RootCommands& root) {
    using namespace snippets;
    auto& nested = root.add<Snippets>().nested(&Snippets::command);
    nested.add<List>().option("--package", &List::package);
    {
        auto& command = nested.add<Add>();
        command.positional("name", &Add::name);
        command.option("--description", &Add::description).default_value("");
        command.option("--package", &Add::package);
        command.option("--file", &Add::file);
        add_script_options(command);
    }
    nested.add<Show>().positional("snippet", &Show::snippet);
    {
        auto& command = nested.add<Edit>();
        command.positional("snippet", &Edit::snippet);
        command.option("--name", &Edit::name);
        command.option("--description", &Edit::description);
        command.option("--package", &Edit::package);
        command.flag("--clear-package", &Edit::clear_package);
        command.option("--file", &Edit::file);
        add_script_options(command);
        command.conflicts({{"--package", "--clear-package"}});
    }
    nested.add<Remove>().positional("snippet", &Remove::snippet);
    {
        auto& command = nested.add<Render>();
        command.positional("snippet", &Render::snippet);
        command.option("--var", &Render::variables).field("variables");
    }
    nested.add<PackageList>();
    nested.add<PackageAdd>().positional("name", &PackageAdd::name);
    {
        auto& command = nested.add<PackageEdit>();
        command.positional("package", &PackageEdit::package);
        command.positional("name", &PackageEdit::name);
    }
    nested.add<PackageRemove>().positional("package", &PackageRemove::package);
}

}  // namespace vorlinth_cli::detail
