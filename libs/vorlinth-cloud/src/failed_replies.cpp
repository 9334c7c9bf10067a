#include <array>

#include "reply_json.hpp"
#include "text_cut.hpp"
#include "vorlinth_cloud/call_context.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cloud {

CloudError read_digitalocean_failure(std::uint16_t status, std::string_view body) {
    std::string id;
    std::string message;
    const std::array<detail::ReplyMember, 2> members{{
        {"id", detail::reply_text(id)},
        {"message", detail::reply_text(message)},
    }};
    if (!detail::read_reply_document(body, members)) {
        id.clear();
        message.clear();
    }
    if (status == 401) return CloudError::InvalidCredentials{id};
    if (status == 403) return CloudError::PermissionDenied{id};
    if (status == 429) return CloudError::Throttled{};
    if (id.empty()) return CloudError::UnreadableReply{};
    return CloudError::Provider{id, detail::first_chars(message, kMaxProviderMessageChars)};
}

CloudError read_azure_failure(std::uint16_t status, std::string_view body) {
    std::string code;
    std::string message;
    const std::array<detail::ReplyMember, 2> inner{{
        {"code", detail::reply_text(code)},
        {"message", detail::reply_text(message)},
    }};
    const std::array<detail::ReplyMember, 1> outer{{
        {"error",
         [&](vorlinth_domain::json::Cursor& c) -> vorlinth_domain::json::Result<void> {
             if (VL_JSON_TRY(c.peek()) == vorlinth_domain::json::ValueKind::Null) return c.read_null();
             return detail::read_reply_object(c, inner);
         }},
    }};
    if (!detail::read_reply_document(body, outer)) {
        code.clear();
        message.clear();
    }
    if (code == "ExpiredAuthenticationToken") return CloudError::CredentialsExpired{};
    if (status == 401 || code == "InvalidAuthenticationTokenTenant" || code == "InvalidAuthenticationToken") {
        if (vorlinth_domain::ascii_lower(message).find("expired") != std::string::npos)
            return CloudError::CredentialsExpired{};
        return CloudError::InvalidCredentials{code};
    }
    if (status == 403 || code == "AuthorizationFailed") return CloudError::PermissionDenied{code};
    if (code == "InvalidSubscriptionId" || (code == "SubscriptionNotFound" && status == 404))
        return CloudError::Configuration{"subscription"};
    if (status == 429) return CloudError::Throttled{};
    if (code.empty()) return CloudError::UnreadableReply{};
    return CloudError::Provider{code, detail::first_chars(message, kMaxProviderMessageChars)};
}

}  // namespace vorlinth_cloud
