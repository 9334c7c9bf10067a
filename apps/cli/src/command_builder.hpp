#pragma once

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vorlinth_cli/values.hpp"

// Declares commands to CLI11 and maps what it matched into typed records.
// CLI11 matches words, counts occurrences and checks required arguments; every
// value is kept as text and read here by our own parsers, so no value passes
// through CLI11's conversions (which read "010" as octal and clamp overflow).
namespace vorlinth_cli::detail {

// A command line refused after CLI11 matched it: the reason, and the command
// whose usage goes with it.
struct UsageError {
    std::string message;
    const CLI::App* command = nullptr;
};

template <typename T>
using Mapped = std::expected<T, UsageError>;

struct Argument {
    std::string id;
    // As errors name the argument: "--port <PORT>", "<NAME>" or "--apply".
    std::string display;
    CLI::Option* option = nullptr;
    std::optional<std::string> default_text;
    // A narrower range than the field's width.
    std::optional<std::uint64_t> at_most;

    bool given() const { return option->count() > 0; }
};

// The global options, declared on every command so they stand anywhere.
void declare_global_options(CLI::App& app);

std::string invalid_value_message(const Argument& arg, const std::string& text, const std::string& reason);
std::string words_reason(std::span<const std::string_view> words);
std::string upper_id(std::string_view id);

bool is_utf8(const std::string& text);
std::expected<bool, std::string> read_boolean(const std::string& text);
std::expected<Uuid, std::string> read_uuid(const std::string& text);

// One argument's text as the field's value type. Only a path may hold text
// that is not UTF-8, since it goes back to the operating system unchanged.
template <typename T>
std::expected<T, std::string> read_value(const std::string& text) {
    if constexpr (std::is_same_v<T, std::filesystem::path>) {
        if (text.empty()) return std::unexpected(std::string("a path must not be empty"));
        return std::filesystem::path(text);
    } else {
        if (!is_utf8(text)) return std::unexpected(std::string("the value is not valid UTF-8"));
        if constexpr (std::is_same_v<T, std::string>) {
            return text;
        } else if constexpr (std::is_same_v<T, bool>) {
            return read_boolean(text);
        } else if constexpr (CliEnum<T>) {
            if (auto value = parse_cli_word<T>(text)) return *value;
            return std::unexpected(words_reason(cli_words<T>()));
        } else if constexpr (std::is_unsigned_v<T>) {
            return parse_decimal<T>(text);
        } else if constexpr (std::is_same_v<T, Uuid>) {
            return read_uuid(text);
        } else if constexpr (std::is_same_v<T, PermissionMode>) {
            return parse_permission_mode(text);
        } else if constexpr (std::is_same_v<T, EnvironmentVariable>) {
            return parse_environment_assignment(text);
        } else if constexpr (std::is_same_v<T, SnippetAssignment>) {
            return parse_snippet_assignment(text);
        } else {
            static_assert(std::is_same_v<T, ChoiceVariable>, "no parser for this field type");
            return parse_choice_variable(text);
        }
    }
}

// The value of a field of shape T: single, optional or repeated.
template <typename T>
std::optional<std::string> read_field(const Argument& arg, T& field) {
    const auto& results = arg.option->results();
    const std::string* text = !results.empty() ? &results.front() : (arg.default_text ? &*arg.default_text : nullptr);
    if (text == nullptr) return "the following required argument was not provided: " + arg.id;
    auto value = read_value<T>(*text);
    if (!value) return invalid_value_message(arg, *text, value.error());
    if constexpr (std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
        if (arg.at_most && *value > *arg.at_most) {
            return invalid_value_message(arg, *text, fmt::format("{} is not in 0..={}", *value, *arg.at_most));
        }
    }
    field = std::move(*value);
    return std::nullopt;
}

template <typename T>
std::optional<std::string> read_field(const Argument& arg, std::optional<T>& field) {
    const auto& results = arg.option->results();
    if (results.empty()) return std::nullopt;
    auto value = read_value<T>(results.front());
    if (!value) return invalid_value_message(arg, results.front(), value.error());
    field = std::move(*value);
    return std::nullopt;
}

template <typename T>
std::optional<std::string> read_field(const Argument& arg, std::vector<T>& field) {
    for (const auto& text : arg.option->results()) {
        auto value = read_value<T>(text);
        if (!value) return invalid_value_message(arg, text, value.error());
        field.push_back(std::move(*value));
    }
    return std::nullopt;
}

template <typename T>
struct ValueOf {
    using type = T;
};
template <typename T>
struct ValueOf<std::optional<T>> {
    using type = T;
};
template <typename T>
struct ValueOf<std::vector<T>> {
    using type = T;
};

// Help shows the words of a value list, in their order, beside the value name.
void show_words(Argument& arg, std::span<const std::string_view> words);

template <typename Field>
void show_possible_values(Argument& arg) {
    using Value = typename ValueOf<Field>::type;
    if constexpr (CliEnum<Value>) {
        show_words(arg, cli_words<Value>());
    } else if constexpr (std::is_same_v<Value, bool>) {
        show_words(arg, std::to_array<std::string_view>({"true", "false"}));
    }
}

template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;
template <typename T>
inline constexpr bool kIsRepeated = false;
template <typename T>
inline constexpr bool kIsRepeated<std::vector<T>> = true;

// What a declaration can still change about its argument.
class ArgRef {
public:
    explicit ArgRef(std::shared_ptr<Argument> arg) : arg_(std::move(arg)) {}
    ArgRef& value_name(std::string name);
    // The record field's name where the flag is not it ("--tag" fills
    // `tags`); the value name follows it.
    ArgRef& field(std::string id);
    ArgRef& default_value(std::string text);
    ArgRef& help(std::string text);
    ArgRef& required();
    ArgRef& at_most(std::uint64_t max);

private:
    std::shared_ptr<Argument> arg_;
};

class ArgTable {
public:
    explicit ArgTable(CLI::App& app) : app_(app) {}

    // `names` is "--port" or "-p,--port"; the id is the long name with "_".
    std::shared_ptr<Argument> add_positional(std::string id, bool required);
    std::shared_ptr<Argument> add_option(std::string names, bool required, bool repeated);
    std::shared_ptr<Argument> add_flag(std::string names);

    void conflicts(std::string_view a, std::string_view b);
    void requires_flag(std::string_view dependent, std::string_view needed);
    void required_unless(std::string_view argument, std::vector<std::string_view> others);

    // The first rule that the matched command line breaks.
    std::optional<std::string> check_rules() const;

    CLI::App& app() const { return app_; }

private:
    struct Rule {
        enum class Kind { Conflict, Requires, RequiredUnless } kind;
        const Argument* subject;
        std::vector<const Argument*> others;
    };
    const Argument& find(std::string_view name) const;

    CLI::App& app_;
    std::vector<std::shared_ptr<Argument>> args_;
    std::vector<Rule> rules_;
};

template <typename V>
class CommandSet;

// The declarations of one command whose matches become a record R.
template <typename R>
class CommandBuilder {
public:
    explicit CommandBuilder(CLI::App& app) : table_(app) {}

    template <typename Access>
    ArgRef positional(std::string id, Access access) {
        using Field = FieldOf<Access>;
        auto arg = table_.add_positional(std::move(id), !kIsOptional<Field>);
        show_possible_values<Field>(*arg);
        add_reader(arg, access);
        return ArgRef(arg);
    }

    template <typename Access>
    ArgRef option(std::string names, Access access) {
        using Field = FieldOf<Access>;
        auto arg = table_.add_option(std::move(names), !kIsOptional<Field> && !kIsRepeated<Field>, kIsRepeated<Field>);
        show_possible_values<Field>(*arg);
        add_reader(arg, access);
        return ArgRef(arg);
    }

    template <typename Access>
    ArgRef flag(std::string names, Access access) {
        auto arg = table_.add_flag(std::move(names));
        readers_.push_back([arg, access](R& record) -> std::optional<std::string> {
            std::invoke(access, record) = arg->given();
            return std::nullopt;
        });
        return ArgRef(arg);
    }

    // Each pair is refused together, whichever comes first.
    CommandBuilder& conflicts(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
        for (const auto& [a, b] : pairs)
            table_.conflicts(a, b);
        return *this;
    }
    // Every argument conflicts with every other of the list.
    CommandBuilder& mutually_exclusive(std::initializer_list<std::string_view> names) {
        for (auto a = names.begin(); a != names.end(); ++a) {
            for (auto b = a + 1; b != names.end(); ++b)
                table_.conflicts(*a, *b);
        }
        return *this;
    }
    CommandBuilder& requires_flag(std::string_view dependent, std::string_view needed) {
        table_.requires_flag(dependent, needed);
        return *this;
    }
    CommandBuilder& required_unless(std::initializer_list<std::string_view> arguments,
                                    std::initializer_list<std::string_view> others) {
        for (auto argument : arguments)
            table_.required_unless(argument, others);
        return *this;
    }

    // The nested commands of this one, which become the field `member`.
    template <typename V>
    CommandSet<V>& nested(V R::*member) {
        auto set = std::make_shared<CommandSet<V>>(table_.app());
        nested_ = [set, member](R& record) -> std::optional<UsageError> {
            auto value = set->build();
            if (!value) return std::move(value.error());
            record.*member = std::move(*value);
            return std::nullopt;
        };
        return *set;
    }

    CLI::App& app() const { return table_.app(); }

    Mapped<R> build() const {
        R record{};
        for (const auto& read : readers_) {
            if (auto error = read(record)) return std::unexpected(UsageError{std::move(*error), &table_.app()});
        }
        if (auto error = table_.check_rules()) return std::unexpected(UsageError{std::move(*error), &table_.app()});
        if (nested_) {
            if (auto error = nested_(record)) return std::unexpected(std::move(*error));
        }
        return record;
    }

private:
    template <typename Access>
    using FieldOf = std::remove_cvref_t<std::invoke_result_t<Access, R&>>;

    template <typename Access>
    void add_reader(const std::shared_ptr<Argument>& arg, Access access) {
        readers_.push_back([arg, access](R& record) { return read_field(*arg, std::invoke(access, record)); });
    }

    ArgTable table_;
    std::vector<std::function<std::optional<std::string>(R&)>> readers_;
    std::function<std::optional<UsageError>(R&)> nested_;
};

// The commands below one parent, each mapping to one alternative of V.
template <typename V>
class CommandSet {
public:
    explicit CommandSet(CLI::App& parent) : parent_(parent) {}
    CommandSet(const CommandSet&) = delete;
    CommandSet& operator=(const CommandSet&) = delete;

    template <typename R>
    CommandBuilder<R>& add(std::string_view about = {}) {
        CLI::App* app = parent_.add_subcommand(std::string(R::kName), std::string(about));
        declare_global_options(*app);
        auto builder = std::make_shared<CommandBuilder<R>>(*app);
        const CommandBuilder<R>* raw = builder.get();
        entries_.push_back(Entry{app, builder, [raw]() -> Mapped<V> {
                                     auto record = raw->build();
                                     if (!record) return std::unexpected(std::move(record.error()));
                                     return V(std::in_place_type<R>, std::move(*record));
                                 }});
        return *builder;
    }

    // The alternative of the nested command that was matched.
    Mapped<V> build() const {
        for (const auto& entry : entries_) {
            if (entry.app->parsed()) return entry.make();
        }
        return std::unexpected(UsageError{"a subcommand is required but one was not provided", &parent_});
    }

private:
    struct Entry {
        CLI::App* app;
        std::shared_ptr<void> builder;
        std::function<Mapped<V>()> make;
    };
    CLI::App& parent_;
    std::vector<Entry> entries_;
};

}  // namespace vorlinth_cli::detail
