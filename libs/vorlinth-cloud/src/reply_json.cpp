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

}  // namespace vorlinth_cloud::detail
