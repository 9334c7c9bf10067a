#include "reply_json.hpp"

#include <set>

#include "vorlinth_domain/json/text_cursor.hpp"

namespace vorlinth_cloud::detail {

namespace json = vorlinth_domain::json;

json::Result<void> read_reply_object(json::Cursor& c, std::span<const ReplyMember> members) {
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Object) return std::unexpected(c.invalid_type("an object"));
    VL_JSON_CHECK(c.begin_object());
    std::set<std::string, std::less<>> seen;
    std::vector<bool> given(members.size(), false);
    std::string_view key;
    while (VL_JSON_TRY(c.next_key(key))) {
        if (!seen.emplace(key).second) return std::unexpected(c.error(json::messages::duplicate_field(key)));
        std::size_t index = members.size();
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].key == key) index = i;
        if (index == members.size()) {
            VL_JSON_CHECK(c.skip_value());
            continue;
        }
        if (members[index].required && VL_JSON_TRY(c.peek()) == json::ValueKind::Null)
            return std::unexpected(c.invalid_type("a string"));
        given[index] = true;
        VL_JSON_CHECK(members[index].read(c));
    }
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].required && !given[i])
            return std::unexpected(c.error(json::messages::missing_field(members[i].key)));
    return {};
}

std::function<json::Result<void>(json::Cursor&)> reply_text(std::string& out) {
    return [&out](json::Cursor& c) -> json::Result<void> {
        const json::ValueKind kind = VL_JSON_TRY(c.peek());
        if (kind == json::ValueKind::Null) {
            VL_JSON_CHECK(c.read_null());
            out.clear();
            return {};
        }
        if (kind != json::ValueKind::String) return std::unexpected(c.invalid_type("a string"));
        return c.read_string(out);
    };
}

bool read_reply_document(std::string_view body, std::span<const ReplyMember> members) {
    json::TextCursor cursor(body);
    if (!read_reply_object(cursor, members)) return false;
    return cursor.finish().has_value();
}

ReplyReader reply_string(std::string& out) {
    return [&out](json::Cursor& c) -> json::Result<void> {
        if (VL_JSON_TRY(c.peek()) != json::ValueKind::String) return std::unexpected(c.invalid_type("a string"));
        return c.read_string(out);
    };
}

ReplyReader reply_unsigned(std::uint64_t& out) {
    return [&out](json::Cursor& c) -> json::Result<void> {
        if (VL_JSON_TRY(c.peek()) != json::ValueKind::Number) return std::unexpected(c.invalid_type("a number"));
        const json::Number number = VL_JSON_TRY(c.read_number());
        if (number.kind != json::Number::Kind::Unsigned) return std::unexpected(c.invalid_type("an unsigned integer"));
        out = number.unsigned_value;
        return {};
    };
}

ReplyReader reply_bool(bool& out) {
    return [&out](json::Cursor& c) -> json::Result<void> {
        if (VL_JSON_TRY(c.peek()) != json::ValueKind::Boolean) return std::unexpected(c.invalid_type("a boolean"));
        out = VL_JSON_TRY(c.read_bool());
        return {};
    };
}

ReplyReader reply_record(std::function<std::vector<ReplyMember>()> make) {
    return [make = std::move(make)](json::Cursor& c) -> json::Result<void> {
        const std::vector<ReplyMember> members = make();
        return read_reply_object(c, members);
    };
}

ReplyReader reply_list(ReplyReader element) {
    return [element = std::move(element)](json::Cursor& c) -> json::Result<void> {
        if (VL_JSON_TRY(c.peek()) != json::ValueKind::Array) return std::unexpected(c.invalid_type("an array"));
        VL_JSON_CHECK(c.begin_array());
        while (VL_JSON_TRY(c.next_element()))
            VL_JSON_CHECK(element(c));
        return {};
    };
}

ReplyReader reply_text_map(std::vector<std::pair<std::string, std::string>>& out) {
    return [&out](json::Cursor& c) -> json::Result<void> {
        if (VL_JSON_TRY(c.peek()) != json::ValueKind::Object) return std::unexpected(c.invalid_type("an object"));
        VL_JSON_CHECK(c.begin_object());
        std::set<std::string, std::less<>> seen;
        std::string_view key;
        while (VL_JSON_TRY(c.next_key(key))) {
            if (!seen.emplace(key).second) return std::unexpected(c.error(json::messages::duplicate_field(key)));
            std::string name(key);
            if (VL_JSON_TRY(c.peek()) != json::ValueKind::String) return std::unexpected(c.invalid_type("a string"));
            std::string value;
            VL_JSON_CHECK(c.read_string(value));
            out.emplace_back(std::move(name), std::move(value));
        }
        return {};
    };
}

ReplyReader reply_nullable(ReplyReader reader, std::function<void()> on_null) {
    return [reader = std::move(reader), on_null = std::move(on_null)](json::Cursor& c) -> json::Result<void> {
        if (VL_JSON_TRY(c.peek()) == json::ValueKind::Null) {
            VL_JSON_CHECK(c.read_null());
            on_null();
            return {};
        }
        return reader(c);
    };
}

bool read_reply_value(std::string_view body, const ReplyReader& reader) {
    json::TextCursor cursor(body);
    if (!reader(cursor)) return false;
    return cursor.finish().has_value();
}

}  // namespace vorlinth_cloud::detail
