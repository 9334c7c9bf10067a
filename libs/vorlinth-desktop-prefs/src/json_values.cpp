#include "json_values.hpp"

#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorlinth_domain/json/messages.hpp"
#include "vorlinth_domain/json/text_cursor.hpp"

namespace vorlinth_desktop_prefs {

namespace json = vorlinth_domain::json;

namespace {

// Members are gathered first and put into the object once each: a lookup in
// an ordered object is a linear search, too slow for a large object.
template <class Json>
json::Result<void> read_json_object(json::Cursor& c, Json& out, RepeatedKeys repeated) {
    VL_JSON_CHECK(c.begin_object());
    std::vector<std::pair<std::string, Json>> members;
    std::unordered_map<std::string, std::size_t> index;
    std::string_view key_view;
    while (VL_JSON_TRY(c.next_key(key_view))) {
        std::string key(key_view);
        auto [at, fresh] = index.try_emplace(key, members.size());
        if (!fresh && repeated == RepeatedKeys::Refuse)
            return std::unexpected(c.error(json::messages::duplicate_field(key)));
        Json item;
        VL_JSON_CHECK(read_json_value(c, item, repeated));
        if (fresh)
            members.emplace_back(std::move(key), std::move(item));
        else
            members[at->second].second = std::move(item);
    }
    out = Json::object();
    auto& object = out.template get_ref<typename Json::object_t&>();
    for (auto& [key, item] : members) {
        if constexpr (std::is_same_v<Json, nlohmann::ordered_json>)
            static_cast<typename Json::object_t::Container&>(object).emplace_back(std::move(key), std::move(item));
        else
            object.emplace(std::move(key), std::move(item));
    }
    return {};
}

}  // namespace

template <class Json>
json::Result<void> read_json_value(json::Cursor& c, Json& out, RepeatedKeys repeated) {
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
            out = Json::array();
            while (VL_JSON_TRY(c.next_element())) {
                Json item;
                VL_JSON_CHECK(read_json_value(c, item, repeated));
                out.push_back(std::move(item));
            }
            return {};
        case json::ValueKind::Object:
            return read_json_object(c, out, repeated);
    }
    return {};
}

template <class Json>
void write_json_value(json::Writer& w, const Json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::boolean:
            w.boolean(value.template get<bool>());
            return;
        case nlohmann::json::value_t::number_integer:
            w.integer(value.template get<std::int64_t>());
            return;
        case nlohmann::json::value_t::number_unsigned:
            w.uint(value.template get<std::uint64_t>());
            return;
        case nlohmann::json::value_t::number_float:
            w.f64(value.template get<double>());
            return;
        case nlohmann::json::value_t::string:
            w.string(value.template get_ref<const std::string&>());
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
    VL_JSON_CHECK(read_json_value(cursor, value, RepeatedKeys::KeepLast));
    VL_JSON_CHECK(cursor.finish());
    return value;
}

template json::Result<void> read_json_value(json::Cursor&, nlohmann::json&, RepeatedKeys);
template json::Result<void> read_json_value(json::Cursor&, nlohmann::ordered_json&, RepeatedKeys);
template void write_json_value(json::Writer&, const nlohmann::json&);
template void write_json_value(json::Writer&, const nlohmann::ordered_json&);

}  // namespace vorlinth_desktop_prefs
