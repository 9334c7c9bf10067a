// Feeds arbitrary mosh-server output to the startup-line reader. Besides
// crashes it checks that an accepted answer has a usable port and a key of
// the one allowed shape, and that it is found again in its own line alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_ssh/mosh/mosh_bootstrap.hpp"

using namespace vorlinth_ssh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    auto parsed = parse_mosh_bootstrap(output);
    if (!parsed) {
        const auto kind = parsed.error().kind;
        if (kind != SshErrorKind::InvalidMoshBootstrap && kind != SshErrorKind::MoshBootstrapOutputLimit)
            __builtin_trap();
        return 0;
    }
    if (parsed->port == 0 || parsed->key.view().size() != 22) __builtin_trap();
    const std::string line = "MOSH CONNECT " + std::to_string(parsed->port) + " " + std::string(parsed->key.view());
    auto again = parse_mosh_bootstrap(line);
    if (!again || again->port != parsed->port || again->key.view() != parsed->key.view()) __builtin_trap();
    return 0;
}
