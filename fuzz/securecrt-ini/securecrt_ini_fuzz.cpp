// Feeds arbitrary bytes to the SecureCRT session file reader. Besides finding
// crashes it checks that no value of a credential-bearing setting is kept:
// every input holds the marker only inside such a setting's value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_exchange/securecrt_sessions.hpp"

using namespace vorlinth_exchange;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.find("SECRET") != std::string_view::npos) return 0;
    const std::string text = std::string(bytes) + "\nS:\"Password V2\"=SECRET-HOST\n";
    const auto session = read_securecrt_session(text);
    if (!session) return 0;
    if (!session->has_saved_authentication) __builtin_trap();
    for (const auto* value : {&session->hostname, &session->username, &session->protocol, &session->identity_file}) {
        if (*value && value->value().find("SECRET") != std::string::npos) __builtin_trap();
    }
    return 0;
}
