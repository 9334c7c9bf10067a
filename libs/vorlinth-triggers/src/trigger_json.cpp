/*
 * Describes how the trigger store maps to JSON and back. Plain records such as Trigger, Actions
 * and Script are tables of fields, which the RecordFields functions at the end hand to the JSON
 * library. Condition, Scope and SendTarget are variants: their Codec functions go through the
 * tagged union helpers, with a CaseFields table for the alternatives that carry data. The records
 * nest, so reading a Store reaches triggers, then their scope, condition and actions, and from
 * there the script and its interpreter. Key names and defaults in these tables are the file
 * format, and changing one affects files already saved.
 */
#include "vorlinth_triggers/trigger_json.hpp"

#include <cmath>

#include "tagged_union.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_triggers::json_detail {

using vorlinth_triggers::Condition;
using vorlinth_triggers::Scope;
using vorlinth_triggers::SendTarget;

// Reads a JSON number into a float and refuses one that does not fit. An integer 90 arrives
// through unsigned_value and becomes 90.0, while 1e39 is a valid double but beyond the float range
// of about 3.4e38, so it is an error. out is written only on success.
json::Result<void> read_finite_f32(json::Cursor& c, float& out) {
    // The kind is peeked at first, so a string or null is reported as a wrong type and not as a
    // malformed number.
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Number) return std::unexpected(c.invalid_type("f32"));
    // Made before read_number consumes the value; only its description is filled in if the range
    // check fails.
    vorlinth_domain::JsonError at = c.error("");
    const json::Number n = VL_JSON_TRY(c.read_number());
    double value = n.float_value;
    // float_value counts only for the remaining kind. Whole numbers sit in their own members and
    // have to be converted from there.
    if (n.kind == json::Number::Kind::Unsigned) value = static_cast<double>(n.unsigned_value);
    if (n.kind == json::Number::Kind::Negative) value = static_cast<double>(n.negative_value);
    const float narrowed = static_cast<float>(value);
    // Tested after narrowing, because a value can be finite as a double and infinite as a float.
    if (!std::isfinite(narrowed)) {
        at.description = json::messages::invalid_value(n.found(), "a number within the range of f32");
        return std::unexpected(at);
    }
    out = narrowed;
    return {};
}

// Field table for one alternative of Condition. These specialisations have to stand above the
// Codec functions, since C++ does not allow a template to be specialised after a use has already
// instantiated it.
template <>
struct CaseFields<Condition::Output> {
    // Names the expected shape for error messages; it is not a key or a tag in the file.
    static constexpr std::string_view expecting = "struct variant Condition::Output";
    // Only the pattern has to be present. The two switches may be left out and then take their
    // defaults.
    static constexpr json::Field<Condition::Output> table[] = {
        json::required<&Condition::Output::pattern>("pattern"),
        json::defaulted<&Condition::Output::regex>("regex"),
        json::defaulted<&Condition::Output::case_sensitive>("case_sensitive"),
    };
    // The span points into a static constexpr array, so it stays valid after the call; a local
    // table would leave it dangling.
    static std::span<const json::Field<Condition::Output>> fields() { return table; }
};

template <>
struct CaseFields<Condition::Idle> {
    static constexpr std::string_view expecting = "struct variant Condition::Idle";
    static constexpr json::Field<Condition::Idle> table[] = {json::required<&Condition::Idle::seconds>("seconds")};
    static std::span<const json::Field<Condition::Idle>> fields() { return table; }
};

// Thresholds for CPU, memory, disk and network are floats and share the finite-number field, so an
// infinite limit, which no reading could exceed, does not get in.
template <>
struct CaseFields<Condition::Cpu> {
    static constexpr std::string_view expecting = "struct variant Condition::Cpu";
    static constexpr json::Field<Condition::Cpu> table[] = {required_finite_f32<&Condition::Cpu::above>("above")};
    static std::span<const json::Field<Condition::Cpu>> fields() { return table; }
};

template <>
struct CaseFields<Condition::Memory> {
    static constexpr std::string_view expecting = "struct variant Condition::Memory";
    static constexpr json::Field<Condition::Memory> table[] = {required_finite_f32<&Condition::Memory::above>("above")};
    static std::span<const json::Field<Condition::Memory>> fields() { return table; }
};

// min_seconds goes through the plain required field, without the finite float check that the
// thresholds use.
template <>
struct CaseFields<Condition::CommandFinished> {
    static constexpr std::string_view expecting = "struct variant Condition::CommandFinished";
    static constexpr json::Field<Condition::CommandFinished> table[] = {
        json::required<&Condition::CommandFinished::min_seconds>("min_seconds")};
    static std::span<const json::Field<Condition::CommandFinished>> fields() { return table; }
};

template <>
struct CaseFields<Condition::Disk> {
    static constexpr std::string_view expecting = "struct variant Condition::Disk";
    static constexpr json::Field<Condition::Disk> table[] = {required_finite_f32<&Condition::Disk::above>("above")};
    static std::span<const json::Field<Condition::Disk>> fields() { return table; }
};

template <>
struct CaseFields<Condition::Network> {
    static constexpr std::string_view expecting = "struct variant Condition::Network";
    static constexpr json::Field<Condition::Network> table[] = {
        required_finite_f32<&Condition::Network::above_mbps>("above_mbps")};
    static std::span<const json::Field<Condition::Network>> fields() { return table; }
};

// os may be absent, unlike the thresholds above: the condition then keeps the member's default.
template <>
struct CaseFields<Condition::HostOs> {
    static constexpr std::string_view expecting = "struct variant Condition::HostOs";
    static constexpr json::Field<Condition::HostOs> table[] = {json::defaulted<&Condition::HostOs::os>("os")};
    static std::span<const json::Field<Condition::HostOs>> fields() { return table; }
};

// The file stores the host's id, not its name, so the scope still points to the same host after a
// rename.
template <>
struct CaseFields<Scope::Host> {
    static constexpr std::string_view expecting = "struct variant Scope::Host";
    static constexpr json::Field<Scope::Host> table[] = {json::required<&Scope::Host::id>("id")};
    static std::span<const json::Field<Scope::Host>> fields() { return table; }
};

template <>
struct CaseFields<Scope::Group> {
    static constexpr std::string_view expecting = "struct variant Scope::Group";
    static constexpr json::Field<Scope::Group> table[] = {json::required<&Scope::Group::id>("id")};
    static std::span<const json::Field<Scope::Group>> fields() { return table; }
};

// Same shape as Scope::Host but a separate type, so it needs its own table and its own name in
// errors.
template <>
struct CaseFields<SendTarget::Host> {
    static constexpr std::string_view expecting = "struct variant SendTarget::Host";
    static constexpr json::Field<SendTarget::Host> table[] = {json::required<&SendTarget::Host::id>("id")};
    static std::span<const json::Field<SendTarget::Host>> fields() { return table; }
};

namespace {

// Runs for a rule whose id key is absent. Two such rules in one file get different random ids, and
// those change with the next read unless the store has been saved in between.
void fill_new_id(Trigger& rule) {
    rule.id = vorlinth_domain::Uuid::new_v4();
}

// The record type is worked out from the member pointer, so one template argument is enough to
// check a list field.
template <auto M>
bool list_not_empty(const json::detail::RecordOf<M>& record) {
    return !(record.*M).empty();
}

// A list left out when empty, as in a file from before it existed.
template <auto M>
constexpr json::Field<json::detail::RecordOf<M>> omitted_when_empty(std::string_view key) {
    // Reading behaves as with_default does; the two changes below concern writing.
    json::Field<json::detail::RecordOf<M>> field = with_default<M>(key);
    field.absent = json::Absent::Omit;
    // This decides whether the key is written: an empty chain leaves it out, and a chain with one
    // link writes it.
    field.present = &list_not_empty<M>;
    return field;
}

constexpr json::Field<ChainedInterpreter> kChainedInterpreterFields[] = {
    with_default<&ChainedInterpreter::path>("path"),
    with_default<&ChainedInterpreter::target>("target"),
    with_default<&ChainedInterpreter::sha256>("sha256"),
};

// chain stands last and is left out when empty, so an interpreter without further links is written
// with the three keys above it.
constexpr json::Field<ApprovedInterpreter> kApprovedInterpreterFields[] = {
    with_default<&ApprovedInterpreter::path>("path"),
    with_default<&ApprovedInterpreter::target>("target"),
    with_default<&ApprovedInterpreter::sha256>("sha256"),
    omitted_when_empty<&ApprovedInterpreter::chain>("chain"),
};

// The interpreter comes last, so that a positional array of the older
// five values still reads.
constexpr json::Field<Script> kScriptFields[] = {
    with_default<&Script::runtime>("runtime"),
    with_default<&Script::path>("path"),
    with_default<&Script::approved_sha256>("approved_sha256"),
    with_default<&Script::reply_to_terminal>("reply_to_terminal"),
    with_default<&Script::reply_to>("reply_to"),
    json::optional<&Script::approved_interpreter>("approved_interpreter", json::Absent::Omit, json::InArray::Optional),
};

// A missing script is written as null, whereas a missing webhook_secret leaves no key at all. Keep
// the two Absent values apart: swapping them changes what a saved file looks like.
constexpr json::Field<Actions> kActionsFields[] = {
    with_default<&Actions::notify>("notify"),
    with_default<&Actions::sound>("sound"),
    with_default<&Actions::send>("send"),
    with_default<&Actions::send_enter>("send_enter"),
    with_default<&Actions::send_to>("send_to"),
    json::optional<&Actions::script>("script", json::Absent::Null, json::InArray::Optional),
    with_default<&Actions::webhook>("webhook"),
    with_default<&Actions::webhook_detail>("webhook_detail"),
    // Last and left out when none, like the script's interpreter.
    json::optional<&Actions::webhook_secret>("webhook_secret", json::Absent::Omit, json::InArray::Optional),
};

// id has its own fill function, because a shared default value would give several rules the same
// id. preset is left out for rules that have none.
constexpr json::Field<Trigger> kTriggerFields[] = {
    json::defaulted<&Trigger::id>("id", &fill_new_id),
    with_default<&Trigger::name>("name"),
    with_default<&Trigger::enabled>("enabled"),
    with_default<&Trigger::scope>("scope"),
    with_default<&Trigger::condition>("condition"),
    with_default<&Trigger::actions>("actions"),
    with_default<&Trigger::cooldown_secs>("cooldown_secs"),
    json::optional<&Trigger::preset>("preset", json::Absent::Omit, json::InArray::Optional),
    with_default<&Trigger::sustain_secs>("sustain_secs"),
};

// The top level of the rules file. python and node sit beside the rules, so they are saved once
// for the store and not repeated in a rule.
constexpr json::Field<Store> kStoreFields[] = {
    with_default<&Store::version>("version"),
    with_default<&Store::triggers>("triggers"),
    with_default<&Store::python>("python"),
    with_default<&Store::node>("node"),
};

}  // namespace
}  // namespace vorlinth_triggers::json_detail

namespace vorlinth_domain::json {

using vorlinth_triggers::json_detail::read_tagged_union;
using vorlinth_triggers::json_detail::write_tagged_union;

// Reading and writing use the same kind_names, so a tag that was written is recognised again.
// Renaming an entry there makes saved files with the old tag unreadable, unless the reader is
// taught both.
Result<void> Codec<vorlinth_triggers::Condition>::read(Cursor& c, vorlinth_triggers::Condition& out) {
    return read_tagged_union(c, out.value, vorlinth_triggers::Condition::kind_names,
                             "internally tagged enum Condition");
}

void Codec<vorlinth_triggers::Condition>::write(Writer& w, const vorlinth_triggers::Condition& value) {
    write_tagged_union(w, value.value, vorlinth_triggers::Condition::kind_names);
}

// Passes the variant inside Scope, not the wrapper, so the file shows no extra level for it.
Result<void> Codec<vorlinth_triggers::Scope>::read(Cursor& c, vorlinth_triggers::Scope& out) {
    return read_tagged_union(c, out.value, vorlinth_triggers::Scope::kind_names, "internally tagged enum Scope");
}

void Codec<vorlinth_triggers::Scope>::write(Writer& w, const vorlinth_triggers::Scope& value) {
    write_tagged_union(w, value.value, vorlinth_triggers::Scope::kind_names);
}

// Scope and SendTarget both have a Host alternative; the separate codecs keep their kind names and
// error texts apart.
Result<void> Codec<vorlinth_triggers::SendTarget>::read(Cursor& c, vorlinth_triggers::SendTarget& out) {
    return read_tagged_union(c, out.value, vorlinth_triggers::SendTarget::kind_names,
                             "internally tagged enum SendTarget");
}

void Codec<vorlinth_triggers::SendTarget>::write(Writer& w, const vorlinth_triggers::SendTarget& value) {
    write_tagged_union(w, value.value, vorlinth_triggers::SendTarget::kind_names);
}

// The tables sit in an unnamed namespace and cannot be named from other source files. These
// functions are the way to them, and a new record needs both a table and a function like this one.
std::span<const Field<vorlinth_triggers::ChainedInterpreter>>
RecordFields<vorlinth_triggers::ChainedInterpreter>::fields() {
    return vorlinth_triggers::json_detail::kChainedInterpreterFields;
}

std::span<const Field<vorlinth_triggers::ApprovedInterpreter>>
RecordFields<vorlinth_triggers::ApprovedInterpreter>::fields() {
    return vorlinth_triggers::json_detail::kApprovedInterpreterFields;
}

std::span<const Field<vorlinth_triggers::Script>> RecordFields<vorlinth_triggers::Script>::fields() {
    return vorlinth_triggers::json_detail::kScriptFields;
}

std::span<const Field<vorlinth_triggers::Actions>> RecordFields<vorlinth_triggers::Actions>::fields() {
    return vorlinth_triggers::json_detail::kActionsFields;
}

std::span<const Field<vorlinth_triggers::Trigger>> RecordFields<vorlinth_triggers::Trigger>::fields() {
    return vorlinth_triggers::json_detail::kTriggerFields;
}

// Returns a view of a constexpr table, so calling it copies nothing and it can be used before main
// runs.
std::span<const Field<vorlinth_triggers::Store>> RecordFields<vorlinth_triggers::Store>::fields() {
    return vorlinth_triggers::json_detail::kStoreFields;
}

}  // namespace vorlinth_domain::json
