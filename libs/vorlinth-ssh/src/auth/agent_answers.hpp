#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_ssh/auth/agent_client.hpp"

namespace vorlinth_ssh::agent_answers {

// The agent's answer to a list-identities request (one message without its
// length prefix); the error is this client's text.
std::expected<std::vector<AgentIdentity>, std::string> parse_identities(std::string_view reply);
// The signature blob of the agent's answer to a sign request.
std::expected<std::string, std::string> parse_signature(std::string_view reply);

}  // namespace vorlinth_ssh::agent_answers
