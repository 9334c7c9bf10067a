/*
 * Decodes an SSH agent's replies from front to back: the type byte tells a refusal from the
 * expected answer and from anything else, and only then is the payload read. Strings are copied
 * out, so the results outlive the reply's buffer.
 */
#include "auth/agent_answers.hpp"

#include <cstdint>

#include "ssh_wire.hpp"

namespace vorlinth_ssh::agent_answers {
namespace {

constexpr std::uint8_t agent_failure = 5;
constexpr std::uint8_t identities_answer = 12;
constexpr std::uint8_t sign_response = 14;

}  // namespace

std::expected<std::vector<AgentIdentity>, std::string> parse_identities(std::string_view reply) {
    detail::WireReader reader(reply);
    auto type = reader.byte();
    if (type == agent_failure) return std::unexpected("agent refused to list identities");
    if (type != identities_answer) return std::unexpected("agent sent an unexpected answer");
    auto count = reader.u32();
    if (!count) return std::unexpected("agent identity list is malformed");
    std::vector<AgentIdentity> identities;
    // The count comes from the agent, so no memory is reserved from it: a count of four billion
    // over a short reply ends at the first string that cannot be read.
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto blob = reader.string();
        auto comment = reader.string();
        if (!blob || !comment) return std::unexpected("agent identity list is malformed");
        identities.push_back(AgentIdentity{std::string(*blob), std::string(*comment)});
    }
    return identities;
}

std::expected<std::string, std::string> parse_signature(std::string_view reply) {
    detail::WireReader reader(reply);
    auto type = reader.byte();
    if (type == agent_failure) return std::unexpected("agent refused the sign request");
    if (type != sign_response) return std::unexpected("agent sent an unexpected answer");
    auto signature = reader.string();
    if (!signature) return std::unexpected("agent signature is malformed");
    return std::string(*signature);
}

}  // namespace vorlinth_ssh::agent_answers
