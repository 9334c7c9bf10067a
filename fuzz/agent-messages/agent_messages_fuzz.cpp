// Feeds arbitrary bytes to the agent client's answer readers, as an agent
// could send them: as the answer to a list request and to a sign request.
// Every identity listed is summarised as the login and the agent views do,
// which reads its blob as a key or a certificate.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "auth/agent_answers.hpp"

using namespace vorlinth_ssh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view reply(reinterpret_cast<const char*>(data), size);
    if (auto identities = agent_answers::parse_identities(reply)) {
        for (const auto& identity : *identities) {
            if (identity.blob.size() > size) __builtin_trap();
            (void)identity.algorithm();
            (void)identity.is_certificate();
            auto summary = summarize_agent_identity(identity);
            if (!summary.fingerprint.starts_with("SHA256:")) __builtin_trap();
        }
    }
    if (auto signature = agent_answers::parse_signature(reply); signature && signature->size() > size) __builtin_trap();
    return 0;
}
