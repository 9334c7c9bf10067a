/*
 * Ties the export types to the JSON codec, the structs through field tables, Target through its
 * own functions; include it before they are read or written, as a specialisation must be declared
 * before its first use.
 */
#pragma once

#include <span>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_triggers/portable.hpp"

// The JSON form of the export file. The condition keeps the form of
// "triggers.json".
namespace vorlinth_domain::json {

// A variant has no fixed list of fields: only host and group carry a name.
template <>
struct Codec<vorlinth_triggers::Target> {
    static Result<void> read(Cursor& c, vorlinth_triggers::Target& out);
    static void write(Writer& w, const vorlinth_triggers::Target& value);
};

template <>
struct RecordFields<vorlinth_triggers::PortableTrigger> {
    static constexpr std::string_view expecting = "struct PortableTrigger";
    static std::span<const Field<vorlinth_triggers::PortableTrigger>> fields();
};

// Its rules are PortableTrigger values, which hold Target, so it builds on both specialisations
// above.
template <>
struct RecordFields<vorlinth_triggers::ExportedTriggers> {
    static constexpr std::string_view expecting = "struct ExportedTriggers";
    static std::span<const Field<vorlinth_triggers::ExportedTriggers>> fields();
};

}  // namespace vorlinth_domain::json
