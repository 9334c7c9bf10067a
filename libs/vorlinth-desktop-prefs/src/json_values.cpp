/*
 * Converts between the streaming cursor and writer and a whole nlohmann value. Reading peeks at
 * the next kind and recurses through arrays and objects, building each value in place; writing
 * walks the finished tree the same way. parse_json_text puts a text cursor in front of the reader
 * and checks that the input ends there.
 */
#include "json_values.hpp"

#include <string>
#include <utility>

#include "vorlinth_domain/json/text_cursor.hpp"

namespace vorlinth_desktop_prefs {

namespace json = vorlinth_domain::json;

namespace {

// A key given twice keeps its last value, as in a parsed value.
json::Result<void> read_json_object(json::Cursor& c, nlohmann::json& out) {
    VL_JSON_CHECK(c.begin_object());
    out = nlohmann::json::object();
    auto& object = out.get_ref<nlohmann::json::object_t&>();
    std::string_view key;
    while (VL_JSON_TRY(c.next_key(key))) {
        // The key is copied into the map before the value is read, so the view is no longer needed
        // once the cursor moves on. For a repeated key this is the earlier item, which the read
        // replaces whole: {"a":{"x":1},"a":{"y":2}} leaves only y under a.
        nlohmann::json& item = object[std::string(key)];
        VL_JSON_CHECK(read_json_value(c, item));
    }
    return {};
}

}  // namespace

// A failure part way through an array or object leaves `out` holding what was read so far, so
// callers should use it only on success.
json::Result<void> read_json_value(json::Cursor& c, nlohmann::json& out) {
    // The cursor fails at its nesting limit, which bounds this recursion.
    switch (VL_JSON_TRY(c.peek())) {
        case json::ValueKind::Null:
            VL_JSON_CHECK(c.read_null());
            out = nullptr;
            return {};
        case json::ValueKind::Boolean:
            out = VL_JSON_TRY(c.read_bool());
            return {};
        case json::ValueKind::Number: {
            const json::Number n = VL_JSON_TRY(c.read_number());
            // The integer kind is kept in the stored type, which later decides how
            // write_json_value prints it.
            if (n.kind == json::Number::Kind::Unsigned)
                out = n.unsigned_value;
            else if (n.kind == json::Number::Kind::Negative)
                out = n.negative_value;
            else
                out = n.float_value;
            return {};
        }
        case json::ValueKind::String: {
            std::string text;
            VL_JSON_CHECK(c.read_string(text));
            out = std::move(text);
            return {};
        }
        case json::ValueKind::Array:
            VL_JSON_CHECK(c.begin_array());
            out = nlohmann::json::array();
            while (VL_JSON_TRY(c.next_element())) {
                // A fresh item for each element, moved into the array only once it has been read
                // completely.
                nlohmann::json item;
                VL_JSON_CHECK(read_json_value(c, item));
                out.push_back(std::move(item));
            }
            return {};
        case json::ValueKind::Object:
            return read_json_object(c, out);
    }
    return {};
}

void write_json_value(json::Writer& w, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::boolean:
            w.boolean(value.get<bool>());
            return;
        case nlohmann::json::value_t::number_integer:
            w.integer(value.get<std::int64_t>());
            return;
        // Kept apart from the signed case because values above 9223372036854775807 do not fit in
        // int64.
        case nlohmann::json::value_t::number_unsigned:
            w.uint(value.get<std::uint64_t>());
            return;
        case nlohmann::json::value_t::number_float:
            w.f64(value.get<double>());
            return;
        case nlohmann::json::value_t::string:
            w.string(value.get_ref<const std::string&>());
            return;
        case nlohmann::json::value_t::array:
            w.begin_array();
            for (const auto& item : value)
                write_json_value(w, item);
            w.end_array();
            return;
        case nlohmann::json::value_t::object:
            w.begin_object();
            for (auto it = value.begin(); it != value.end(); ++it) {
                w.key(it.key());
                write_json_value(w, it.value());
            }
            w.end_object();
            return;
        default:  // null, and the binary and discarded values no reader makes
            w.null();
            return;
    }
}

json::Result<nlohmann::json> parse_json_text(std::string_view text) {
    json::TextCursor cursor(text);
    nlohmann::json value;
    VL_JSON_CHECK(read_json_value(cursor, value));
    // Reading stops at the end of the first value, so without this check a text such as "1 2"
    // would pass as 1.
    VL_JSON_CHECK(cursor.finish());
    return value;
}

}  // namespace vorlinth_desktop_prefs
