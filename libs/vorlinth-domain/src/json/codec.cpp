/*
 * Reads scalars and enum names from a Cursor into C++ values. Each reader peeks at the kind first,
 * so a mismatch is reported before the reader itself has consumed anything. The integer reader and
 * the string form of an enum can judge the value only once it is consumed, so they prepare an
 * error beforehand to keep its position. An enum comes back as an index into the caller's list of
 * names.
 */
#include "vorlinth_domain/json/codec.hpp"

namespace vorlinth_domain::json {

Result<void> Codec<std::string>::read(Cursor& c, std::string& out) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::String) return std::unexpected(c.invalid_type("a string"));
    return c.read_string(out);
}

Result<void> Codec<bool>::read(Cursor& c, bool& out) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::Boolean) return std::unexpected(c.invalid_type("a boolean"));
    out = VL_JSON_TRY(c.read_bool());
    return {};
}

Result<void> Codec<float>::read(Cursor& c, float& out) {
    // Integers are accepted as well: 3 becomes 3.0f. Large ones may be rounded, since a float
    // cannot hold 16777217 exactly.
    if (VL_JSON_TRY(c.peek()) != ValueKind::Number) return std::unexpected(c.invalid_type("f32"));
    const Number n = VL_JSON_TRY(c.read_number());
    switch (n.kind) {
        case Number::Kind::Unsigned:
            out = static_cast<float>(n.unsigned_value);
            break;
        case Number::Kind::Negative:
            out = static_cast<float>(n.negative_value);
            break;
        case Number::Kind::Float:
            out = static_cast<float>(n.float_value);
            break;
    }
    return {};
}

Result<std::uint64_t> read_unsigned(Cursor& c, std::uint64_t max, std::string_view name) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::Number) return std::unexpected(c.invalid_type(name));
    JsonError at = c.error("");
    Number n = VL_JSON_TRY(c.read_number());
    // A Float is the wrong type whatever the limit, while -1, or 300 with a max of 255, is the
    // right type with a bad value.
    if (n.kind == Number::Kind::Float) {
        at.description = messages::invalid_type(n.found(), name);
        return std::unexpected(at);
    }
    if (n.kind == Number::Kind::Negative || n.unsigned_value > max) {
        at.description = messages::invalid_value(n.found(), name);
        return std::unexpected(at);
    }
    return n.unsigned_value;
}

Result<std::size_t> read_enum_index(Cursor& c, std::span<const std::string_view> names, EnumPlace place) {
    auto lookup = [&](std::string_view name) -> Result<std::size_t> {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (detail::same_key(names[i], name)) return i;
        return std::unexpected(c.error(messages::unknown_variant(name, names)));
    };
    ValueKind kind = VL_JSON_TRY(c.peek());
    if (kind == ValueKind::String) {
        JsonError at = c.error("");
        std::string scratch;
        const std::string_view name = VL_JSON_TRY(c.read_string_view(scratch));
        auto index = lookup(name);
        // lookup makes its error after the string is consumed, so only the description is taken
        // and joined to the position saved before.
        if (!index) at.description = index.error().description;
        if (!index) return std::unexpected(at);
        return *index;
    }
    if (kind == ValueKind::Object) {
        // The one-key form {"name": null}.
        if (!c.reads_text()) {
            // An unknown size passes here; an empty object is then caught when next_key finds no
            // key.
            auto size = c.peek_size();
            if (size && *size != 1)
                return std::unexpected(c.error(messages::invalid_value(Found::map(), "map with a single key")));
        }
        VL_JSON_CHECK(c.begin_object());
        std::string_view key;
        if (!VL_JSON_TRY(c.next_key(key))) return std::unexpected(c.error(messages::expected_value));
        std::size_t index = VL_JSON_TRY(lookup(key));
        ValueKind inner = VL_JSON_TRY(c.peek());
        // Besides null, an empty object passes, but only for TaggedBody and only when its size is
        // known to be 0.
        if (inner == ValueKind::Null) {
            VL_JSON_CHECK(c.read_null());
        } else if (place == EnumPlace::TaggedBody && inner == ValueKind::Object && c.peek_size() == 0) {
            VL_JSON_CHECK(c.skip_value());
        } else {
            return std::unexpected(c.invalid_type("unit"));
        }
        VL_JSON_CHECK(c.end_object_here());
        return index;
    }
    if (c.reads_text()) return std::unexpected(c.error(messages::expected_value));
    return std::unexpected(c.invalid_type("string or map"));
}

}  // namespace vorlinth_domain::json
