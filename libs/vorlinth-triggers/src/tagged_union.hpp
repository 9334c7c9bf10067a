#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/tagged.hpp"

// The tagged values of the trigger files (conditions, scopes, send targets
// and the export's targets), read and written by one engine: each case with
// fields names its table in CaseFields<Case>; a case without a
// specialisation has no fields.
namespace vorlinth_triggers::json_detail {

namespace json = vorlinth_domain::json;

template <class Case>
struct CaseFields {
    static constexpr bool unit = true;
};

template <class Case>
constexpr bool is_unit_case() {
    return requires {
        CaseFields<Case>::unit;
    };
}

// How many cases at the start of the variant have no fields: their plain
// {"kind": "..."} form is read without buffering.
template <class Variant, std::size_t... I>
constexpr std::size_t leading_unit_cases(std::index_sequence<I...>) {
    std::size_t count = 0;
    bool still = true;
    ((still = still && is_unit_case<std::variant_alternative_t<I, Variant>>(), count += still ? 1 : 0), ...);
    return count;
}

template <class Case, class Variant>
json::Result<void> read_case(const json::Tagged& tagged, Variant& out) {
    Case value{};
    if constexpr (!is_unit_case<Case>()) {
        VL_JSON_CHECK(
            json::read_tagged_body<Case>(tagged, value, CaseFields<Case>::fields(), CaseFields<Case>::expecting));
    }
    // A case without fields ignores the other members of an object and the
    // elements after the tag of an array.
    out = std::move(value);
    return {};
}

template <class Variant, std::size_t... I>
json::Result<void> read_case_at(const json::Tagged& tagged, Variant& out, std::size_t index,
                                std::index_sequence<I...>) {
    json::Result<void> result;
    ((I == index ? (void)(result = read_case<std::variant_alternative_t<I, Variant>>(tagged, out)) : (void)0), ...);
    return result;
}

template <class Variant, std::size_t... I>
void set_case_at(Variant& out, std::size_t index, std::index_sequence<I...>) {
    ((I == index ? (void)(out = std::variant_alternative_t<I, Variant>{}) : (void)0), ...);
}

// Reads a tagged value: an object whose "kind" may stand anywhere, or an
// array of the tag and the fields in written order. `names` are the tags in
// declared order; `expecting` is "internally tagged enum Scope" and the like.
template <class Variant, std::size_t N>
json::Result<void> read_tagged_union(json::Cursor& c, Variant& out, const std::array<std::string_view, N>& names,
                                     std::string_view expecting) {
    constexpr auto cases = std::make_index_sequence<std::variant_size_v<Variant>>{};
    static_assert(N == std::variant_size_v<Variant>);
    constexpr std::size_t units = leading_unit_cases<Variant>(cases);
    if (auto index = c.take_lone_member("kind", std::span(names).first(units))) {
        set_case_at(out, *index, cases);
        return {};
    }
    json::Node node = VL_JSON_TRY(json::buffer_tagged(c, expecting));
    json::Tagged tagged = VL_JSON_TRY(json::split_tag(node));
    const std::size_t index = VL_JSON_TRY(json::tag_index(*tagged.tag, names));
    return read_case_at(tagged, out, index, cases);
}

// Writes "kind" first, then the case's fields, every one always.
template <class Variant, std::size_t N>
void write_tagged_union(json::Writer& w, const Variant& value, const std::array<std::string_view, N>& names) {
    std::visit(
        [&](const auto& body) {
            using Case = std::decay_t<decltype(body)>;
            const std::string_view tag = names[value.index()];
            if constexpr (is_unit_case<Case>())
                json::write_tag_only(w, tag);
            else
                json::write_tagged<Case>(w, tag, body, CaseFields<Case>::fields());
        },
        value);
}

// A missing key of a record takes the value the record's own default has.
template <auto M>
void fill_as_default(vorlinth_domain::json::detail::RecordOf<M>& record) {
    static const vorlinth_domain::json::detail::RecordOf<M> defaults{};
    record.*M = defaults.*M;
}

template <auto M>
constexpr json::Field<json::detail::RecordOf<M>> with_default(std::string_view key) {
    return json::defaulted<M>(key, &fill_as_default<M>);
}

// Any JSON number, integer or not, as the nearest 32-bit float; one beyond
// the float range is refused, since it could not be written back.
json::Result<void> read_finite_f32(json::Cursor& c, float& out);

template <auto M>
json::Result<void> read_finite_member(json::Cursor& c, json::detail::RecordOf<M>& record) {
    return read_finite_f32(c, record.*M);
}

template <auto M>
constexpr json::Field<json::detail::RecordOf<M>> required_finite_f32(std::string_view key) {
    json::Field<json::detail::RecordOf<M>> field = json::required<M>(key);
    field.read = &read_finite_member<M>;
    return field;
}

}  // namespace vorlinth_triggers::json_detail
