#pragma once

#include <string_view>

#include "vorlinth_domain/json/codec.hpp"

// Table entries for the preference records, whose absent keys take the value
// the record's own default holds (its member initialisers).
namespace vorlinth_desktop_prefs::fields {

namespace json = vorlinth_domain::json;
using json::detail::RecordOf;
using json::detail::TypeOf;

// One default value per record type, built on first use.
template <class R>
const R& default_record() {
    static const R value{};
    return value;
}

template <auto M>
void from_default(RecordOf<M>& record) {
    record.*M = default_record<RecordOf<M>>().*M;
}

// A key that may be missing (and a position a short array may leave out);
// it then keeps the record default's value.
template <auto M>
constexpr json::Field<RecordOf<M>> defaulted(std::string_view key) {
    return json::defaulted<M>(key, &from_default<M>);
}

template <class C, auto M>
json::Result<void> read_with(json::Cursor& c, RecordOf<M>& record) {
    return C::read(c, record.*M);
}
template <class C, auto M>
void write_with(json::Writer& w, const RecordOf<M>& record) {
    C::write(w, record.*M);
}

// As `defaulted`, the value read and written by the codec `C` instead of the
// type's own.
template <class C, auto M>
constexpr json::Field<RecordOf<M>> defaulted_with(std::string_view key) {
    return {key,     json::Missing::Default, false, json::Absent::Null, &read_with<C, M>, &write_with<C, M>,
            nullptr, &from_default<M>};
}

// A key that must be there, read and written by the codec `C`.
template <class C, auto M>
constexpr json::Field<RecordOf<M>> required_with(std::string_view key) {
    return {key,     json::Missing::Required,       true, json::Absent::Null, &read_with<C, M>, &write_with<C, M>,
            nullptr, &json::detail::reset_member<M>};
}

}  // namespace vorlinth_desktop_prefs::fields
