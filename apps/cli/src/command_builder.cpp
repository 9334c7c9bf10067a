/*
 * Declares one command's arguments to CLI11 and keeps beside each a shared Argument record with
 * the wording for errors and any default or limit. The add_* methods create that record, ArgRef
 * adjusts it, and the readers in CommandBuilder use it once CLI11 has matched the words. Rules
 * between arguments are stored as pointers to these records, so an argument has to be declared
 * before a rule names it. CommandBuilder::build() runs check_rules() after its readers, so an
 * unreadable value is reported ahead of a broken rule.
 */
#include "command_builder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_cli::detail {
namespace {

// "-p,--port" gives "port"; the id writes "-" as "_".
std::string id_of(std::string_view names) {
    // The long name has to come last, because everything after its dashes becomes the id:
    // "-d,--data-file" gives "data_file".
    const auto long_start = names.rfind("--");
    std::string id(names.substr(long_start + 2));
    std::replace(id.begin(), id.end(), '-', '_');
    return id;
}

std::string long_name_of(std::string_view names) {
    // Without a long name rfind() gives npos and substr() throws std::out_of_range, so a short
    // name alone cannot be declared.
    return std::string(names.substr(names.rfind("--")));
}

}  // namespace

// Each command holds its own copy, so CLI11 counts occurrences per level; CommandTree::map() looks
// these names up on every command of the matched chain and refuses a second use at another level.
void declare_global_options(CLI::App& app) {
    app.add_option("--data-file")->type_name("DATA_FILE")->expected(1);
    app.add_flag("--debug")->multi_option_policy(CLI::MultiOptionPolicy::Throw)->disable_flag_override();
    app.add_flag("--json")
        ->description("목록 · upsert 결과를 기계가 읽는 JSON 으로(스크립트용)")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->disable_flag_override();
}

std::string upper_id(std::string_view id) {
    std::string upper(id);
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters
    // pass through intact.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

std::string invalid_value_message(const Argument& arg, const std::string& text, const std::string& reason) {
    // The rejected text may be anything the user typed; show it lossily so the
    // message itself stays valid UTF-8.
    return fmt::format("invalid value '{}' for '{}': {}", vorlinth_domain::lossy_utf8(text), arg.display, reason);
}

std::string words_reason(std::span<const std::string_view> words) {
    return fmt::format("possible values: {}", fmt::join(words, ", "));
}

bool is_utf8(const std::string& text) {
    return vorlinth_domain::is_valid_utf8(text);
}

std::expected<bool, std::string> read_boolean(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::unexpected(words_reason(std::to_array<std::string_view>({"true", "false"})));
}

std::expected<Uuid, std::string> read_uuid(const std::string& text) {
    return Uuid::parse(text);
}

void show_words(Argument& arg, std::span<const std::string_view> words) {
    // The tripled braces print one literal pair around the list: id "mode" with words "a" and "b"
    // shows as "MODE:{a,b}".
    arg.option->type_name(fmt::format("{}:{{{}}}", upper_id(arg.id), fmt::join(words, ",")));
}

ArgRef& ArgRef::value_name(std::string name) {
    arg_->option->type_name(name);
    // An option keeps its flag at the front of the display, which find() matches on; a
    // positional's display is replaced whole, so a rule declared afterwards must use the new name.
    const bool positional = arg_->option->get_positional();
    arg_->display = positional ? "<" + name + ">" : fmt::format("{} <{}>", arg_->option->get_name(), name);
    return *this;
}

ArgRef& ArgRef::field(std::string id) {
    arg_->id = std::move(id);
    // With field("tags"), "--tag <TAG>" becomes "--tag <TAGS>"; the word the user types stays the
    // same.
    return value_name(upper_id(arg_->id));
}

ArgRef& ArgRef::default_value(std::string text) {
    // CLI11 would otherwise refuse the missing argument before read_field() could fall back on
    // default_text. That fallback exists only for single-valued fields, and the default is parsed
    // like typed text.
    arg_->option->required(false);
    arg_->option->default_str(text);
    arg_->default_text = std::move(text);
    return *this;
}

ArgRef& ArgRef::help(std::string text) {
    arg_->option->description(std::move(text));
    return *this;
}

ArgRef& ArgRef::required() {
    arg_->option->required();
    return *this;
}

ArgRef& ArgRef::at_most(std::uint64_t max) {
    // The limit is inclusive and is checked only for single unsigned fields: with 100, the value
    // 100 passes and 101 is refused.
    arg_->at_most = max;
    return *this;
}

std::shared_ptr<Argument> ArgTable::add_positional(std::string id, bool required) {
    auto arg = std::make_shared<Argument>();
    const std::string value_name = upper_id(id);
    arg->display = "<" + value_name + ">";
    // A name without dashes makes CLI11 treat the argument as positional. The id is still needed
    // here, so it is moved only afterwards.
    arg->option = app_.add_option(id)->type_name(value_name)->expected(1)->required(required);
    arg->id = std::move(id);
    args_.push_back(arg);
    return arg;
}

std::shared_ptr<Argument> ArgTable::add_option(std::string names, bool required, bool repeated) {
    auto arg = std::make_shared<Argument>();
    arg->id = id_of(names);
    const std::string value_name = upper_id(arg->id);
    arg->display = fmt::format("{} <{}>", long_name_of(names), value_name);
    arg->option = app_.add_option(names)->type_name(value_name)->expected(1)->required(required);
    // One value per occurrence: a repeatable option never takes the word after
    // its value, and a single one may be given once.
    arg->option->multi_option_policy(repeated ? CLI::MultiOptionPolicy::TakeAll : CLI::MultiOptionPolicy::Throw);
    args_.push_back(arg);
    return arg;
}

std::shared_ptr<Argument> ArgTable::add_flag(std::string names) {
    auto arg = std::make_shared<Argument>();
    arg->id = id_of(names);
    arg->display = long_name_of(names);
    // A flag takes no value: "--apply=false" is refused, not read as false.
    arg->option = app_.add_flag(names)->multi_option_policy(CLI::MultiOptionPolicy::Throw)->disable_flag_override();
    args_.push_back(arg);
    return arg;
}

const Argument& ArgTable::find(std::string_view name) const {
    for (const auto& arg : args_) {
        // The added space makes the match end at the whole flag: "--data" does not find
        // "--data-file <DATA_FILE>". A positional is named with its brackets, as "<NAME>".
        if (arg->display == name || arg->display.starts_with(std::string(name) + " ")) return *arg;
    }
    // A rule naming an argument that the command does not declare is a fault
    // of the declarations, not of the input; the first test that builds the
    // tree finds it.
    fmt::print(stderr, "the command {} declares no argument {}\n", app_.get_name(), name);
    std::abort();
}

void ArgTable::conflicts(std::string_view a, std::string_view b) {
    // The stored addresses stay valid as more arguments are added, since args_ holds each record
    // through a shared_ptr.
    rules_.push_back(Rule{Rule::Kind::Conflict, &find(a), {&find(b)}});
}

void ArgTable::requires_flag(std::string_view dependent, std::string_view needed) {
    rules_.push_back(Rule{Rule::Kind::Requires, &find(dependent), {&find(needed)}});
}

void ArgTable::required_unless(std::string_view argument, std::vector<std::string_view> others) {
    Rule rule{Rule::Kind::RequiredUnless, &find(argument), {}};
    for (auto other : others)
        rule.others.push_back(&find(other));
    rules_.push_back(std::move(rule));
}

std::optional<std::string> ArgTable::check_rules() const {
    for (const auto& rule : rules_) {
        // Only occurrences on the command line count, so an argument filled from its default
        // neither triggers a conflict nor satisfies a requirement.
        const bool given = rule.subject->given();
        switch (rule.kind) {
            case Rule::Kind::Conflict:
                if (given && rule.others.front()->given()) {
                    return fmt::format("the argument '{}' cannot be used with '{}'", rule.subject->display,
                                       rule.others.front()->display);
                }
                break;
            case Rule::Kind::Requires:
                if (given && !rule.others.front()->given()) {
                    return fmt::format("the argument '{}' requires '{}'", rule.subject->display,
                                       rule.others.front()->display);
                }
                break;
            case Rule::Kind::RequiredUnless:
                // One of the others is enough to lift the requirement; with an empty list
                // none_of() is true and the subject is simply required. The subject must be
                // optional to CLI11, which would otherwise refuse its absence first.
                if (!given && std::none_of(rule.others.begin(), rule.others.end(),
                                           [](const Argument* other) { return other->given(); })) {
                    std::vector<std::string_view> names;
                    for (const Argument* other : rule.others)
                        names.push_back(other->display);
                    return fmt::format("the following required argument was not provided: {} (unless {} is given)",
                                       rule.subject->display, fmt::join(names, " or "));
                }
                break;
        }
    }
    return std::nullopt;
}

}  // namespace vorlinth_cli::detail
