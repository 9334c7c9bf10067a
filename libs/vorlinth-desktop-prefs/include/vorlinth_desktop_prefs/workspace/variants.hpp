#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/wire_names.hpp"

// The one rule by which every enumeration of the workspace records is written
// and read. A variant without data is its name as a string ("Single"); one
// with an id is an object whose only key is its name and whose value is the
// id ({"Host": "…"}). Reading also takes {"Single": null}; it refuses a bare
// name that needs an id, a name that is no variant (listing the names), an
// object of more or fewer than one key, and every other kind of value.
// Names are compared exactly. Text and parsed values are worded alike.
namespace vorlinth_domain::json {

// Reads one variant: its index among `names` (declaration order) and, when
// bit i of `with_id` is set for the variant read, its id into `id`.
Result<std::size_t> read_workspace_variant(Cursor& c, std::span<const std::string_view> names, std::uint32_t with_id,
                                           Uuid& id);
// Writes a variant by name, as {name: id} when `id` is given.
void write_workspace_variant(Writer& w, std::string_view name, const Uuid* id);

// A workspace enumeration without data (WireNames<E> holds its names).
template <class E>
struct WorkspaceEnumCodec {
    static Result<void> read(Cursor& c, E& out) {
        Uuid unused;
        out = static_cast<E>(VL_JSON_TRY(read_workspace_variant(c, WireNames<E>::names, 0, unused)));
        return {};
    }
    static void write(Writer& w, E value) { write_workspace_variant(w, wire_name(value), nullptr); }
};

// A workspace value of a `kind` (WireNames<T::Kind>) and an `id` that only
// the kinds for which T::carries_id holds use; the others keep the nil id.
template <class T>
struct WorkspaceIdVariantCodec {
    using Kind = decltype(T::kind);
    static constexpr std::uint32_t with_id() {
        std::uint32_t mask = 0;
        for (std::size_t i = 0; i < WireNames<Kind>::names.size(); ++i)
            if (T::carries_id(static_cast<Kind>(i))) mask |= std::uint32_t{1} << i;
        return mask;
    }
    static Result<void> read(Cursor& c, T& out) {
        Uuid id;
        out.kind = static_cast<Kind>(VL_JSON_TRY(read_workspace_variant(c, WireNames<Kind>::names, with_id(), id)));
        out.id = T::carries_id(out.kind) ? id : Uuid{};
        return {};
    }
    static void write(Writer& w, const T& value) {
        write_workspace_variant(w, wire_name(value.kind), T::carries_id(value.kind) ? &value.id : nullptr);
    }
};

// Declares the table of a workspace record (defined with its JSON form).
#define VORLINTH_WORKSPACE_RECORD(R)                                                  \
    template <>                                                                       \
    struct RecordFields<vorlinth_desktop_prefs::workspace::R> {                       \
        static constexpr std::string_view expecting = "struct " #R;                   \
        static std::span<const Field<vorlinth_desktop_prefs::workspace::R>> fields(); \
    }

}  // namespace vorlinth_domain::json
