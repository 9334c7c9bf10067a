#include <array>

#include "reply_json.hpp"
#include "text_cut.hpp"
#include "vorlinth_cloud/access_tokens.hpp"
#include "vorlinth_cloud/call_context.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_cloud {
std::expected<vorlinth_secrets::SecretBuffer, CloudError> judge_token_reply(std::uint16_t status,
                                                                            std::string_view body) {
    vorlinth_secrets::SecretBuffer token;
    std::string token_text;
    std::string error;
    const std::array<detail::ReplyMember, 2> members{{
        {"access_token", detail::reply_text(token_text)},
        {"error", detail::reply_text(error)},
    }};
    const bool read = detail::read_reply_document(body, members);
    token = vorlinth_secrets::SecretBuffer(token_text);
    vorlinth_secrets::wipe(token_text.data(), token_text.size());
    if (!read) return std::unexpected(CloudError::UnreadableReply{});
    if (status == 200 && !token.empty()) return token;
    if (error.empty()) return std::unexpected(CloudError::UnreadableReply{});
    if (error == "invalid_client" || error == "invalid_request" || error == "unauthorized_client")
        return std::unexpected(CloudError::InvalidCredentials{error});
    return std::unexpected(CloudError::Provider{error, ""});
}

std::expected<vorlinth_secrets::SecretBuffer, CloudError> fetch_client_credentials_token(
    ProviderClient& client, const CloudEndpoints& endpoints, std::string_view tenant_id, std::string_view client_id,
    std::string_view client_secret) {
    if (!is_valid_cloud_identifier(tenant_id)) return std::unexpected(CloudError::Configuration{"tenant"});
    std::string url = endpoints.azure_authority;
    url += '/';
    url += tenant_id;
    url += "/oauth2/v2.0/token";
    Headers pairs{{"grant_type", "client_credentials"},
                  {"client_id", std::string(client_id)},
                  {"client_secret", std::string(client_secret)},
                  {"scope", endpoints.azure_resource_manager + "/.default"}};
    auto reply = provider_post_form(client, url, pairs);
    vorlinth_secrets::wipe(pairs[2].second.data(), pairs[2].second.size());
    if (!reply) return std::unexpected(reply.error());
    auto token = judge_token_reply(reply->status, reply->body);
    vorlinth_secrets::wipe(reply->body.data(), reply->body.size());
    return token;
}

std::expected<vorlinth_secrets::SecretBuffer, CloudError> judge_azure_cli_run(int exit_code, std::string_view out,
                                                                              std::string_view err) {
    if (exit_code == 0) {
        std::string decoded = vorlinth_domain::lossy_utf8(out);
        std::string token_text;
        const std::array<detail::ReplyMember, 1> members{{
            {"accessToken", detail::reply_text(token_text), true},
        }};
        const bool read = detail::read_reply_document(vorlinth_domain::trim_ws(decoded), members);
        vorlinth_secrets::SecretBuffer token(token_text);
        vorlinth_secrets::wipe(token_text.data(), token_text.size());
        vorlinth_secrets::wipe(decoded.data(), decoded.size());
        if (!read) return std::unexpected(CloudError::UnreadableReply{});
        return token;
    }
    const std::string text = vorlinth_domain::lossy_utf8(err);
    const std::string lower = vorlinth_domain::ascii_lower(text);
    if (lower.find("is not recognized") != std::string::npos || text.find("not found") != std::string::npos)
        return std::unexpected(CloudError::Configuration{"az-cli-missing"});
    if (lower.find("az login") != std::string::npos || lower.find("expired") != std::string::npos ||
        lower.find("aadsts700082") != std::string::npos)
        return std::unexpected(CloudError::CredentialsExpired{});
    return std::unexpected(CloudError::Configuration{detail::first_line(text, 200)});
}

}  // namespace vorlinth_cloud
