#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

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
