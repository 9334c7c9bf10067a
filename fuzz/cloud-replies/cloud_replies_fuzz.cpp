// Feeds arbitrary bytes to the readers of the providers' replies: the
// DigitalOcean and Azure error replies, the token endpoint's reply and the
// Azure CLI's output. The first byte picks the reader, the next two give the
// status (or exit code). Besides crashes it checks that a provider message
// never grows past 300 characters and a tool's line past 200.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_cloud/access_tokens.hpp"
#include "vorlinth_cloud/call_context.hpp"
#include "vorlinth_domain/text.hpp"

namespace {

void check_cloud_reply_error(const vorlinth_cloud::CloudError& error) {
    if (const auto* provider = error.get_if<vorlinth_cloud::CloudError::Provider>())
        if (vorlinth_domain::char_count(provider->message) > 300) __builtin_trap();
    if (const auto* config = error.get_if<vorlinth_cloud::CloudError::Configuration>())
        if (vorlinth_domain::char_count(config->detail) > 200) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto status = static_cast<std::uint16_t>((data[1] << 8) | data[2]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    switch (data[0] % 5) {
        case 0:
            check_cloud_reply_error(vorlinth_cloud::read_digitalocean_failure(status, text));
            break;
        case 1:
            check_cloud_reply_error(vorlinth_cloud::read_azure_failure(status, text));
            break;
        case 2: {
            auto token = vorlinth_cloud::judge_token_reply(status, text);
            if (!token) check_cloud_reply_error(token.error());
            break;
        }
        case 3: {
            auto token = vorlinth_cloud::judge_azure_cli_run(0, text, "");
            if (!token) check_cloud_reply_error(token.error());
            break;
        }
        default: {
            auto token = vorlinth_cloud::judge_azure_cli_run(status % 256, "", text);
            if (token && status % 256 != 0) __builtin_trap();
            if (!token) check_cloud_reply_error(token.error());
            break;
        }
    }
    return 0;
}
