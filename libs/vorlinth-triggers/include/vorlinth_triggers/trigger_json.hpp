#pragma once

#include <span>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_triggers/condition.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/scope.hpp"
#include "vorlinth_triggers/trigger.hpp"

// The JSON form of the rules in "triggers.json", through the domain's codec.
//
// Conditions, scopes and send targets are tagged by "kind": written first,
// read anywhere in the object, or as the first element of an array of the
// tag and the fields. Records are objects with keys in any order (unknown
// keys skipped, a repeated key refused) or arrays of their values in key
// order; a missing key takes the default of the default rule.
namespace vorlinth_domain::json {

template <>
struct Codec<vorlinth_triggers::Condition> {
    static Result<void> read(Cursor& c, vorlinth_triggers::Condition& out);
    static void write(Writer& w, const vorlinth_triggers::Condition& value);
};

template <>
struct Codec<vorlinth_triggers::Scope> {
    static Result<void> read(Cursor& c, vorlinth_triggers::Scope& out);
    static void write(Writer& w, const vorlinth_triggers::Scope& value);
};

template <>
struct Codec<vorlinth_triggers::SendTarget> {
    static Result<void> read(Cursor& c, vorlinth_triggers::SendTarget& out);
    static void write(Writer& w, const vorlinth_triggers::SendTarget& value);
};

template <>
struct RecordFields<vorlinth_triggers::ChainedInterpreter> {
    static constexpr std::string_view expecting = "struct ChainedInterpreter";
    static std::span<const Field<vorlinth_triggers::ChainedInterpreter>> fields();
};

template <>
struct RecordFields<vorlinth_triggers::ApprovedInterpreter> {
    static constexpr std::string_view expecting = "struct ApprovedInterpreter";
    static std::span<const Field<vorlinth_triggers::ApprovedInterpreter>> fields();
};

template <>
struct RecordFields<vorlinth_triggers::Script> {
    static constexpr std::string_view expecting = "struct Script";
    static std::span<const Field<vorlinth_triggers::Script>> fields();
};

template <>
struct RecordFields<vorlinth_triggers::Actions> {
    static constexpr std::string_view expecting = "struct Actions";
    static std::span<const Field<vorlinth_triggers::Actions>> fields();
};

template <>
struct RecordFields<vorlinth_triggers::Trigger> {
    static constexpr std::string_view expecting = "struct Trigger";
    static std::span<const Field<vorlinth_triggers::Trigger>> fields();
};

template <>
struct RecordFields<vorlinth_triggers::Store> {
    static constexpr std::string_view expecting = "struct Store";
    static std::span<const Field<vorlinth_triggers::Store>> fields();
};

}  // namespace vorlinth_domain::json
