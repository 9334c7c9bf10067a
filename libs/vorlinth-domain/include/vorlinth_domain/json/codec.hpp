#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/json/cursor.hpp"
#include "vorlinth_domain/json/writer.hpp"
#include "vorlinth_domain/wire_names.hpp"

// Reading and writing values through one table per record.
//
// Codec<T> reads and writes one value of type T. It is given here for text,
// booleans, unsigned integers, optional values, lists, unit enums (through
// WireNames<E>) and records (through RecordFields<R>); other types specialise
// it themselves.
namespace vorlinth_domain::json {

using vorlinth_domain::WireEnum;
using vorlinth_domain::WireNames;

template <class T>
struct Codec;

// ---- unit enums ------------------------------------------------------------

// Unit enums are read and written by their wire names (WireNames<E>, in
// declaration order).
template <class E>
concept UnitEnum = std::is_enum_v<E> && WireEnum<E>;

// Where a unit enum is read: in the JSON text itself, or inside a tagged
// value that was buffered first, where its one-key object form may also hold
// an empty object in place of the null.
enum class EnumPlace : std::uint8_t { Plain, TaggedBody };

// Reads a unit enum by its names (`names` in declaration order).
Result<std::size_t> read_enum_index(Cursor& cursor, std::span<const std::string_view> names,
                                    EnumPlace place = EnumPlace::Plain);

template <UnitEnum E>
struct Codec<E> {
    static Result<void> read(Cursor& c, E& out, EnumPlace place = EnumPlace::Plain) {
        std::size_t index = VL_JSON_TRY(read_enum_index(c, WireNames<E>::names, place));
        out = static_cast<E>(index);
        return {};
    }
    static void write(Writer& w, E value) { w.string(wire_name(value)); }
};

// ---- scalars ---------------------------------------------------------------

template <>
struct Codec<std::string> {
    static Result<void> read(Cursor& c, std::string& out);
    static void write(Writer& w, const std::string& value) { w.string(value); }
};

template <>
struct Codec<bool> {
    static Result<void> read(Cursor& c, bool& out);
    static void write(Writer& w, bool value) { w.boolean(value); }
};

// Reads an unsigned integer no greater than `max`; `name` is "u16", "u32" or "u64".
Result<std::uint64_t> read_unsigned(Cursor& c, std::uint64_t max, std::string_view name);

template <std::unsigned_integral T>
requires(!std::same_as<T, bool>) struct Codec<T> {
    static constexpr std::string_view name() {
        if constexpr (sizeof(T) == 1)
            return "u8";
        else if constexpr (sizeof(T) == 2)
            return "u16";
        else if constexpr (sizeof(T) == 4)
            return "u32";
        else
            return "u64";
    }
    static Result<void> read(Cursor& c, T& out) {
        out = static_cast<T>(VL_JSON_TRY(read_unsigned(c, std::numeric_limits<T>::max(), name())));
        return {};
    }
    static void write(Writer& w, T value) { w.uint(value); }
};

// Any JSON number, integer or not, narrowed to 32 bits ("f32" in messages).
// Written in the shortest form that reads back to the same value, always
// with a fraction or an exponent; a value that is not finite as null.
template <>
struct Codec<float> {
    static Result<void> read(Cursor& c, float& out);
    static void write(Writer& w, float value) { w.f32(value); }
};

template <class T>
struct Codec<std::optional<T>> {
    static Result<void> read(Cursor& c, std::optional<T>& out) {
        if (VL_JSON_TRY(c.peek()) == ValueKind::Null) {
            VL_JSON_CHECK(c.read_null());
            out.reset();
            return {};
        }
        T value{};
        VL_JSON_CHECK(Codec<T>::read(c, value));
        out = std::move(value);
        return {};
    }
    static void write(Writer& w, const std::optional<T>& value) {
        if (value)
            Codec<T>::write(w, *value);
        else
            w.null();
    }
};

namespace detail {

// A long list of large records (thousands of hosts) grows once, by an
// estimate from the text still to read, instead of by doubling: each doubling
// leaves the previous block behind, together as large as the list itself,
// while the estimate's unused part is never touched. Short lists and small
// values grow as usual.
inline constexpr std::size_t kLargeRecordBytes = 256;
inline constexpr std::size_t kEstimateAfter = 512;

template <class T>
void reserve_by_estimate(std::vector<T>& out, std::size_t left_at_start, std::size_t left_now) {
    const std::size_t per_element = std::max<std::size_t>((left_at_start - left_now) / out.size(), 1);
    // Never more memory than twice the text left, whatever follows the list.
    const std::size_t more = std::min(left_now / per_element, 2 * left_now / sizeof(T));
    out.reserve(out.size() + more + more / 16);
}

}  // namespace detail

template <class T>
struct Codec<std::vector<T>> {
    static Result<void> read(Cursor& c, std::vector<T>& out) {
        if (VL_JSON_TRY(c.peek()) != ValueKind::Array) return std::unexpected(c.invalid_type("a sequence"));
        VL_JSON_CHECK(c.begin_array());
        out.clear();
        std::optional<std::size_t> left_at_start;
        if constexpr (sizeof(T) >= detail::kLargeRecordBytes) left_at_start = c.bytes_left();
        while (VL_JSON_TRY(c.next_element())) {
            if constexpr (sizeof(T) >= detail::kLargeRecordBytes) {
                if (out.size() == detail::kEstimateAfter && left_at_start)
                    detail::reserve_by_estimate(out, *left_at_start, *c.bytes_left());
            }
            // Read in place: a host is large, and a moved copy is still a copy.
            VL_JSON_CHECK(Codec<T>::read(c, out.emplace_back()));
        }
        return {};
    }
    static void write(Writer& w, const std::vector<T>& values) {
        w.begin_array();
        for (const auto& v : values)
            Codec<T>::write(w, v);
        w.end_array();
    }
};

// ---- records ---------------------------------------------------------------

// What an absent key means in the object form.
enum class Missing : std::uint8_t {
    Required,  // "missing field `k`"
    Default,   // takes the field's default
    None,      // an optional value: absent
};

// How an absent optional value is written.
enum class Absent : std::uint8_t {
    Null,  // the key with null
    Omit,  // no key at all
};

// One key of a record's table. The table order is the writing order and the
// order of the values in the array form.
template <class R>
struct Field {
    std::string_view key;
    Missing missing = Missing::Required;
    // In the array form a value must stand at this position (null allowed
    // for optional values); false lets a short array end before it.
    bool array_required = true;
    Absent absent = Absent::Null;
    Result<void> (*read)(Cursor&, R&) = nullptr;
    void (*write)(Writer&, const R&) = nullptr;
    bool (*present)(const R&) = nullptr;  // optional values only
    void (*fill)(R&) = nullptr;           // the value of an absent key
};

// Specialise with `static constexpr std::string_view expecting` ("struct
// Host") and `static std::span<const Field<R>> fields()`.
template <class R>
struct RecordFields;

template <class R>
concept Record = requires {
    RecordFields<R>::expecting;
    RecordFields<R>::fields();
};

namespace detail {

template <auto M>
struct MemberOf;
template <class R, class T, T R::*M>
struct MemberOf<M> {
    using record = R;
    using type = T;
};

template <auto M>
using RecordOf = typename MemberOf<M>::record;
template <auto M>
using TypeOf = typename MemberOf<M>::type;

template <auto M>
Result<void> read_member(Cursor& c, RecordOf<M>& r) {
    return Codec<TypeOf<M>>::read(c, r.*M);
}
template <auto M>
void write_member(Writer& w, const RecordOf<M>& r) {
    Codec<TypeOf<M>>::write(w, r.*M);
}
template <auto M>
bool member_present(const RecordOf<M>& r) {
    return (r.*M).has_value();
}
template <auto M>
void reset_member(RecordOf<M>& r) {
    r.*M = TypeOf<M>{};
}

}  // namespace detail

// A key that must be there.
template <auto M>
constexpr Field<detail::RecordOf<M>> required(std::string_view key) {
    return {key,     Missing::Required,       true, Absent::Null, &detail::read_member<M>, &detail::write_member<M>,
            nullptr, &detail::reset_member<M>};
}

// A key that may be missing; it then takes `fill`'s value (by default the
// value-initialised one: empty text or list, false, 0, the nil UUID, an
// enum's first value). Null is read by the value's own rules.
template <auto M>
constexpr Field<detail::RecordOf<M>> defaulted(std::string_view key,
                                               void (*fill)(detail::RecordOf<M>&) = &detail::reset_member<M>) {
    return {key, Missing::Default, false, Absent::Null, &detail::read_member<M>, &detail::write_member<M>, nullptr,
            fill};
}

enum class InArray : std::uint8_t { Required, Optional };

// An optional value (std::optional): null and a missing key both mean absent.
template <auto M>
constexpr Field<detail::RecordOf<M>> optional(std::string_view key, Absent absent, InArray in_array) {
    return {key,
            Missing::None,
            in_array == InArray::Required,
            absent,
            &detail::read_member<M>,
            &detail::write_member<M>,
            &detail::member_present<M>,
            &detail::reset_member<M>};
}

// The most keys a record's table may have.
inline constexpr std::size_t kMaxRecordFields = 128;

// Reads a record from an object or an array of its values, by its table.
// `expecting` names it in messages: "struct Host".
template <class R>
Result<void> read_record(Cursor& c, R& out, std::span<const Field<R>> fields, std::string_view expecting) {
    ValueKind kind = VL_JSON_TRY(c.peek());
    if (kind == ValueKind::Object) {
        VL_JSON_CHECK(c.begin_object());
        std::bitset<kMaxRecordFields> seen;
        std::size_t hint = 0;
        std::string_view key;
        while (VL_JSON_TRY(c.next_key(key))) {
            // Documents are usually in table order, some keys left out: look
            // from the key after the last one on, then from the start.
            std::size_t index = fields.size();
            for (std::size_t i = hint; i < fields.size(); ++i)
                if (detail::same_key(fields[i].key, key)) {
                    index = i;
                    break;
                }
            if (index == fields.size()) {
                for (std::size_t i = 0; i < hint; ++i)
                    if (detail::same_key(fields[i].key, key)) {
                        index = i;
                        break;
                    }
            }
            if (index == fields.size()) {
                VL_JSON_CHECK(c.skip_value());
                continue;
            }
            if (seen[index]) return std::unexpected(c.error(messages::duplicate_field(key)));
            seen.set(index);
            hint = index + 1;
            VL_JSON_CHECK(fields[index].read(c, out));
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (seen[i]) continue;
            if (fields[i].missing == Missing::Required)
                return std::unexpected(c.error(messages::missing_field(fields[i].key)));
            fields[i].fill(out);
        }
        return {};
    }
    if (kind == ValueKind::Array) {
        VL_JSON_CHECK(c.begin_array());
        std::size_t given = 0;
        bool closed = false;
        while (given < fields.size()) {
            if (!VL_JSON_TRY(c.next_element())) {
                closed = true;
                break;
            }
            VL_JSON_CHECK(fields[given].read(c, out));
            ++given;
        }
        if (!closed && VL_JSON_TRY(c.next_element())) {
            if (c.reads_text()) return std::unexpected(c.error(messages::trailing_characters));
            JsonError err = c.error("");
            std::size_t length = given;
            do {
                VL_JSON_CHECK(c.skip_value());
                ++length;
            } while (VL_JSON_TRY(c.next_element()));
            err.description = messages::invalid_length(length, "fewer elements in array");
            return std::unexpected(err);
        }
        for (std::size_t i = given; i < fields.size(); ++i) {
            if (fields[i].array_required)
                return std::unexpected(
                    c.error(messages::invalid_length(i, messages::with_elements(expecting, fields.size()))));
            fields[i].fill(out);
        }
        return {};
    }
    return std::unexpected(c.invalid_type(expecting));
}

// Writes a record as an object, keys in table order.
template <class R>
void write_record(Writer& w, const R& value, std::span<const Field<R>> fields) {
    w.begin_object();
    for (const auto& f : fields) {
        if (f.absent == Absent::Omit && f.present != nullptr && !f.present(value)) continue;
        w.key(f.key);
        f.write(w, value);
    }
    w.end_object();
}

template <Record R>
struct Codec<R> {
    static Result<void> read(Cursor& c, R& out) {
        return read_record<R>(c, out, RecordFields<R>::fields(), RecordFields<R>::expecting);
    }
    static void write(Writer& w, const R& value) { write_record<R>(w, value, RecordFields<R>::fields()); }
};

}  // namespace vorlinth_domain::json
