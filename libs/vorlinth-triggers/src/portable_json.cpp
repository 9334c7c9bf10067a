/*
 * Describes to the JSON library how exported triggers are laid out. The two records are given as
 * tables that tie each key to a member, while Target goes through the shared tagged-union helpers,
 * which take its kind names and the fields of the kinds that hold data. The CaseFields
 * specializations have to stand before the Codec functions, because the language wants an explicit
 * specialization declared before its first use.
 */
#include "vorlinth_triggers/portable_json.hpp"

#include "tagged_union.hpp"
#include "vorlinth_triggers/trigger_json.hpp"

namespace vorlinth_triggers::json_detail {

// The name is the whole content of this case: name_of fills it, and it may be the empty string
// when the id was in no table.
template <>
struct CaseFields<Target::Host> {
    static constexpr std::string_view expecting = "struct variant Target::Host";
    static constexpr json::Field<Target::Host> table[] = {json::required<&Target::Host::name>("name")};
    static std::span<const json::Field<Target::Host>> fields() { return table; }
};

template <>
struct CaseFields<Target::Group> {
    static constexpr std::string_view expecting = "struct variant Target::Group";
    static constexpr json::Field<Target::Group> table[] = {json::required<&Target::Group::name>("name")};
    static std::span<const json::Field<Target::Group>> fields() { return table; }
};

namespace {

// The strings are the keys of the file format and are independent of the member names: a member
// can be renamed freely, but a changed key no longer matches files already written. None of these
// is declared required, unlike the three fields of the export itself.
constexpr json::Field<PortableTrigger> kPortableTriggerFields[] = {
    with_default<&PortableTrigger::name>("name"),
    with_default<&PortableTrigger::scope>("scope"),
    with_default<&PortableTrigger::condition>("condition"),
    with_default<&PortableTrigger::cooldown_secs>("cooldown_secs"),
    with_default<&PortableTrigger::sustain_secs>("sustain_secs"),
    with_default<&PortableTrigger::notify>("notify"),
    with_default<&PortableTrigger::sound>("sound"),
    with_default<&PortableTrigger::send>("send"),
    with_default<&PortableTrigger::send_enter>("send_enter"),
    with_default<&PortableTrigger::send_to>("send_to"),
    json::optional<&PortableTrigger::script>("script", json::Absent::Null, json::InArray::Optional),
    with_default<&PortableTrigger::reply_to_terminal>("reply_to_terminal"),
    with_default<&PortableTrigger::reply_to>("reply_to"),
    with_default<&PortableTrigger::had_webhook>("had_webhook"),
    with_default<&PortableTrigger::webhook_detail>("webhook_detail"),
};

// All three are declared required, and export_trigger_rules sets each of them, even when there are
// no rules.
constexpr json::Field<ExportedTriggers> kExportedTriggersFields[] = {
    json::required<&ExportedTriggers::format>("format"),
    json::required<&ExportedTriggers::version>("version"),
    json::required<&ExportedTriggers::triggers>("triggers"),
};

}  // namespace
}  // namespace vorlinth_triggers::json_detail

namespace vorlinth_domain::json {

// Reading and writing share kind_names, so a kind is read back under the same tag it was written
// with.
Result<void> Codec<vorlinth_triggers::Target>::read(Cursor& c, vorlinth_triggers::Target& out) {
    return vorlinth_triggers::json_detail::read_tagged_union(c, out.value, vorlinth_triggers::Target::kind_names,
                                                             "internally tagged enum Target");
}

void Codec<vorlinth_triggers::Target>::write(Writer& w, const vorlinth_triggers::Target& value) {
    vorlinth_triggers::json_detail::write_tagged_union(w, value.value, vorlinth_triggers::Target::kind_names);
}

// The table has static storage, so the span stays valid for the whole run of the program.
std::span<const Field<vorlinth_triggers::PortableTrigger>> RecordFields<vorlinth_triggers::PortableTrigger>::fields() {
    return vorlinth_triggers::json_detail::kPortableTriggerFields;
}

std::span<const Field<vorlinth_triggers::ExportedTriggers>>
RecordFields<vorlinth_triggers::ExportedTriggers>::fields() {
    return vorlinth_triggers::json_detail::kExportedTriggersFields;
}

}  // namespace vorlinth_domain::json
