/*
 * Turns a number already read, or the value under the cursor, into the Found that error messages
 * quote. invalid_type joins it to the position and to what was expected, using up a scalar on the
 * way, so the caller cannot read that value again afterwards.
 */
#include "vorlinth_domain/json/cursor.hpp"

namespace vorlinth_domain::json {

Found Number::found() const {
    switch (kind) {
        case Kind::Unsigned:
            return Found::of_unsigned(unsigned_value);
        case Kind::Negative:
            return Found::of_negative(negative_value);
        case Kind::Float:
            return Found::of_float(float_value);
    }
    return Found::null();
}

Result<Found> Cursor::found() {
    ValueKind kind = VL_JSON_TRY(peek());
    // Scalars are consumed to learn their value; an array or object is only named and stays
    // unread.
    switch (kind) {
        case ValueKind::Null:
            VL_JSON_CHECK(read_null());
            return Found::null();
        case ValueKind::Boolean:
            return Found::of_bool(VL_JSON_TRY(read_bool()));
        case ValueKind::Number:
            return VL_JSON_TRY(read_number()).found();
        case ValueKind::String: {
            std::string text;
            VL_JSON_CHECK(read_string(text));
            return Found::of_string(std::move(text));
        }
        case ValueKind::Array:
            return Found::sequence();
        case ValueKind::Object:
            return Found::map();
    }
    return Found::null();
}

JsonError Cursor::invalid_type(std::string_view expected) {
    // The position is taken before a scalar is consumed, so it points at the value.
    auto where = peek();
    if (!where) return where.error();
    JsonError err = error("");
    auto what = found();
    // A scalar that cannot be read reports its own error instead of the type mismatch.
    if (!what) return what.error();
    err.description = messages::invalid_type(*what, expected);
    return err;
}

}  // namespace vorlinth_domain::json
