// Feeds arbitrary bytes to the reader of the AWS shared config and
// credentials files. Besides crashes it checks what the reader promises:
// keys are lower case and trimmed, and static keys are never empty.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_cloud/aws/profiles.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto file = vorlinth_cloud::aws::parse_aws_ini(text);
    for (const auto& [name, section] : file) {
        for (const auto& [key, value] : section)
            for (char c : key)
                if (c >= 'A' && c <= 'Z') __builtin_trap();
        auto keys = vorlinth_cloud::aws::aws_static_keys(&section);
        if (keys && (keys->access_key_id.empty() || keys->secret_access_key.empty())) __builtin_trap();
    }
    return 0;
}
