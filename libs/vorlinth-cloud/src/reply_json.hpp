#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_domain/json/cursor.hpp"

// The small JSON replies of the providers (error replies, token replies)
// are read with the domain's strict text reader: the listed keys must hold
// texts (null counts as missing), other keys are skipped, and any key given
// twice makes the reply unreadable.
namespace vorlinth_cloud::detail {

struct ReplyMember {
    std::string_view key;
    // Reads the member's value; the cursor stands on it.
    std::function<vorlinth_domain::json::Result<void>(vorlinth_domain::json::Cursor&)> read;
    bool required = false;
};

// The object at the cursor by its members.
vorlinth_domain::json::Result<void> read_reply_object(vorlinth_domain::json::Cursor& c,
                                                      std::span<const ReplyMember> members);

// A member reader that keeps a text (or leaves `out` empty for null).
std::function<vorlinth_domain::json::Result<void>(vorlinth_domain::json::Cursor&)> reply_text(std::string& out);

// The whole body as one object (only white space around it); false when it
// cannot be read so.
bool read_reply_document(std::string_view body, std::span<const ReplyMember> members);

}  // namespace vorlinth_cloud::detail

// The listing replies (droplets, Resource Manager pages) are stricter: null
// is taken only where a reader says so, and lists and nested records are
// read member by member.
namespace vorlinth_cloud::detail {

using ReplyReader = std::function<vorlinth_domain::json::Result<void>(vorlinth_domain::json::Cursor&)>;

// A text; null or any other type refused.
ReplyReader reply_string(std::string& out);
// An unsigned integer of 64 bits.
ReplyReader reply_unsigned(std::uint64_t& out);
// A boolean.
ReplyReader reply_bool(bool& out);
// An object read by the members `make` gives (called once per value).
ReplyReader reply_record(std::function<std::vector<ReplyMember>()> make);
// A list whose elements `element` reads one by one.
ReplyReader reply_list(ReplyReader element);
// An object of texts to texts, in document order.
ReplyReader reply_text_map(std::vector<std::pair<std::string, std::string>>& out);
// Null taken as absent (`on_null` runs), anything else by `reader`.
ReplyReader reply_nullable(ReplyReader reader, std::function<void()> on_null);

// The whole body as one value read by `reader`.
bool read_reply_value(std::string_view body, const ReplyReader& reader);

}  // namespace vorlinth_cloud::detail
